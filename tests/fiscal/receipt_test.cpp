// PrintReceipt's range checks (department, tax indexes, payment type) with their descriptions, and
// the three table readers: required cells converted as usual, defaulted cells never parsed, short
// tables, missing destinations, values kept after a failure.
#include <map>

#include "fiscal/receipt_tables.h"
#include "test_fr.h"

namespace {

using Cells = std::map<LONG, Variant>;

// A two-dimensional table of the given number of columns, one row per cell map; cells beyond the
// last column are left out.
Variant Table(ULONG columns, std::initializer_list<Cells> rows) {
    // Cells are stored with Put(column, row, value). Cells in columns at or beyond `columns` are
    // dropped, which lets an Item row be cut down into a narrow table: for example, Table(2, ...)
    // keeps only columns 0 and 1.
    VariantArray t = VariantArray::Table(columns, static_cast<ULONG>(rows.size()));
    LONG r = 0;
    for (const Cells &row : rows) {
        for (const auto &[column, value] : row)
            if (column < static_cast<LONG>(columns)) t.Put(column, r, value);
        // The row index advances even for an empty cell map, so table rows stay aligned with the
        // list.
        ++r;
    }
    return t.ToVariant();
}

// An item row with its required cells filled.
Cells Item(const char *name, std::int32_t department, Cells extra = {}) {
    // Columns 0, 3, 4, 5, 7, 8 and 9 are filled: the name, the department, and currency and
    // quantity cells. Currency 1000000 is 100.00 at the 10,000 scale.
    Cells c{{0, Variant::Str(W(name))}, {3, Variant::Int(department)}, {4, Variant::Currency(1000000)},
            {5, Variant::Double(1)},    {7, Variant::Currency(0)},      {8, Variant::Currency(0)},
            {9, Variant::Currency(1000000)}};
    // Assigning through the map lets `extra` both add columns, such as the tax at 10, and replace
    // required ones, such as an unreadable department at 3.
    for (auto &[k, v] : extra) c[k] = v;
    return c;
}

// Column 0 holds the payment type and column 1 the sum. Table(1, ...) on this row drops the sum.
Cells Payment(std::int32_t type) { return {{0, Variant::Int(type)}, {1, Variant::Currency(1000000)}}; }

// Five elements. Index 1 is IsFiscal, which decides whether PrintReceipt range-checks the tables.
// ReadCommonParameters reads index 4 as RecTotal, here 100.00.
Variant Common(bool isFiscal) {
    return Arr({Variant::Int(0), Variant::Bool(isFiscal), Variant::Int(0), Variant::Currency(0),
                Variant::Currency(1000000)});
}

// The receipt input is ordered items, payments, then common parameters.
Variant Receipt(const Variant &items, const Variant &payments, const Variant &common) {
    return Arr({items, payments, common});
}

// The arguments are minimum and maximum for department, tax and payment type, in that order. A
// minimum tax of -1 turns the tax check off.
struct ReceiptChecksTest : FiscalFixtureOf<TTestFR> {
    // The registrar driver's ranges: departments 0..16, taxes off, payment types 0..9.
    ReceiptChecksTest() { fr->SetRanges(0, 16, -1, 6, 0, 9); }
};

TEST_F(ReceiptChecksTest, NonFiscalReceiptSkipsTheRangeChecks) {
    // Department 99 and payment type 42 are both out of range, yet the non-fiscal receipt reaches
    // the operation. The item table is passed on still two-dimensional.
    PublicCall pc = Call(OLESTR("PrintReceipt"),
                         Receipt(Table(22, {Item("Хлеб", 99)}), Table(5, {Payment(42)}), Common(false)));
    EXPECT_TRUE(Succeeded(pc));
    EXPECT_EQ(fr->reached, std::vector<std::string>{"PrintReceipt"});
    EXPECT_EQ(ArrayView(fr->items.Array()).Dims(), 2u);
}

TEST_F(ReceiptChecksTest, DepartmentOutOfRangeNamesThePosition) {
    PublicCall pc = Call(OLESTR("PrintReceipt"),
                         Receipt(Table(22, {Item("Молоко", 17), Item("Хлеб", 99)}), Table(5, {Payment(0)}),
                                 Common(true)));
    // Checking stops at the first bad row. Молоко's 17 is one above the maximum of 16, so Хлеб's
    // 99 is never reported. Positions are 1-based, and the check happens before the operation, so
    // nothing is reached.
    EXPECT_EQ(Code(pc), 3013);
    EXPECT_EQ(Text(pc), W("Номер отдела вне допустимого диапазона\r\nПозиция в чеке: 1) Молоко"));
    EXPECT_TRUE(fr->reached.empty());
}

// Worked cases: with a tax range of -1..6, tax 9 passes because taxes are off. With 0..6, tax 7,
// the text "8" and column 13's 10 all give 3010, while -5 passes. Payment errors carry no position
// line. An item error wins over a payment error in the same receipt.
TEST_F(ReceiptChecksTest, ChecksOfItemAndPaymentRows) {
    struct Case {
        const char *what;
        std::vector<Cells> items;
        std::vector<Cells> payments;
        std::int32_t minTax, maxTax;
        std::int32_t code;
        const char *text;
    };
    const Case cases[] = {
        {"all in range", {Item("A", 0), Item("B", 16)}, {Payment(0), Payment(9)}, -1, 6, 0, ""},
        {"second row", {Item("A", 1), Item("Б", -1)}, {Payment(0)}, -1, 6, 3013,
         "Номер отдела вне допустимого диапазона\r\nПозиция в чеке: 2) Б"},
        {"tax off with -1..6", {Item("A", 1, {{10, Variant::Int(9)}})}, {Payment(0)}, -1, 6, 0, ""},
        {"tax out of range", {Item("A", 1, {{10, Variant::Int(7)}})}, {Payment(0)}, 0, 6, 3010,
         "Налоговая группа вне допустимого диапазона\r\nПозиция в чеке: 1) A"},
        {"tax given as text is converted here", {Item("A", 1, {{10, Variant::Str(OLESTR("8"))}})}, {Payment(0)}, 0,
         6, 3010, "Налоговая группа вне допустимого диапазона\r\nПозиция в чеке: 1) A"},
        {"negative tax is not tested", {Item("A", 1, {{10, Variant::Int(-5)}})}, {Payment(0)}, 0, 6, 0, ""},
        {"second tax index", {Item("A", 1, {{13, Variant::Int(10)}})}, {Payment(0)}, 0, 6, 3010,
         "Налоговая группа вне допустимого диапазона\r\nПозиция в чеке: 1) A"},
        {"department unreadable", {Item("Сыр", 1, {{3, Variant::Str(OLESTR("первый"))}})}, {Payment(0)}, -1, 6, 1004,
         "Ошибка входных параметров команды\r\nПозиция в чеке: 1) Сыр"},
        {"payment type out of range", {Item("A", 1)}, {Payment(0), Payment(10)}, -1, 6, 3012,
         "Номер оплаты вне допустимого диапазона"},
        {"payment type unreadable", {Item("A", 1)}, {{{0, Variant::Str(OLESTR("нал"))}}}, -1, 6, 1004,
         "Ошибка входных параметров команды"},
        {"items are checked first", {Item("A", 20)}, {Payment(10)}, -1, 6, 3013,
         "Номер отдела вне допустимого диапазона\r\nПозиция в чеке: 1) A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets its own tax range. `reached` is cleared so the size check below counts
        // only this case's call.
        fr->SetRanges(0, 16, c.minTax, c.maxTax, 0, 9);
        fr->reached.clear();
        // Both tables are wide enough, 22 and 5 columns, for every column the cases use (at most
        // 13 and 1), so no cell is dropped.
        VariantArray items = VariantArray::Table(22, static_cast<ULONG>(c.items.size()));
        for (std::size_t r = 0; r < c.items.size(); ++r)
            for (const auto &[col, v] : c.items[r]) items.Put(col, static_cast<LONG>(r), v);
        VariantArray payments = VariantArray::Table(5, static_cast<ULONG>(c.payments.size()));
        for (std::size_t r = 0; r < c.payments.size(); ++r)
            for (const auto &[col, v] : c.payments[r]) payments.Put(col, static_cast<LONG>(r), v);
        PublicCall pc = Call(OLESTR("PrintReceipt"), Receipt(items.ToVariant(), payments.ToVariant(), Common(true)));
        EXPECT_EQ(Code(pc), c.code);
        if (c.code != 0) {
            EXPECT_EQ(Text(pc), W(c.text));
        }
        // A successful check reaches the operation exactly once; a failed one never does.
        EXPECT_EQ(fr->reached.size(), c.code == 0 ? 1u : 0u);
    }
}

TEST_F(ReceiptChecksTest, ItemTableTooNarrowForTheDepartmentIs1004) {
    // In a two-column table the required department (column 3) is missing, which gives 1004. The
    // name in column 0 was already read, so the message still names position 1) A.
    PublicCall pc = Call(OLESTR("PrintReceipt"),
                         Receipt(Table(2, {{{0, Variant::Str(OLESTR("A"))}}}), Table(5, {Payment(0)}), Common(true)));
    EXPECT_EQ(Code(pc), 1004);
    EXPECT_EQ(Text(pc), W("Ошибка входных параметров команды\r\nПозиция в чеке: 1) A"));
}

// A table whose only row sits at the largest index a bound can hold. Windows' own array functions
// cannot address that element; addressable tells whether the cells went in.
Variant TableAtLastIndex(ULONG columns, const Cells &cells, bool &addressable) {
    // The row dimension has one element at 0x7FFFFFFF, the largest LONG, so its only row index is
    // that value.
    constexpr LONG kLast = 0x7FFFFFFF;
    SAFEARRAYBOUND bounds[2] = {{columns, 0}, {1, kLast}};
    Variant table;
    table.get().vt = VT_ARRAY | VT_VARIANT;
    table.get().parray = SafeArrayCreate(VT_VARIANT, 2, bounds);
    addressable = true;
    for (const auto &[column, value] : cells) {
        LONG idx[2] = {column, kLast};
        Variant copy = value;
        // A failed put clears `addressable`. The caller skips the test when the item table could
        // not be filled.
        if (FAILED(SafeArrayPutElement(table.get().parray, idx, copy.ptr()))) addressable = false;
    }
    return table;
}

// Row index 2147483647 is reported as position 2147483648. The position is index + 1, computed
// without wrapping to a negative LONG.
TEST_F(ReceiptChecksTest, RowsAtTheLargestIndexAreCheckedOnceAndNumberedWithoutWrapping) {
    bool addressable = false;
    Variant items = TableAtLastIndex(22, Item("Хлеб", 99), addressable);
    if (!addressable) GTEST_SKIP() << "this system's arrays cannot address an element at the largest index";
    PublicCall pc = Call(OLESTR("PrintReceipt"), Receipt(items, TableAtLastIndex(5, Payment(0), addressable),
                                                         Common(true)));
    EXPECT_EQ(Code(pc), 3013);
    EXPECT_EQ(Text(pc), W("Номер отдела вне допустимого диапазона\r\nПозиция в чеке: 2147483648) Хлеб"));

    pc = Call(OLESTR("PrintReceipt"), Receipt(TableAtLastIndex(22, Item("Хлеб", 1), addressable),
                                              TableAtLastIndex(5, Payment(0), addressable), Common(true)));
    // With an in-range department the same layout passes, and the operation is reached exactly
    // once.
    EXPECT_TRUE(Succeeded(pc));
    EXPECT_EQ(fr->reached, std::vector<std::string>{"PrintReceipt"});
}

// ---- table readers ---------------------------------------------------------------------------------

struct TableReaderTest : ::testing::Test {
    // The locale's decimal separator is set to a comma, so "12,5" parses as 12.5, which is 125000
    // scaled. The clock guard fixes the wall time that ReceiptDate defaults to.
    test_support::DefaultClockGuard clockGuard;
    test_support::LocaleGuard locale{OLESTR(',')};
};

TEST_F(TableReaderTest, DefaultReadCellsNeverParseTextWhileRequiredCellsDo) {
    // Text is placed in required cells 4 and 5 and in defaulted cells 10 and 11. Cells 19, 20 and
    // 17 hold a double, a Boolean and an integer, to show which variant types the defaulted cells
    // accept.
    Variant items = Table(22, {Item("Чай", 2,
                                    {{4, Variant::Str(OLESTR("12,5"))},
                                     {5, Variant::Str(OLESTR("3"))},
                                     {10, Variant::Str(OLESTR("2"))},
                                     {11, Variant::Str(OLESTR("1,5"))},
                                     {19, Variant::Double(4)},
                                     {20, Variant::Bool(true)},
                                     {17, Variant::Int(5)}})});
    TItemRow row;
    ASSERT_EQ(ReadItemRow(items, 0, row), 0);
    EXPECT_EQ(row.Name, W("Чай"));
    EXPECT_EQ(row.Department, 2);
    EXPECT_EQ(row.Price.scaled, 125000);  // text converted in the user's locale
    EXPECT_DOUBLE_EQ(row.Quantity, 3);
    EXPECT_EQ(row.Tax, -1);                // text: the default
    EXPECT_EQ(row.TaxSum.scaled, 0);       // text: the default
    EXPECT_EQ(row.TaxCode, 0);             // a double is not ordinal: the default
    // VARIANT_TRUE is -1, which is why True reads as -1.
    EXPECT_EQ(row.SignSubjectCalc, -1);    // a Boolean is ordinal: True converted
    EXPECT_EQ(row.ItemNote, W(""));        // a number is not text: the default
    // Nothing was given for this field, so it keeps its default.
    EXPECT_EQ(row.SignMethodCalc, 0);
}

TEST_F(TableReaderTest, ShortRowsTakeDefaultsAndMissingRequiredCellsFail) {
    // Ten columns: everything from Tax on is missing.
    Variant narrow = Table(10, {Item("A", 1)});
    TItemRow row;
    // Tax is preset to 5 so the check below proves that a missing optional cell overwrites the old
    // value with the default.
    row.Tax = 5;
    ASSERT_EQ(ReadItemRow(narrow, 0, row), 0);
    EXPECT_EQ(row.Tax, -1);
    EXPECT_EQ(row.ItemNote, W(""));

    // Nine columns: Sum (9) is required and missing; what was read before it stays.
    Variant tooNarrow = Table(9, {Item("Б", 3)});
    TItemRow partial;
    // The row is read in column order and fails at the first missing required cell. Name and
    // Department are already stored and stay.
    EXPECT_EQ(ReadItemRow(tooNarrow, 0, partial), 1004);
    EXPECT_EQ(partial.Name, W("Б"));
    EXPECT_EQ(partial.Department, 3);

    Variant badPrice = Table(22, {Item("A", 1, {{4, Variant::Str(OLESTR("дорого"))}})});
    // Unparseable price text fails the same way as a missing cell. Reading row 1 of a one-row
    // table also gives 1004.
    EXPECT_EQ(ReadItemRow(badPrice, 0, row), 1004);
    EXPECT_EQ(ReadItemRow(Table(22, {Item("A", 1)}), 1, row), 1004);  // no such row
}

TEST_F(TableReaderTest, GenericReaderSkipsColumnsWithoutDestination) {
    Variant items = Table(22, {Item("A", 1, {{1, Variant::Str(OLESTR("код"))}, {10, Variant::Int(3)}})});
    Variant name, extra, tax = Variant::Str(OLESTR("untouched"));
    // Column 1 has a destination, column 10 has none (the list is shorter).
    ASSERT_EQ(ReadItemTableRow(items, 0, {&name, &extra}), 0);
    EXPECT_EQ(VarToStr(name), W("A"));
    EXPECT_EQ(VarToStr(extra), W("код"));
    std::vector<Variant *> dest(22, nullptr);
    dest[10] = &tax;
    ASSERT_EQ(ReadItemTableRow(items, 0, dest), 0);
    // Here column 10 has a destination, and the integer arrives with its type kept as VT_I4.
    EXPECT_EQ(tax.vt(), VT_I4);
    EXPECT_EQ(VarToInt(tax), 3);
    // Required cells are read even without a destination.
    EXPECT_EQ(ReadItemTableRow(Table(3, {{{0, Variant::Str(OLESTR("A"))}}}), 0, {}), 1004);
}

// The text "1" converts to type 1, and the double 99.99 becomes 999900 scaled. Column 3 is read as
// the payment name.
TEST_F(TableReaderTest, PaymentRow) {
    TPaymentRow p;
    ASSERT_EQ(ReadPaymentRow(Table(5, {{{0, Variant::Str(OLESTR("1"))},
                                        {1, Variant::Double(99.99)},
                                        {3, Variant::Str(OLESTR("Карта"))}}}),
                             0, p),
              0);
    EXPECT_EQ(p.PaymentType, 1);
    EXPECT_EQ(p.Sum.scaled, 999900);
    EXPECT_EQ(p.PaymentName, W("Карта"));
    // A one-column table lacks the required sum at column 1.
    EXPECT_EQ(ReadPaymentRow(Table(1, {{{0, Variant::Int(1)}}}), 0, p), 1004);
}

TEST_F(TableReaderTest, CommonParametersKeepTextsBeyondTheEndAndDefaultTheRest) {
    TCommonParameters c;
    c.CashierName = W("был");
    c.TaxSystem = 3;
    // Index 0's text "1" converts, while the empty variants at 2 and 5 are accepted. Index 4's
    // "150,5" gives RecTotal 1505000. The array ends at index 6.
    ASSERT_EQ(ReadCommonParameters(Arr({Variant::Str(OLESTR("1")), Variant::Bool(true), Variant(),
                                        Variant::Int(0), Variant::Str(OLESTR("150,5")), Variant(),
                                        Variant::Str(OLESTR("Шапка"))}),
                                   c),
              0);
    EXPECT_EQ(c.RecType, 1);
    EXPECT_TRUE(c.IsFiscal);
    EXPECT_EQ(c.RecTotal.scaled, 1505000);
    EXPECT_EQ(c.RecHeader, W("Шапка"));
    EXPECT_EQ(c.CashierName, W("был"));  // beyond the end: left as it was
    EXPECT_EQ(c.TaxSystem, -1);          // beyond the end: the default
    EXPECT_DOUBLE_EQ(c.ReceiptDate, platform::LocalTimeToOleDate(clockGuard.clock.WallTime()));
    EXPECT_FALSE(c.SkipCut);

    // Index 3 has no name but is required.
    TCommonParameters missing;
    EXPECT_EQ(ReadCommonParameters(Arr({Variant::Int(0), Variant::Bool(false), Variant::Int(0)}), missing), 1004);
    // Index 1 holds text that is not a Boolean, so IsFiscal cannot be read.
    EXPECT_EQ(ReadCommonParameters(Arr({Variant::Int(0), Variant::Str(OLESTR("может быть")), Variant::Int(0),
                                        Variant::Int(0), Variant::Int(0)}),
                                   missing),
              1004);
}

}  // namespace
