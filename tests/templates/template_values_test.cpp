// Field values: conversion by Type, number formatting by the Format entries (EXPR, ND, NFD, NDS,
// NLZ and their Cyrillic twins), and date patterns with the Cyrillic letters.
#include <gtest/gtest.h>

#include "automation/variant.h"
#include "locale_guard.h"
#include "platform/clock.h"
#include "templates/date_format.h"
#include "templates/template_array.h"
#include "templates/template_values.h"

using namespace templates;

namespace {

std::string U8(const WideString &w) { return platform::WideToUtf8(w); }
WideString W(const std::string &s) { return platform::Utf8ToWide(s); }

std::string FormatNumber(double v, const std::string &format) {
    TTypedValue value;
    value.Kind = TTypedValue::tvNumber;
    value.Number = v;
    return U8(FormatParameterValue(value, ftNumber, W(format)));
}

struct NumberCase {
    double value;
    const char *format;
    const char *point;  // with "." as the system's decimal separator
    const char *comma;  // with ","
};

class NumberFormat : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormat, BothSeparators) {
    const NumberCase &c = GetParam();
    {
        test_support::LocaleGuard point(OLESTR('.'));
        EXPECT_EQ(FormatNumber(c.value, c.format), c.point);
    }
    test_support::LocaleGuard comma(OLESTR(','));
    EXPECT_EQ(FormatNumber(c.value, c.format), c.comma);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, NumberFormat,
    ::testing::Values(NumberCase{3.14159, "ND=8;NFD=2;NLZ=1", "00003.14", "00003,14"},
                      NumberCase{3.14159, "ND=8;NFD=2;NLZ=1;NDS=,", "00003,14", "00003,14"},
                      NumberCase{3.14159, "nd=8;nfd=2;nds=-", "    3-14", "    3-14"},
                      NumberCase{3.14159, "ЧЦ=6;ЧДЦ=1;ЧВН=;ЧРД=:", "0003:1", "0003:1"},
                      NumberCase{3.14159, "NFD=2;NDS=;ЧРД=:", "3.14", "3,14"},  // an empty NDS hides its twin
                      NumberCase{3.14159, "NFD=2;ЧРД=:", "3:14", "3:14"},        // the twin when NDS is absent
                      NumberCase{3.14159, "ND=x;ЧЦ=5;NFD=1", "  3.1", "  3,1"},  // twin when not an integer
                      NumberCase{5, "EXPR=V*2;NFD=0", "10", "10"},
                      NumberCase{5, "EXPR=V*2", "5", "5"},  // no width or decimals: the text before EXPR
                      NumberCase{2.5, "expr=v+v/2;ND=6;NFD=2", "  3.75", "  3,75"},
                      NumberCase{1.5, "EXPR=V*2;NFD=1", "3.0", "3,0"},  // the value's text uses the separator
                      NumberCase{5, "EXPR=V+;NFD=0", "Error", "Error"},
                      NumberCase{5, "EXPR= ;NFD=0", "5", "5"},
                      NumberCase{1234.5, "NFD=0", "1234", "1234"},  // printf rounds the exact half to even
                      NumberCase{-3.5, "ND=7;NFD=1;NLZ=1", "000-3.5", "000-3,5"},
                      NumberCase{7, "", "7", "7"}, NumberCase{0.1, "ND=3", "  0", "  0"}));

TEST(NumberFormat, HugeWidthAndDecimalsAreBounded) {
    test_support::LocaleGuard point(OLESTR('.'));
    const std::string text = FormatNumber(2, "ND=99999999;NFD=99999999");
    EXPECT_EQ(text.size(), 1024u + 2);  // "2." and 1024 decimals; the width is already exceeded
    EXPECT_EQ(text.substr(0, 4), "2.00");
}

TEST(ConvertByType, Table) {
    test_support::LocaleGuard point(OLESTR('.'));
    EXPECT_EQ(ConvertTextByType(OLESTR("3,5"), ftNumber).Number, 3.5);
    EXPECT_EQ(ConvertTextByType(OLESTR("abc"), ftNumber).Number, 0);
    EXPECT_EQ(ConvertByType(Variant::Int(7).get(), ftNumber).Number, 7);
    EXPECT_EQ(U8(TypedValueText(ConvertTextByType(OLESTR("12.50"), ftNumber))), "12.5");
    EXPECT_EQ(ConvertTextByType(OLESTR("x"), ftText2).Text, OLESTR("x"));
    EXPECT_EQ(ConvertByType(Variant::Int(42).get(), ftText).Text, OLESTR("42"));
    EXPECT_EQ(ConvertTextByType(OLESTR("01.02.2026"), ftDateTime).Kind, TTypedValue::tvText);
    EXPECT_EQ(ConvertByType(Variant::Double(46000).get(), ftDateTime).Kind, TTypedValue::tvDate);
    EXPECT_EQ(ConvertTextByType(OLESTR("x"), 4).Kind, TTypedValue::tvEmpty);
    EXPECT_EQ(TypedValueText(ConvertTextByType(OLESTR("x"), 5)), OLESTR(""));
    // Hexadecimal pairs, spaces ignored, a bad pair is code 0, an odd last digit dropped, bytes of
    // code page 1251.
    const WideString hex = ConvertTextByType(OLESTR("41 42 4g C0 3"), ftHexBytes).Text;
    EXPECT_EQ(hex, (WideString{OLESTR('A'), OLESTR('B'), 0, OLESTR('А')}));
    {
        test_support::LocaleGuard comma(OLESTR(','));
        EXPECT_EQ(ConvertTextByType(OLESTR("3.5"), ftNumber).Number, 3.5);
        EXPECT_EQ(U8(TypedValueText(ConvertTextByType(OLESTR("3.5"), ftNumber))), "3,5");
    }
    EXPECT_THROW(ValueText(Variant::Date(1e300).get()), ETemplateError);
}

double Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    platform::LocalTime t;
    t.year = y, t.month = mo, t.day = d, t.hour = h, t.minute = mi, t.second = s, t.millisecond = ms;
    return platform::LocalTimeToOleDate(t);
}

struct DateCase {
    const char *pattern;
    const char *expected;
};

class DatePattern : public ::testing::TestWithParam<DateCase> {};

TEST_P(DatePattern, Formats) {
    platform::LocaleFormat f;
    f.dateSeparator = OLESTR('-');
    f.timeSeparator = OLESTR('.');
    test_support::LocaleGuard locale(f);
    const double d = Date(2026, 3, 5, 9, 7, 4, 45);  // a Thursday
    EXPECT_EQ(U8(FormatDatePattern(LatinDatePattern(W(GetParam().pattern)), d)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, DatePattern,
    ::testing::Values(DateCase{"дд.ММ.гггг", "05.03.2026"}, DateCase{"dd.mm.yyyy hh:nn:ss", "05.03.2026 09.07.04"},
                      DateCase{"d/m/yy", "5-3-26"}, DateCase{"DD/MM/YYYY", "05-03-2026"},
                      DateCase{"h:mm", "9.07"}, DateCase{"hh:mmm", "09.мар"}, DateCase{"hh dd mm", "09 05 03"}, DateCase{"Ч:м:с", "9.7.4"},
                      DateCase{"чч:мм", "09.07"}, DateCase{"mmm mmmm", "мар Март"}, DateCase{"ddd dddd", "Чт четверг"},
                      DateCase{"z zzz", "45 045"}, DateCase{"'dd' \"mm\" q к", "dd mm q q"},
                      DateCase{"гг 'г.'", "26 y."} /* letters are replaced before quotes are seen */, DateCase{"ddddd", "05-03-2026"}, DateCase{"x, t", "x, t"}));

TEST(DatePattern, FieldFormatting) {
    test_support::LocaleGuard point(OLESTR('.'));
    TTypedValue v;
    v.Kind = TTypedValue::tvDate;
    v.Number = Date(2026, 12, 31, 23, 59);
    EXPECT_EQ(U8(FormatParameterValue(v, ftDateTime, OLESTR("DF=yyyy"))), "2026");
    EXPECT_EQ(U8(FormatParameterValue(v, ftDateTime, OLESTR("ДФ=дд"))), "31");
    // A Latin entry present but empty hides its twin: no pattern, the value's own text.
    EXPECT_EQ(U8(FormatParameterValue(v, ftDateTime, OLESTR("DF=;ДФ=дд"))), "31.12.2026 23:59:00");
    EXPECT_EQ(U8(FormatParameterValue(v, ftDateTime, OLESTR("X=1"))), "31.12.2026 23:59:00");
    v = ConvertTextByType(OLESTR("01.02.2026"), ftDateTime);  // a text is read in the date format
    EXPECT_EQ(U8(FormatParameterValue(v, ftDateTime, OLESTR("DF=mm/yyyy"))), "02.2026");
    v = ConvertTextByType(OLESTR("no date"), ftDateTime);  // the failure leaves the text empty
    EXPECT_EQ(U8(FormatParameterValue(v, ftDateTime, OLESTR("DF=yyyy"))), "");
    v.Kind = TTypedValue::tvDate;
    v.Number = 1e300;
    EXPECT_EQ(U8(FormatParameterValue(v, ftDateTime, OLESTR("DF=yyyy"))), "");
}

TEST(FormatEntries, FirstOfANameAndOnlyNameValuePairs) {
    const TFormatEntries e(OLESTR("A=1; b =2;a=3;NLZ;EXPR=MAX(V"));
    EXPECT_EQ(e.Find(OLESTR("a")), WideString(OLESTR("1")));
    EXPECT_EQ(e.Find(OLESTR("B")), WideString(OLESTR("2")));
    EXPECT_FALSE(e.Find(OLESTR("NLZ")).has_value());
    EXPECT_EQ(e.Find(OLESTR("expr")), WideString(OLESTR("MAX(V")));
}

}  // namespace
