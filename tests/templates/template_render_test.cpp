// Rendering templates with data through RenderTemplate: row width, row counts, placement and
// alignment, printing of strings with and without data, sections named twice or not at all,
// computed fields, format codes, and templates or data of the wrong shape.
#include <gtest/gtest.h>

#include "automation/variant_convert.h"
#include "locale_guard.h"
#include "platform/clock.h"
#include "template_builders.h"
#include "templates/template_layout.h"
#include "templates/uTemplateObj.h"

using namespace templates;
using tb::Rows;
using V = std::vector<std::string>;

namespace {

// Print builds the template and data variants, renders them at the given width and splits the text
// into rows. The guard fixes '.' so numbers format the same on every machine.
class Render : public ::testing::Test {
protected:
    V Print(const std::vector<tb::Section> &sections, const std::vector<std::pair<std::string, tb::Params>> &data,
            int width = 48, const TFormatCodes &codes = {}) {
        const Variant t = tb::Template(sections);
        const Variant d = tb::Data(data);
        return Rows(RenderTemplate(t.get(), d.get(), width, codes));
    }
    test_support::LocaleGuard locale_{OLESTR('.')};
};

// Builds a column of the given fields; every other setting keeps the CompositeField default.
tb::CompositeField Column(std::vector<tb::Field> fields, int length, bool resizable = false) {
    tb::CompositeField c;
    c.Fields = std::move(fields);
    c.Length = length;
    c.Resizable = resizable;
    return c;
}

// Builds a section holding one composite string.
tb::Section OneString(const std::string &name, std::vector<tb::CompositeField> columns, int minRows = 1,
                      int maxRows = 10, bool printEmpty = false) {
    return {name, {{std::move(columns), minRows, maxRows, printEmpty}}};
}

TEST_F(Render, RowWidthBelowTwentyLaysOutAsTwenty) {
    // A single resizable column takes the whole row, so the row length shows as the count of x.
    const auto section = OneString("S", {Column({tb::Text(std::string(60, 'x'))}, 1, true)}, 1, 1);
    EXPECT_EQ(Print({section}, {{"S", {}}}, 15), V{std::string(20, 'x')});
    EXPECT_EQ(Print({section}, {{"S", {}}}, 48), V{std::string(48, 'x')});
}

TEST_F(Render, MaxRowsZeroPrintsNoRowWhateverMinRows) {
    const auto section = OneString("S", {Column({tb::Text("abc")}, 10)}, 3, 0);
    EXPECT_TRUE(Print({section}, {{"S", {}}}).empty());
}

TEST_F(Render, MinRowsPadsWithEmptyRowsAndMaxRowsCapsWrapping) {
    // Three characters fill one row, and MinRows 3 adds two blank rows of width 5.
    const auto padded = OneString("S", {Column({tb::Text("abc")}, 5)}, 3, 5);
    EXPECT_EQ(Print({padded}, {{"S", {}}}), (V{"abc  ", "     ", "     "}));
    // Twelve characters need three rows of 5, but MaxRows 2 keeps only two, so "kl" is lost.
    const auto capped = OneString("S", {Column({tb::Text("abcdefghijkl")}, 5)}, 1, 2);
    EXPECT_EQ(Print({capped}, {{"S", {}}}), (V{"abcde", "fghij"}));
}

TEST_F(Render, ResizableColumnsShareTheRestOfTheRow) {
    // Same split as in ColumnWidths: 48 - 4 - 6 = 38, so each resizable column is 19 wide and its
    // 30 characters are cut to 19.
    const auto section = OneString("S", {Column({tb::Text("[")}, 4), Column({tb::Text(std::string(30, 'a'))}, 1, true),
                                         Column({tb::Text(std::string(30, 'b'))}, 1, true), Column({tb::Text("]")}, 6)},
                                   1, 1);
    const V rows = Print({section}, {{"S", {}}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], "[   " + std::string(19, 'a') + std::string(19, 'b') + "]     ");
}

TEST_F(Render, WrappedRightAlignedTextOverThreeRows) {
    tb::CompositeField c = Column({tb::Text("abcdefghij")}, 4);
    c.HorizontalAlign = haRight;
    EXPECT_EQ(Print({OneString("S", {c}, 1, 3)}, {{"S", {}}}), (V{"abcd", "efgh", "  ij"}));
}

TEST_F(Render, OneRowOrHashesWhenTheTextIsTooLong) {
    tb::CompositeField c = Column({tb::Text("12345")}, 4);
    c.TextPlacement = tpOneRowOrHashes;
    EXPECT_EQ(Print({OneString("S", {c})}, {{"S", {}}}), V{"####"});
    c.Fields = {tb::Text("1234")};
    EXPECT_EQ(Print({OneString("S", {c})}, {{"S", {}}}), V{"1234"});
}

TEST_F(Render, ColumnsSideBySideWithVerticalAlignment) {
    // Six characters in width 3 need two rows, so the whole string is two rows high. B goes to the
    // bottom row, and C is centred as " C " in the top row.
    tb::CompositeField left = Column({tb::Text("aaaaaa")}, 3);  // two rows
    tb::CompositeField bottom = Column({tb::Text("B")}, 2);
    bottom.VerticalAlign = vaBottom;
    tb::CompositeField centre = Column({tb::Text("C")}, 3);
    centre.HorizontalAlign = haCenter;
    EXPECT_EQ(Print({OneString("S", {left, bottom, centre})}, {{"S", {}}}), (V{"aaa   C ", "aaaB    "}));
}

TEST_F(Render, FieldTextIsPrefixValuePostfix) {
    // "price" in the data matches the "Price" field regardless of case. NFD=2 gives 12.50.
    tb::Field price = tb::Param("Price", 1, "NFD=2");
    price.Prefix = "= ";
    price.Postfix = " руб.";
    // The field text is the fixed text followed by prefix, value and postfix. Here that is 17
    // characters, padded to 30 with 13 spaces, so length counts characters, not UTF-8 bytes.
    const auto section = OneString("S", {Column({tb::Text("Итого"), price}, 30)});
    EXPECT_EQ(Print({section}, {{"S", {{"price", Variant::Double(12.5)}}}}),
              V{"Итого= 12.50 руб." + std::string(13, ' ')});
}

// fixed is printed because all its fields are fixed. missing is skipped because its parameter has
// no data. forced is printed because of PrintEmptyData, showing its fixed text with an empty
// parameter. given is printed with its value. The "unknown" data row matches no field and changes
// nothing.
TEST_F(Render, StringsWithoutDataArePrintedOnlyWhenAskedOrWhenAllFixed) {
    const tb::CompositeString fixed{{Column({tb::Text("fixed")}, 5)}, 1, 1, false};
    const tb::CompositeString missing{{Column({tb::Param("A")}, 5)}, 1, 1, false};
    const tb::CompositeString forced{{Column({tb::Text("<"), tb::Param("A")}, 5)}, 1, 1, true};
    const tb::CompositeString given{{Column({tb::Param("B")}, 5)}, 1, 1, false};
    const tb::Section section{"S", {fixed, missing, forced, given}};
    EXPECT_EQ(Print({section}, {{"S", {{"b", tb::S("bb")}, {"unknown", tb::S("x")}}}}),
              (V{"fixed", "<    ", "bb   "}));
}

TEST_F(Render, SectionsInTheDataOrderTwiceOrNotAtAll) {
    const auto head = OneString("Шапка", {Column({tb::Text("HEAD")}, 4)});
    const auto line = OneString("Line", {Column({tb::Param("Name"), tb::Text(":"), tb::Param("Qty")}, 10)});
    // Sections print in data order; "nowhere" matches no section and is skipped. Names match
    // regardless of case, Cyrillic included, and Line is printed twice.
    const V rows = Print({head, line}, {{"line", {{"Name", tb::S("tea")}, {"Qty", tb::S("2")}}},
                                        {"nowhere", {}},
                                        {"ШАПКА", {}},
                                        {"LINE", {{"Name", tb::S("jam")}}}});
    // The second Line keeps the quantity of the first: a parameter without a value keeps its last one.
    EXPECT_EQ(rows, (V{"tea:2     ", "HEAD", "jam:2     "}));
}

TEST_F(Render, LaterDataRowOfTheSameNameWins) {
    const auto section = OneString("S", {Column({tb::Param("A")}, 5)});
    // Both data rows name A regardless of case; the second one sets the value.
    EXPECT_EQ(Print({section}, {{"S", {{"A", tb::S("one")}, {"a", tb::S("two")}}}}), V{"two  "});
}

TEST_F(Render, ExpressionErrorPrintsErrorAndTheRestGoesOn) {
    // In EXPR, V stands for the parameter's own value: Y is 4*2 = 8 with one decimal, so "8.0".
    const auto section = OneString("S", {Column({tb::Param("X", 1, "EXPR=V/0;NFD=2")}, 6),
                                         Column({tb::Param("Y", 1, "EXPR=V*2;NFD=1")}, 6)});
    // "V/0" is only found wrong when calculated: the field reads 0.
    EXPECT_EQ(Print({section}, {{"S", {{"X", Variant::Int(3)}, {"Y", Variant::Int(4)}}}}), V{"0.00  8.0   "});
    const auto broken = OneString("S", {Column({tb::Param("X", 1, "EXPR=V*;NFD=2")}, 6), Column({tb::Text("|")}, 1)});
    // "V*" is already wrong when written, so the field prints the text Error instead of a number.
    EXPECT_EQ(Print({broken}, {{"S", {{"X", Variant::Int(3)}}}}), V{"Error |"});
}

TEST_F(Render, ZeroWidthColumnAddsNothing) {
    const auto zero = OneString("S", {Column({tb::Text("a")}, 0), Column({tb::Text("bc")}, 2)});
    // A column of length 0 adds no characters to the row.
    EXPECT_EQ(Print({zero}, {{"S", {}}}), V{"bc"});
    // Fixed columns fill the row: the resizable one gets nothing and no row is divided by zero.
    const auto full = OneString("S", {Column({tb::Text("x")}, 48), Column({tb::Text("lost")}, 5, true)});
    // The fixed 48 leave 0 for the resizable column, so "lost" never appears.
    EXPECT_EQ(Print({full}, {{"S", {}}}), V{"x" + std::string(47, ' ')});
}

TEST_F(Render, BarcodeOfZeroWidthIsPrintedWholeInOneRow) {
    tb::CompositeField barcode = Column({tb::Param("Code")}, 0);
    barcode.DisplayType = dtBarcode;
    barcode.TextPlacement = tpOneRow;
    // The leading space is trimmed and all 13 digits are printed, although the column width is 0.
    EXPECT_EQ(Print({OneString("S", {barcode}, 0, 1)}, {{"S", {{"Code", tb::S(" 4601234567890")}}}}),
              V{"4601234567890"});
}

TEST_F(Render, FormatCodesAroundEachPieceAndBarcodeAsOneBlock) {
    TFormatCodes codes;
    codes.ESCBoldOn = "<b>";
    codes.ESCBoldOff = "</b>";
    codes.ESCUnderlineOn = "<u>";
    codes.ESCUnderlineOff = "</u>";
    codes.ESCBarcodeOn = "<bc>";
    codes.ESCBarcodeOff = "</bc>";
    tb::CompositeField bold = Column({tb::Text("abcdef")}, 3);
    bold.Bold = true;
    bold.Underline = true;
    tb::CompositeField barcode = Column({tb::Text("  4601234567890 ")}, 5);
    barcode.DisplayType = dtBarcode;
    barcode.TextPlacement = tpOneRow;
    // Each row piece of the bold column is wrapped in its codes. The barcode is printed once,
    // whole, in the first row, and adds nothing to the second.
    EXPECT_EQ(Print({OneString("S", {bold, barcode})}, {{"S", {}}}, 48, codes),
              (V{"<b><u>abc</b></u><bc>4601234567890</bc>", "<b><u>def</b></u>"}));  // Off codes in the On order
}

// A composite field array of 12 columns, without the display type, is also accepted.
TEST_F(Render, DisplayTypeColumnIsOptional) {
    tb::CompositeField c = Column({tb::Text("ab")}, 3);
    c.WithDisplayTypeColumn = false;
    EXPECT_EQ(Print({OneString("S", {c})}, {{"S", {}}}), V{"ab "});
}

TEST_F(Render, ParametersConvertedByTypeAndFormatted) {
    platform::LocalTime t;
    t.year = 2026, t.month = 3, t.day = 5, t.hour = 14, t.minute = 7;
    const auto section = OneString(
        "S", {Column({tb::Param("N", 1, "ND=8;NFD=2;NLZ=1"), tb::Text("|"), tb::Param("D", 2, "ДФ=дд.ММ.гггг"),
                      tb::Text("|"), tb::Param("H", 6)},
                     40)});
    // The string "3,14159" is read as a number although '.' is the separator. ND=8, NFD=2 and
    // NLZ=1 give 8 characters with leading zeros: 00003.14.
    EXPECT_EQ(Print({section}, {{"S",
                                 {{"N", tb::S("3,14159")},
                                  {"D", Variant::Date(platform::LocalTimeToOleDate(t))},
                                  {"H", tb::S("41 42 43")}}}}),
              V{"00003.14|05.03.2026|ABC" + std::string(17, ' ')});
}

// Each template is wrong in one way: not an array, one dimension, three columns, or strings that
// are not an array.
TEST_F(Render, WrongShapesRaiseAnErrorTheCallerCanReport) {
    const Variant good = tb::Template({OneString("S", {Column({tb::Text("a")}, 1)})});
    const Variant data = tb::Data({{"S", {}}});
    const Variant notArray = tb::S("text");
    VariantArray oneDim(3);
    const Variant flat = oneDim.ToVariant();
    const Variant fewColumns = tb::Array2D({{tb::S("S"), Variant::Bool(false), Variant::Bool(false)}}, 3);
    const Variant badStrings = tb::Array2D({{tb::S("S"), Variant::Bool(false), Variant::Bool(false), tb::S("x")}}, 4);
    for (const Variant *t : {&notArray, &flat, &fewColumns, &badStrings})
        EXPECT_THROW(RenderTemplate(t->get(), data.get(), 48), ETemplateError);
    for (const Variant *d : {&notArray, &flat})
        EXPECT_THROW(RenderTemplate(good.get(), d->get(), 48), ETemplateError);
    // The section exists, but its parameters are not an array.
    const Variant badSectionData = tb::Array2D({{tb::S("S"), tb::S("not an array")}}, 2);
    EXPECT_THROW(RenderTemplate(good.get(), badSectionData.get(), 48), ETemplateError);
    // Data naming no section is skipped before its own data is read.
    const Variant unknown = tb::Array2D({{tb::S("other"), tb::S("not an array")}}, 2);
    EXPECT_EQ(RenderTemplate(good.get(), unknown.get(), 48), OLESTR(""));
}

TEST_F(Render, ModelKeepsWhatItRead) {
    // Prepare only reads the template, without data.
    TTemplateObj obj;
    const Variant t = tb::Template({OneString("S", {Column({tb::Text("a"), tb::Param("p", 1)}, 7, true)}, 2, 4)});
    obj.Prepare(t.get(), 30);
    ASSERT_EQ(obj.Sections.Count(), 1);
    const TSectionItem &s = obj.Sections[0];
    EXPECT_EQ(s.MaxRowLength, 30);
    // DataIndex is -1 because no data has been matched yet.
    EXPECT_EQ(s.DataIndex, -1);
    const TCompositeStringItem &cs = s.CompositeStrings[0];
    EXPECT_EQ(cs.MinRows, 2);
    EXPECT_EQ(cs.MaxRows, 4);
    const TCompositeFieldItem &cf = cs.CompositeFields[0];
    EXPECT_TRUE(cf.Resizable);
    EXPECT_EQ(cf.Length, 7);
    // The parameter has type 1 and no value, and is read as the number "0".
    EXPECT_EQ(cf.Fields[1].Value, OLESTR("0"));  // an empty fixed value read as a number
    // Each field leads back to its own section.
    EXPECT_EQ(&cf.Fields[0].SectionItem()->CompositeStrings, &s.CompositeStrings);

    TSectionItem copy(&obj, nullptr);
    // The copy's fields point to the copy, not to the section it was copied from.
    copy.AssignWithSection(s, nullptr);
    EXPECT_EQ(copy.CompositeStrings[0].CompositeFields[0].Fields[1].SectionItem(), &copy);
    // Assigning from a composite string item instead of a section throws.
    EXPECT_THROW(copy.AssignWithSection(cs, nullptr), ETemplateError);
}

}  // namespace
