// Host values in JSON: the reader (plain and typed forms, lists, tables) and the typed writer.
// Money never passes through a binary double: currency is read and written as decimal text.
#include "host_json.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "automation/variant_convert.h"
#include "platform/clock.h"

namespace cli {

using nlohmann::json;

// An empty place gives the bare message, so errors with no position in the document read without a
// leading ": ".
void FailAt(const std::string &place, const std::string &what) {
    throw TInputError(place.empty() ? what : place + ": " + what);
}

// The row count is taken before rows is moved into the object, so it is the number of rows passed
// in, e.g. 3 rows of 2 cells gives {"dims": [2, 3], "cells": [...]}.
json JsonTable(std::size_t columns, json rows) {
    const std::size_t count = rows.size();
    return json{{"dims", {columns, count}}, {"cells", std::move(rows)}};
}

// Invalid UTF-8 is replaced instead of making dump throw, and anything over 60 characters becomes
// its first 57 plus "...", exactly 60.
std::string ShortText(const json &value) {
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

namespace {

// ---- integers of a fixed width -------------------------------------------------------------------

struct TIntegerType {
    // The JSON key of the type, used both to read {"i2": 5} and to write the typed form back.
    const char *key;
    VARTYPE vt;
    // The range as long double, so every bound from the int64 minimum to the uint64 maximum and
    // any JSON integer can be compared in one type.
    long double min, max;
};

// Order matters: JsonToVariant takes the first entry for a plain JSON integer, so that entry makes
// untyped integers I4.
constexpr TIntegerType kIntegerTypes[] = {
    {"i4", VT_I4, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
    {"ui1", VT_UI1, 0, 255},
    {"i2", VT_I2, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()},
    {"i1", VT_I1, -128, 127},
    {"ui2", VT_UI2, 0, std::numeric_limits<std::uint16_t>::max()},
    {"ui4", VT_UI4, 0, std::numeric_limits<std::uint32_t>::max()},
    {"i8", VT_I8, static_cast<long double>(std::numeric_limits<std::int64_t>::min()),
     static_cast<long double>(std::numeric_limits<std::int64_t>::max())},
    {"ui8", VT_UI8, 0, static_cast<long double>(std::numeric_limits<std::uint64_t>::max())},
};

const TIntegerType *IntegerTypeByKey(const std::string &key) {
    for (const TIntegerType &t : kIntegerTypes)
        if (key == t.key) return &t;
    return nullptr;
}

const TIntegerType *IntegerTypeByVt(VARTYPE vt) {
    for (const TIntegerType &t : kIntegerTypes)
        if (vt == t.vt) return &t;
    return nullptr;
}

// Takes only JSON integers, checks the range of the chosen type, then stores the value in the
// union member of that VARTYPE.
Variant MakeInteger(const TIntegerType &type, const json &value, const std::string &place) {
    // A float such as 5.0 is refused here even if it is whole; a type key needs a JSON integer.
    if (!value.is_number_integer())
        FailAt(place, "\"" + std::string(type.key) + "\" needs a whole number, not " + ShortText(value));
    // Only a signed JSON integer below zero is read as int64; every other integer is read as
    // uint64, so values above the int64 maximum keep their size.
    bool negative = value.is_number_integer() && !value.is_number_unsigned() && value.get<std::int64_t>() < 0;
    long double n = negative ? static_cast<long double>(value.get<std::int64_t>())
                             : static_cast<long double>(value.get<std::uint64_t>());
    // Example: {"ui1": 300} gives 300 > 255 and fails; {"i8": 18446744073709551615} fails too,
    // since that exceeds the int64 maximum.
    if (n < type.min || n > type.max)
        FailAt(place, ShortText(value) + " is out of the range of \"" + std::string(type.key) + "\"");
    Variant v;
    VARIANT &raw = v.get();
    raw.vt = type.vt;
    // Each narrowing cast below is lossless because the range check above has passed.
    switch (type.vt) {
    case VT_I4: raw.lVal = static_cast<std::int32_t>(value.get<std::int64_t>()); break;
    case VT_UI1: raw.bVal = static_cast<std::uint8_t>(value.get<std::uint64_t>()); break;
    case VT_I2: raw.iVal = static_cast<std::int16_t>(value.get<std::int64_t>()); break;
    case VT_I1: raw.cVal = static_cast<char>(value.get<std::int64_t>()); break;
    case VT_UI2: raw.uiVal = static_cast<std::uint16_t>(value.get<std::uint64_t>()); break;
    case VT_UI4: raw.ulVal = static_cast<std::uint32_t>(value.get<std::uint64_t>()); break;
    case VT_I8: raw.llVal = value.get<std::int64_t>(); break;
    default: raw.ullVal = value.get<std::uint64_t>(); break;
    }
    return v;
}

json IntegerToJson(const VARIANT &v) {
    switch (v.vt) {
    case VT_I4: return v.lVal;
    case VT_UI1: return v.bVal;
    case VT_I2: return v.iVal;
    // cVal is a char whose signedness varies; going through signed char then int writes a number
    // from -128 to 127, not a character.
    case VT_I1: return static_cast<int>(static_cast<signed char>(v.cVal));
    case VT_UI2: return v.uiVal;
    case VT_UI4: return v.ulVal;
    case VT_I8: return v.llVal;
    default: return v.ullVal;
    }
}

// ---- currency ------------------------------------------------------------------------------------

// "12.345" -> 123450; at most four places, an optional sign, digits on both sides optional but not
// both empty. No floating point.
bool ParseCurrency(const std::string &text, std::int64_t &scaled) {
    // Digits are gathered into whole and fraction as integers, so no binary rounding can touch the
    // amount.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t whole = 0;
    int digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        // Keeps whole*10+digit no larger than kMax/10000, so the later whole*10000 cannot overflow
        // int64.
        if (whole > (kMax / 10000 - (text[i] - '0')) / 10) return false;
        whole = whole * 10 + (text[i] - '0');
    }
    std::int64_t fraction = 0;
    int places = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++places) {
            // A fifth digit after the point is refused, not rounded.
            if (places == 4) return false;
            fraction = fraction * 10 + (text[i] - '0');
        }
    }
    // Refuses trailing text and input with no digits at all, such as "", "-" or ".".
    if (i != text.size() || digits + places == 0) return false;
    // Pads the fraction to four places: "12.345" gives fraction 345*10 = 3450 and scaled 12*10000
    // + 3450 = 123450.
    for (int p = places; p < 4; ++p) fraction *= 10;
    // At the largest whole part the fraction may not exceed kMax % 10000, which keeps
    // whole*10000+fraction within int64.
    if (whole == kMax / 10000 && fraction > kMax % 10000) return false;
    scaled = whole * 10000 + fraction;
    // Negation after scaling; the bounds above keep the magnitude at most kMax, so it cannot
    // overflow.
    if (negative) scaled = -scaled;
    return true;
}

// Accepts a JSON integer or decimal text; a JSON float such as 12.5 is refused, so money never
// passes through a double.
Variant MakeCurrency(const json &value, const std::string &place) {
    std::int64_t scaled = 0;
    if (value.is_number_integer()) {
        // The integer's own digits go through the same parser: 5 becomes "5" and then 50000.
        if (!ParseCurrency(value.dump(), scaled)) FailAt(place, ShortText(value) + " is out of the currency range");
    } else if (!value.is_string() || !ParseCurrency(value.get<std::string>(), scaled)) {
        FailAt(place, "\"cy\" needs decimal text with at most four places, such as \"12.345\", not " +
                          ShortText(value));
    }
    return Variant::Currency(scaled);
}

// ---- dates ---------------------------------------------------------------------------------------

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && LeapYear(y) ? 29 : kDays[m - 1];
}

// "yyyy-mm-ddThh:mm:ss" with optional ".zzz"; every field checked.
bool ParseDate(const std::string &text, platform::LocalTime &t) {
    // Room for up to seven tail characters read by %7s plus the terminator.
    char tail[8] = {};
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%7s", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                        &t.second, tail);
    // sscanf alone would accept missing separators, so their exact positions and the minimum
    // length are checked as well.
    if (n < 6 || text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return false;
    // A seventh field means text follows the seconds; it must be exactly ".zzz", making the whole
    // text 23 characters.
    if (n == 7) {
        std::string ms = tail;
        if (text.size() != 23 || ms.size() != 4 || ms[0] != '.') return false;
        for (std::size_t i = 1; i < 4; ++i)
            if (ms[i] < '0' || ms[i] > '9') return false;
        t.millisecond = std::stoi(ms.substr(1));
    } else if (text.size() != 19) {
        return false;
    }
    // %d also accepts signs and spaces, so every field position must hold a digit; that also rules
    // out negative fields.
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u, 11u, 12u, 14u, 15u, 17u, 18u})
        if (text[i] < '0' || text[i] > '9') return false;
    // Calendar check: "2023-02-29T00:00:00" fails because DaysInMonth gives 28 in a non-leap year.
    return t.year >= 100 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= DaysInMonth(t.year, t.month) &&
           t.hour <= 23 && t.minute <= 59 && t.second <= 59;
}

Variant MakeDate(const json &value, const std::string &place) {
    platform::LocalTime t;
    if (!value.is_string() || !ParseDate(value.get<std::string>(), t))
        FailAt(place, "\"date\" needs local time as \"yyyy-mm-ddThh:mm:ss\", not " + ShortText(value));
    return Variant::Date(platform::LocalTimeToOleDate(t));
}

// ---- typed values --------------------------------------------------------------------------------

Variant MakeTyped(const std::string &key, const json &value, const std::string &place) {
    // Integer keys are looked up first; the other types follow by name.
    if (const TIntegerType *type = IntegerTypeByKey(key)) return MakeInteger(*type, value, place);
    if (key == "bstr") {
        if (!value.is_string()) FailAt(place, "\"bstr\" needs a string, not " + ShortText(value));
        return Variant::Str(platform::Utf8ToWide(value.get<std::string>()));
    }
    if (key == "r8" || key == "r4") {
        if (!value.is_number()) FailAt(place, "\"" + key + "\" needs a number, not " + ShortText(value));
        if (key == "r8") return Variant::Double(value.get<double>());
        Variant v;
        v.get().vt = VT_R4;
        // The JSON number is narrowed to float, so an R4 keeps only single precision.
        v.get().fltVal = value.get<float>();
        return v;
    }
    if (key == "cy") return MakeCurrency(value, place);
    if (key == "bool") {
        if (!value.is_boolean()) FailAt(place, "\"bool\" needs true or false, not " + ShortText(value));
        return Variant::Bool(value.get<bool>());
    }
    if (key == "date") return MakeDate(value, place);
    if (key == "empty" || key == "null") {
        if (!value.is_null()) FailAt(place, "\"" + key + "\" takes null, not " + ShortText(value));
        // {"empty": null} gives VT_EMPTY and {"null": null} gives VT_NULL.
        return key == "null" ? Variant::Null() : Variant();
    }
    // FailAt never returns, so the function needs no return after it.
    FailAt(place, "unknown type \"" + key +
                      "\" (bstr, i4, r8, cy, bool, date, empty, null, ui1, i2, i1, ui2, ui4, i8, ui8, r4; "
                      "or a table as {\"dims\": [columns, rows], \"cells\": [...]})");
}

// ---- arrays --------------------------------------------------------------------------------------

Variant MakeList(const json &list, const std::string &place) {
    // Each element converts with its index added to the place, e.g. "calls[2].in[0][3]".
    VariantArray array(static_cast<ULONG>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i)
        array.Put(static_cast<LONG>(i), JsonToVariant(list[i], place + "[" + std::to_string(i) + "]"));
    return array.ToVariant();
}

std::uint32_t Dimension(const json &dims, std::size_t i, const std::string &place) {
    const json &d = dims[i];
    // Refuses negatives, non-integers and counts over 100000 before any array is created.
    if (!d.is_number_integer() || d.get<std::int64_t>() < 0 || d.get<std::int64_t>() > 100000)
        FailAt(place + ".dims[" + std::to_string(i) + "]", "a count from 0 to 100000, not " + ShortText(d));
    return static_cast<std::uint32_t>(d.get<std::int64_t>());
}

Variant MakeTable(const json &table, const std::string &place) {
    // Any key besides the two is refused, so a typo is reported and not dropped.
    for (const auto &[key, unused] : table.items())
        if (key != "dims" && key != "cells") FailAt(place, "a table holds only \"dims\" and \"cells\", not \"" + key + "\"");
    if (!table.contains("dims") || !table.contains("cells")) FailAt(place, "a table needs both \"dims\" and \"cells\"");
    const json &dims = table["dims"];
    if (!dims.is_array() || dims.size() != 2) FailAt(place + ".dims", "[columns, rows], not " + ShortText(dims));
    std::uint32_t columns = Dimension(dims, 0, place), rows = Dimension(dims, 1, place);
    const json &cells = table["cells"];
    // Example: dims [2, 3] needs 3 rows, each of 2 cells.
    if (!cells.is_array() || cells.size() != rows)
        FailAt(place + ".cells", "a list of " + std::to_string(rows) + " rows, as dims say");
    VariantArray array = VariantArray::Table(columns, rows);
    for (std::uint32_t r = 0; r < rows; ++r) {
        std::string rowPlace = place + ".cells[" + std::to_string(r) + "]";
        const json &row = cells[r];
        if (!row.is_array() || row.size() != columns)
            FailAt(rowPlace, "a row of " + std::to_string(columns) + " cells, as dims say");
        for (std::uint32_t c = 0; c < columns; ++c)
            array.Put(static_cast<LONG>(c), static_cast<LONG>(r),
                      JsonToVariant(row[c], rowPlace + "[" + std::to_string(c) + "]"));
    }
    return array.ToVariant();
}

// Writes a one-dimensional array as a list and a two-dimensional one as a table; for any other
// rank it returns an "unsupported" marker instead of throwing.
json ArrayToJson(SAFEARRAY *psa) {
    ArrayView view(psa);
    UINT dims = view.Dims();
    if (dims == 1) {
        json list = json::array();
        // Walks from the array's own lower to upper bound, so nonzero lower bounds work; the Count
        // test makes an empty array give [].
        for (LONG i = view.Lower(1); i <= view.Upper(1) && view.Count(1) > 0; ++i) list.push_back(VariantToJson(view.Get(i)));
        return list;
    }
    if (dims != 2) return json{{"unsupported", "array of " + std::to_string(dims) + " dimensions"}};
    json cells = json::array();
    // Rows are the second dimension and columns the first, the reverse of the order the cells are
    // written in.
    for (LONG r = view.Lower(2); view.Count(2) > 0 && r <= view.Upper(2); ++r) {
        json row = json::array();
        for (LONG c = view.Lower(1); view.Count(1) > 0 && c <= view.Upper(1); ++c)
            row.push_back(VariantToJson(view.Get(c, r)));
        cells.push_back(std::move(row));
    }
    // The column count comes from the array, so a table with no rows still reports its width.
    return JsonTable(static_cast<std::size_t>(view.Count(1)), std::move(cells));
}

}  // namespace

std::string CurrencyText(std::int64_t scaled) {
    bool negative = scaled < 0;
    // Negates in unsigned arithmetic, so the int64 minimum also has a magnitude.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::string text = std::to_string(magnitude / 10000);
    std::uint64_t fraction = magnitude % 10000;
    if (fraction != 0) {
        // Adding 10000 pads the fraction to four digits: 450 becomes "10450", then "0450", then
        // "045" once trailing zeros go, so 450 gives "0.045".
        std::string places = std::to_string(fraction + 10000).substr(1);
        while (places.back() == '0') places.pop_back();
        text += "." + places;
    }
    return negative ? "-" + text : text;
}

// Writes seconds always, and milliseconds as ".zzz" only when they are nonzero, in the format
// ParseDate reads.
std::string DateText(double oleDate) {
    platform::LocalTime t = platform::OleDateToLocalTime(oleDate);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::string text = buffer;
    if (t.millisecond != 0) {
        std::snprintf(buffer, sizeof buffer, ".%03d", t.millisecond);
        text += buffer;
    }
    return text;
}

Variant JsonToVariant(const json &value, const std::string &place) {
    switch (value.type()) {
    case json::value_t::string: return Variant::Str(platform::Utf8ToWide(value.get<std::string>()));
    case json::value_t::boolean: return Variant::Bool(value.get<bool>());
    case json::value_t::null: return Variant();
    case json::value_t::number_integer:
    // A plain integer becomes I4 through the first table entry; one outside the int32 range, e.g.
    // 3000000000, fails with a range error.
    case json::value_t::number_unsigned: return MakeInteger(kIntegerTypes[0], value, place);
    case json::value_t::number_float: return Variant::Double(value.get<double>());
    case json::value_t::array: return MakeList(value, place);
    case json::value_t::object:
        // Any object holding "dims" or "cells" is read as a table, even one with other keys;
        // MakeTable then refuses the extras.
        if (value.contains("dims") || value.contains("cells")) return MakeTable(value, place);
        // The single key names the type and its value is the content, e.g. {"i4": 5}.
        if (value.size() != 1) FailAt(place, "a typed value has exactly one key, such as {\"i4\": 5}");
        return MakeTyped(value.begin().key(), value.begin().value(), place);
    default: FailAt(place, "not a host value: " + ShortText(value));
    }
}

json VariantToJson(const VARIANT &value) {
    // References are followed first, so a by-reference value is written as the value it points to.
    Variant v = Deref(value);
    const VARIANT &raw = v.get();
    // Checked before the type lookups because the array flag is combined with the element type in
    // vt.
    if (raw.vt & VT_ARRAY) return ArrayToJson(v.Array());
    if (const TIntegerType *type = IntegerTypeByVt(raw.vt)) return json{{type->key, IntegerToJson(raw)}};
    switch (raw.vt) {
    case VT_EMPTY: return json{{"empty", nullptr}};
    case VT_NULL: return json{{"null", nullptr}};
    case VT_BSTR: return json{{"bstr", platform::WideToUtf8(platform::BstrText(raw.bstrVal))}};
    case VT_BOOL: return json{{"bool", raw.boolVal != VARIANT_FALSE}};
    case VT_R8:
        // JSON has no NaN or infinity, so such values are written as an "unsupported" marker.
        if (!std::isfinite(raw.dblVal)) return json{{"unsupported", "r8 that is not a finite number"}};
        return json{{"r8", raw.dblVal}};
    case VT_R4:
        if (!std::isfinite(raw.fltVal)) return json{{"unsupported", "r4 that is not a finite number"}};
        return json{{"r4", raw.fltVal}};
    case VT_CY: return json{{"cy", CurrencyText(raw.cyVal.int64)}};
    case VT_DATE: return json{{"date", DateText(raw.date)}};
    default: return json{{"unsupported", "variant type " + std::to_string(raw.vt)}};
    }
}

}  // namespace cli
