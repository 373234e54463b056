// How the fiscal methods read InData: the kind checks (1004 before the operation), positions with
// defaults, required positions, and what reaches the operation.
#include "fiscal/argument_check.h"
#include "test_fr.h"

namespace {

using KindsTest = FiscalFixtureOf<TBaseFR>;
using InputsTest = FiscalFixtureOf<TTestFR>;

// TBaseFR's operations answer 1003, so 1003 proves a call passed the kind checks and 1004 proves
// it was stopped before the operation.
TEST_F(KindsTest, KindChecksStopWrongInputsBeforeTheOperation) {
    // A 22 by 1 table is two-dimensional, which fails where a one-dimensional array is required,
    // as in the "ItemTable one-dimensional" case.
    const Variant table = VariantArray::Table(22, 1).ToVariant();
    const Variant oneDim = Arr({Variant::Int(0), Variant::Bool(false)});
    const Variant twoDim = VariantArray::Table(2, 2).ToVariant();
    struct Case {
        const char *what;
        const char *method;
        Variant in;
        std::int32_t code;  // 1004: stopped by the checks; 1003: reached the base operation
    };
    // The table shows the rules. Dates must be real dates, not text or doubles. Sums accept
    // Boolean and currency but not text. The Encash type must be ordinal, so a double fails.
    // PrintExtReport accepts "2" but not "Z". PrintEGAISSubReport needs all five positions.
    const Case cases[] = {
        {"text as number", "PrintText", Arr({Variant::Int(42)}), 1004},
        {"text", "PrintText", Arr({Variant::Str(OLESTR("x"))}), 1003},
        {"no InData", "PrintText", Variant(), 1004},
        {"date as text", "SetDateTime", Arr({Variant::Str(OLESTR("13.12.2026"))}), 1004},
        {"date as double", "SetDateTime", Arr({Variant::Double(46000.5)}), 1004},
        {"date", "SetDateTime", Arr({Variant::Date(46000.5)}), 1003},
        {"sum as text", "Encash", Arr({Variant::Int(1), Variant::Str(OLESTR("100"))}), 1004},
        {"sum as Boolean", "Encash", Arr({Variant::Int(1), Variant::Bool(true)}), 1003},
        {"sum as currency", "Encash", Arr({Variant::I2(1), Variant::Currency(15000)}), 1003},
        {"type as double", "Encash", Arr({Variant::Double(1), Variant::Int(1)}), 1004},
        {"sum missing", "Encash", Arr({Variant::Int(1)}), 1004},
        {"sum null", "Encash", Arr({Variant::Int(1), Variant::Null()}), 1004},
        {"tables not arrays", "PrintReceipt", Arr({table, table, Variant::Int(1)}), 1004},
        {"CommonParameters two-dimensional", "PrintReceipt", Arr({table, table, twoDim}), 1004},
        {"ItemTable one-dimensional", "PrintReceipt", Arr({oneDim, table, oneDim}), 1004},
        {"IsFiscal missing", "PrintReceipt", Arr({table, table, Arr({Variant::Int(0)})}), 1004},
        {"IsFiscal not Boolean", "PrintReceipt",
         Arr({table, table, Arr({Variant::Int(0), Variant::Str(OLESTR("да"))})}), 1004},
        {"receipt", "PrintReceipt", Arr({table, table, oneDim}), 1003},
        {"template number as double", "PrintTemplateDocument", Arr({oneDim, Variant::Double(1), Variant::Int(0)}),
         1004},
        {"template document", "PrintTemplateDocument", Arr({oneDim, Variant::Int(1), Variant::Int(0)}), 1003},
        {"sections not an array", "UploadTemplate",
         Arr({Variant::Int(1), Variant::Str(OLESTR("d")), Variant::Int(5)}), 1004},
        {"description as number", "UploadTemplate", Arr({Variant::Int(1), Variant::Int(2), oneDim}), 1004},
        {"template number as text", "DownloadTemplate", Arr({Variant::Str(OLESTR("1"))}), 1004},
        {"report type missing", "PrintExtReport", Variant(), 1004},
        {"report type not a number", "PrintExtReport", Arr({Variant::Str(OLESTR("Z"))}), 1004},
        {"report type as text", "PrintExtReport", Arr({Variant::Str(OLESTR("2"))}), 1003},
        {"begin date not a date", "PrintExtReport", Arr({Variant::Int(1), Variant::Str(OLESTR("вчера"))}), 1004},
        {"EGAIS position missing", "PrintEGAISSubReport",
         Arr({Variant::Str(OLESTR("1")), Variant::Str(OLESTR("2")), Variant::Int(3), Variant::Str(OLESTR("q"))}),
         1004},
        {"EGAIS RecNum not a number", "PrintEGAISSubReport",
         Arr({Variant::Str(OLESTR("1")), Variant::Str(OLESTR("2")), Variant::Str(OLESTR("x")),
              Variant::Str(OLESTR("q")), Variant::Str(OLESTR("f"))}),
         1004},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PublicCall pc = Call(W(c.method), c.in);
        // Failures come back in the result code while the call itself returns S_OK, so the test
        // reads the code, not the HRESULT.
        ASSERT_EQ(pc.call.hr, S_OK);
        EXPECT_EQ(Code(pc), c.code);
        // Every 1004 carries the same fixed input-error text.
        if (c.code == 1004) {
            EXPECT_EQ(Text(pc), W("Ошибка входных параметров команды"));
        }
    }
}

// These positions are converted rather than checked by kind, so a conversion failure surfaces as
// an exception that the frame turns into 1001.
TEST_F(KindsTest, RequiredNumbersOfCopiesAndCorrectionsFailAsExceptionsWith1001) {
    struct Case {
        const char *what;
        const char *method;
        Variant in;
    };
    const Case cases[] = {
        {"copy: no InData", "PrintDocumentCopy", Variant()},
        {"copy: empty InData", "PrintDocumentCopy", VariantArray(ULONG{0}).ToVariant()},
        {"copy: number as words", "PrintDocumentCopy", Arr({Variant::Str(OLESTR("пять"))})},
        {"correction: two positions", "PrintCorrectionReceipt", Arr({Variant::Int(1), Variant::Int(2)})},
        {"correction: sum as words", "PrintCorrectionReceipt",
         Arr({Variant::Int(1), Variant::Str(OLESTR("много")), Variant::Int(0)})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PublicCall pc = Call(W(c.method), c.in);
        ASSERT_EQ(pc.call.hr, S_OK);
        // The exception's message is reported in place of the generic unknown-error text.
        EXPECT_EQ(Code(pc), 1001);
        EXPECT_FALSE(Text(pc).empty());
        EXPECT_NE(Text(pc), W("Неизвестная ошибка"));  // the error's own message
    }
    // A number written as text is converted.
    EXPECT_EQ(Code(Call(OLESTR("PrintDocumentCopy"), Arr({Variant::Str(OLESTR("12"))}))), 1003);
}

// TTestFR records the arguments that reach its operations in fields, which the checks read back.
TEST_F(InputsTest, CashierNamesAndDefaultsReachTheOperations) {
    ASSERT_TRUE(Succeeded(Call(OLESTR("PrintXReport"), Arr({Variant::Str(OLESTR("a")), Variant::Str(OLESTR("Иванов"))}))));
    EXPECT_EQ(fr->cashierName, W("Иванов"));
    // With a single position, the cashier name at position 1 is absent and arrives empty.
    ASSERT_TRUE(Succeeded(Call(OLESTR("PrintXReport"), Arr({Variant::Str(OLESTR("Иванов"))}))));
    EXPECT_EQ(fr->cashierName, W(""));  // position 0 is not read

    // A null cashier ID arrives as an empty string.
    ASSERT_TRUE(Succeeded(Call(OLESTR("OpenDay"), Arr({Variant::Null(), Variant::Str(OLESTR("Петров"))}))));
    EXPECT_EQ(fr->cashierID, W(""));
    EXPECT_EQ(fr->cashierName, W("Петров"));
    // InData that is not an array is accepted, and the name defaults to empty.
    ASSERT_TRUE(Succeeded(Call(OLESTR("OpenDay"), Variant::Str(OLESTR("not an array")))));
    EXPECT_EQ(fr->cashierName, W(""));
}

// With only the report type given, both dates compare equal to Now() and the three remaining
// integers arrive as 0.
TEST_F(InputsTest, ExtReportDefaultsToNowAndZeros) {
    ASSERT_TRUE(Succeeded(Call(OLESTR("PrintExtReport"), Arr({Variant::Int(7)}))));
    EXPECT_EQ(fr->ints[0], 7);
    EXPECT_DOUBLE_EQ(fr->dates[0], Now());
    EXPECT_DOUBLE_EQ(fr->dates[1], Now());
    EXPECT_EQ(fr->ints[1], 0);
    EXPECT_EQ(fr->ints[2], 0);
    EXPECT_EQ(fr->ints[3], 0);
    ASSERT_TRUE(Succeeded(Call(OLESTR("PrintExtReport"), Arr({Variant::Int(7), Variant::Date(40000), Variant::Date(40001),
                                                              Variant::Int(3), Variant::Int(9), Variant::Int(11)}))));
    EXPECT_DOUBLE_EQ(fr->dates[0], 40000);
    EXPECT_DOUBLE_EQ(fr->dates[1], 40001);
    EXPECT_EQ(fr->ints[1], 3);
    EXPECT_EQ(fr->ints[2], 9);
    EXPECT_EQ(fr->ints[3], 11);
}

// PrintText defaults NoCut to false and position 2 to 0.
TEST_F(InputsTest, TextAndTemplateFlagsDefault) {
    ASSERT_TRUE(Succeeded(Call(OLESTR("PrintText"), Arr({Variant::Str(OLESTR("строка"))}))));
    EXPECT_EQ(fr->text, W("строка"));
    EXPECT_FALSE(fr->noCut);
    EXPECT_EQ(fr->ints[0], 0);
    ASSERT_TRUE(Succeeded(Call(OLESTR("PrintText"), Arr({Variant::Str(OLESTR("x")), Variant::Bool(true), Variant::Int(1)}))));
    EXPECT_TRUE(fr->noCut);
    EXPECT_EQ(fr->ints[0], 1);

    // True at position 2 reaches the template operation as the ordinal -1. NoCut, at position 3,
    // is absent and stays false.
    ASSERT_TRUE(Succeeded(
        Call(OLESTR("PrintTemplateDocument"), Arr({Arr({Variant::Int(1)}), Variant::Int(4), Variant::Bool(true)}))));
    EXPECT_EQ(fr->ints[0], 4);
    EXPECT_EQ(fr->ints[1], -1);  // True as an ordinal
    EXPECT_FALSE(fr->noCut);
}

// The sum is scaled to four decimals with rounding: 1234.56789 becomes 12345679.
TEST_F(InputsTest, EncashPassesTypeAndSumAsCurrency) {
    ASSERT_TRUE(Succeeded(Call(OLESTR("Encash"), Arr({Variant::Int(1), Variant::Double(1234.56789)}))));
    EXPECT_EQ(fr->ints[0], 1);
    EXPECT_EQ(fr->sum.scaled, 12345679);
}

// Empty and null pass only akAny. Boolean and byte are ordinal and numeric, double and currency
// numeric only, and a date only akDate.
TEST(ArgumentCheck, KindsOfValues) {
    struct Case {
        Variant value;
        bool any, ordinal, numeric, string, array, date;
    };
    const Case cases[] = {
        {Variant(), true, false, false, false, false, false},
        {Variant::Null(), true, false, false, false, false, false},
        {Variant::Bool(true), true, true, true, false, false, false},
        {Variant::Byte(1), true, true, true, false, false, false},
        {Variant::Double(1), true, false, true, false, false, false},
        {Variant::Currency(1), true, false, true, false, false, false},
        {Variant::Date(1), true, false, false, false, false, true},
        {Variant::Str(OLESTR("")), true, false, false, true, false, false},
        {Arr({}), true, false, false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.vt());
        EXPECT_EQ(ValueIsOfKind(c.value, akAny), c.any);
        EXPECT_EQ(ValueIsOfKind(c.value, akOrdinal), c.ordinal);
        EXPECT_EQ(ValueIsOfKind(c.value, akNumeric), c.numeric);
        EXPECT_EQ(ValueIsOfKind(c.value, akString), c.string);
        EXPECT_EQ(ValueIsOfKind(c.value, akArray), c.array);
        EXPECT_EQ(ValueIsOfKind(c.value, akDate), c.date);
    }
}

}  // namespace
