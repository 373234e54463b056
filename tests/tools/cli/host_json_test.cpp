// Host values in JSON both ways: every plain and typed form to the variant it stands for and back
// to the same typed text, lists and tables (the first dimension the column), and bad values
// refused with the place named.
#include <gtest/gtest.h>

#include "automation/variant_convert.h"
#include "host_json.h"

namespace {

using nlohmann::json;
using cli::JsonToVariant;
using cli::VariantToJson;

struct PlainCase {
    const char *text;
    VARTYPE vt;
    const char *typed;  // what the writer gives back
};

// Plain JSON takes one fixed type per kind: whole numbers become i4 and never widen, so
// -2147483648 still fits while a plain 3000000000 is refused with the i4 range message in
// BadValuesNameTheirPlace.
TEST(HostJson, PlainValuesTakeTheirNaturalType) {
    const PlainCase cases[] = {
        {R"("Хлеб")", VT_BSTR, R"({"bstr":"Хлеб"})"},
        {"5", VT_I4, R"({"i4":5})"},
        {"-2147483648", VT_I4, R"({"i4":-2147483648})"},
        {"2.5", VT_R8, R"({"r8":2.5})"},
        {"true", VT_BOOL, R"({"bool":true})"},
        {"null", VT_EMPTY, R"({"empty":null})"},
    };
    for (const PlainCase &c : cases) {
        Variant v = JsonToVariant(json::parse(c.text), "x");
        EXPECT_EQ(v.vt(), c.vt) << c.text;
        // The written form is compared as dumped text, so a plain value always comes back wrapped
        // in its one-key typed object.
        EXPECT_EQ(VariantToJson(v).dump(), c.typed) << c.text;
    }
}

// Each typed form must be read as its own VARTYPE and written back equal to the parsed input. The
// comparison is made as parsed JSON rather than as text.
TEST(HostJson, EveryTypedFormReadsAndWritesBackUnchanged) {
    const std::pair<const char *, VARTYPE> cases[] = {
        {R"({"bstr":"12"})", VT_BSTR},
        {R"({"i4":-7})", VT_I4},
        {R"({"r8":2.0})", VT_R8},
        {R"({"r8":0.1})", VT_R8},
        {R"({"cy":"12.345"})", VT_CY},
        {R"({"cy":"-0.0001"})", VT_CY},
        {R"({"cy":"922337203685477.5807"})", VT_CY},
        {R"({"bool":false})", VT_BOOL},
        {R"({"date":"2026-12-13T10:30:00"})", VT_DATE},
        {R"({"date":"1899-12-30T00:00:00"})", VT_DATE},
        {R"({"date":"2026-02-28T23:59:59.042"})", VT_DATE},
        {R"({"empty":null})", VT_EMPTY},
        {R"({"null":null})", VT_NULL},
        {R"({"ui1":120})", VT_UI1},
        {R"({"i2":-300})", VT_I2},
        {R"({"i1":-5})", VT_I1},
        {R"({"ui2":65535})", VT_UI2},
        {R"({"ui4":4000000000})", VT_UI4},
        {R"({"i8":-9000000000})", VT_I8},
        {R"({"ui8":18000000000000000000})", VT_UI8},
        {R"({"r4":1.5})", VT_R4},
    };
    for (const auto &[text, vt] : cases) {
        Variant v = JsonToVariant(json::parse(text), "x");
        EXPECT_EQ(v.vt(), vt) << text;
        EXPECT_EQ(VariantToJson(v), json::parse(text)) << text;
    }
}

// Currency is an int64 in units of 1/10000. "12.345" gives 123450, "-.5" with no whole digits
// gives -5000, and a whole JSON number is accepted, 100 giving 1000000. CurrencyText drops
// trailing zeros, so 1000000 is written "100".
TEST(HostJson, ValuesAreExactNotApproximate) {
    EXPECT_EQ(JsonToVariant(json::parse(R"({"cy":"12.345"})"), "x").get().cyVal.int64, 123450);
    EXPECT_EQ(JsonToVariant(json::parse(R"({"cy":"-.5"})"), "x").get().cyVal.int64, -5000);
    EXPECT_EQ(JsonToVariant(json::parse(R"({"cy":100})"), "x").get().cyVal.int64, 1000000);
    EXPECT_EQ(cli::CurrencyText(1000000), "100");
    EXPECT_EQ(cli::CurrencyText(-5000), "-0.5");
    Variant d = JsonToVariant(json::parse(R"({"date":"2026-12-13T10:30:00"})"), "x");
    platform::LocalTime t = platform::OleDateToLocalTime(d.get().date);
    // The date parts are packed into one number so a single compare checks them: 2026*10000 +
    // 12*100 + 13 = 20261213.
    EXPECT_EQ(t.year * 10000 + t.month * 100 + t.day, 20261213);
    EXPECT_EQ(t.hour * 100 + t.minute, 1030);
    EXPECT_EQ(JsonToVariant(json::parse(R"({"ui1":255})"), "x").get().bVal, 255);
}

// A JSON list becomes a one-dimensional array of variants with lower bound 0. A nested list
// becomes one element of type VT_ARRAY | VT_VARIANT.
TEST(HostJson, ListIsOneDimensionalFromZero) {
    Variant v = JsonToVariant(json::parse(R"([1, "a", [true, null]])"), "x");
    ASSERT_TRUE(v.IsArray());
    ArrayView a(v.Array());
    EXPECT_EQ(a.Dims(), 1u);
    EXPECT_EQ(a.Lower(1), 0);
    EXPECT_EQ(a.Count(1), 3);
    EXPECT_EQ(a.Get(2).vt(), VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(VariantToJson(v).dump(), R"([{"i4":1},{"bstr":"a"},[{"bool":true},{"empty":null}]])");
    EXPECT_EQ(VariantToJson(JsonToVariant(json::array(), "x")).dump(), "[]");
}

// "dims" is [columns, rows] and "cells" is given row by row, but Get takes (column, row). So
// Get(0, 1) is the first cell of the second row, and Get(2, 1) is {"cy":"80"}, which is 800000.
TEST(HostJson, TableFirstDimensionIsTheColumn) {
    // Two rows of three columns, as ItemTable rows are written.
    json table = json::parse(R"({"dims": [3, 2], "cells": [["Хлеб", 1, {"cy": "45.5"}], ["Молоко", 2, {"cy": "80"}]]})");
    Variant v = JsonToVariant(table, "x");
    ArrayView a(v.Array());
    ASSERT_EQ(a.Dims(), 2u);
    EXPECT_EQ(a.Count(1), 3);  // columns
    EXPECT_EQ(a.Count(2), 2);  // rows
    EXPECT_EQ(platform::WideToUtf8(VarToStr(a.Get(0, 1))), "Молоко");
    EXPECT_EQ(VarToInt(a.Get(1, 0)), 1);
    EXPECT_EQ(a.Get(2, 1).get().cyVal.int64, 800000);
    json back = VariantToJson(v);
    EXPECT_EQ(back["dims"], json::parse("[3, 2]"));
    EXPECT_EQ(back["cells"][1][0], json::parse(R"({"bstr": "Молоко"})"));
    EXPECT_EQ(VariantToJson(JsonToVariant(back, "x")), back);
    // A table of zero rows keeps its column count. The dump lists "cells" before "dims" because
    // nlohmann's default object sorts its keys.
    EXPECT_EQ(VariantToJson(JsonToVariant(json::parse(R"({"dims":[7,0],"cells":[]})"), "x")).dump(),
              R"({"cells":[],"dims":[7,0]})");
}

// The place handed to JsonToVariant starts each message. Nested places extend it with [i] for list
// items and .cells[r][c] or .dims[i] for table parts. Every message must be a single line.
TEST(HostJson, BadValuesNameTheirPlace) {
    const std::pair<const char *, const char *> cases[] = {
        {R"({"i4": 3000000000})", "in[0]: 3000000000 is out of the range of \"i4\""},
        {R"(3000000000)", "in[0]: 3000000000 is out of the range of \"i4\""},
        {R"({"i4": "5"})", "in[0]: \"i4\" needs a whole number"},
        {R"({"i4": 1, "r8": 2})", "in[0]: a typed value has exactly one key"},
        {R"({"money": 1})", "in[0]: unknown type \"money\""},
        {R"({"cy": 1.5})", "in[0]: \"cy\" needs decimal text"},
        {R"({"cy": "1.23456"})", "in[0]: \"cy\" needs decimal text"},
        {R"({"cy": "1,5"})", "in[0]: \"cy\" needs decimal text"},
        {R"({"cy": "."})", "in[0]: \"cy\" needs decimal text"},
        {R"({"cy": "922337203685478"})", "in[0]: \"cy\" needs decimal text"},
        {R"({"cy": "922337203685477.5808"})", "in[0]: \"cy\" needs decimal text"},
        {R"({"date": "2026-02-30T00:00:00"})", "in[0]: \"date\" needs local time"},
        {R"({"date": "2026-12-13 10:30:00"})", "in[0]: \"date\" needs local time"},
        {R"({"date": "2026-12-13T24:00:00"})", "in[0]: \"date\" needs local time"},
        {R"({"bool": 1})", "in[0]: \"bool\" needs true or false"},
        {R"({"empty": 0})", "in[0]: \"empty\" takes null"},
        {R"({"ui1": 256})", "in[0]: 256 is out of the range of \"ui1\""},
        {R"([1, [2, {"i2": 40000}]])", "in[0][1][1]: 40000 is out of the range of \"i2\""},
        {R"({"dims": [2, 1]})", "in[0]: a table needs both \"dims\" and \"cells\""},
        {R"({"dims": [2, 1], "cells": [[1]]})", "in[0].cells[0]: a row of 2 cells"},
        {R"({"dims": [2, 2], "cells": [[1, 2]]})", "in[0].cells: a list of 2 rows"},
        {R"({"dims": [2], "cells": []})", "in[0].dims: [columns, rows]"},
        {R"({"dims": [-1, 0], "cells": []})", "in[0].dims[0]: a count from 0"},
        {R"({"dims": [1, 1], "cells": [[{"x": 1}]]})", "in[0].cells[0][0]: unknown type \"x\""},
        {R"({"dims": [1, 1], "cells": [[1]], "extra": 2})", "in[0]: a table holds only"},
    };
    for (const auto &[text, message] : cases) {
        try {
            JsonToVariant(json::parse(text), "in[0]");
            ADD_FAILURE() << "accepted " << text;
        } catch (const cli::TInputError &e) {
            // rfind(message, 0) == 0 checks that the message is a prefix, so the text after it,
            // such as the list that follows "a table holds only", is left free.
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << text << " -> " << e.what();
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        }
    }
}

// Values with no JSON form are written as an object keyed "unsupported" instead of vanishing. JSON
// has no infinity, and only one- and two-dimensional arrays have a form.
TEST(HostJson, ValuesWithoutAJsonFormAreMarkedNotDropped) {
    EXPECT_EQ(VariantToJson(Variant::Double(std::numeric_limits<double>::infinity())).begin().key(), "unsupported");
    // Each SAFEARRAYBOUND is {element count, lower bound}, so this makes a 1x1x1 cube.
    SAFEARRAYBOUND bounds[3] = {{1, 0}, {1, 0}, {1, 0}};
    Variant cube = Variant::TakeArray(SafeArrayCreate(VT_VARIANT, 3, bounds));
    EXPECT_EQ(VariantToJson(cube).begin().key(), "unsupported");
    // The "unsupported" marker cannot be read back as an input.
    EXPECT_THROW(JsonToVariant(VariantToJson(cube), "x"), cli::TInputError);
}

}  // namespace
