// Result texts, error output, log text of values, element readers, typed defaults and the
// setting-value texts.
#include <gtest/gtest.h>

#include <utility>

#include "automation/array_readers.h"
#include "automation/device_info.h"
#include "automation/errors.h"
#include "automation/log_text.h"
#include "automation/result_codes.h"
#include "automation/value_texts.h"
#include "automation/variant_convert.h"
#include "platform/locale.h"
#include "locale_guard.h"

namespace {

// The locale of one test: comma decimal separator, day.month.year.
struct RussianLocale : test_support::LocaleGuard {
    // Comma as decimal separator, so the number texts below expect "1,5", not "1.5".
    RussianLocale() : LocaleGuard(OLESTR(',')) {}
};

TEST(ResultText, TableAndFallbacks) {
    // Size of the common result table.
    EXPECT_EQ(CommonResultCount(), 82u);
    EXPECT_EQ(GetResultText(3016), WideString(OLESTR("Неизвестная ошибка")));
    // The third argument replaces the fallback text that an unknown code would otherwise get.
    EXPECT_EQ(GetResultText(3016, OLESTR(""), OLESTR("своя")), WideString(OLESTR("своя")));
    // A description given for code 0 wins over its table text.
    EXPECT_EQ(GetResultText(0, OLESTR("описание")), WideString(OLESTR("описание")));
    EXPECT_EQ(GetResultText(0), WideString(OLESTR("Нет ошибок")));
    EXPECT_EQ(GetResultText(99115),
              WideString(OLESTR("Специфичная для данного класса устройств ошибка. Расширенная информация в "
                                "дополнительном описании ошибки")));
    // Two different codes that share one text, while the next check shows that other codes have
    // different texts.
    EXPECT_EQ(GetResultText(2001), GetResultText(8001));
    EXPECT_NE(GetResultText(3006), GetResultText(3017));
}

TEST(ErrorOutput, CodeAndTextWithLowerBoundZero) {
    Variant out = MakeErrorOutput(1003);
    SAFEARRAY *psa = out.Array();
    ASSERT_NE(psa, nullptr);
    ArrayView view(psa);
    EXPECT_EQ(view.Dims(), 1u);
    // Zero-based array of two: element 0 holds the code as VT_I4, element 1 the text as VT_BSTR.
    EXPECT_EQ(view.Lower(), 0);
    EXPECT_EQ(view.Upper(), 1);
    EXPECT_EQ(view.Get(0).vt(), VT_I4);
    EXPECT_EQ(view.Get(1).vt(), VT_BSTR);
    EXPECT_EQ(VarToStr(view.Get(1)), WideString(OLESTR("Команда не поддерживается устройством")));
}

TEST(LogText, ScalarsByType) {
    RussianLocale ru;
    struct Case {
        Variant value;
        const OLECHAR *text;
    };
    const Case cases[] = {
        {Variant(), OLESTR("EMPTY")},
        {Variant::Null(), OLESTR("NULL")},
        {Variant::I2(-3), OLESTR("-3")},
        {Variant::Int(120), OLESTR("120")},
        {Variant::Double(1.5), OLESTR("1,5")},
        {Variant::Double(0.1), OLESTR("0,1")},
        {Variant::Single(0.1f), OLESTR("0,1")},  // the single's own shortest form, not its double's digits
        {Variant::Single(-16777216.0f), OLESTR("-16777216")},
        {Variant::Currency(123400), OLESTR("12,34")},
        {Variant::Str(OLESTR("a\r\nb")), OLESTR("'a\\nb'")},
        {Variant::Bool(true), OLESTR("True")},
        {Variant::Bool(false), OLESTR("False")},
        {Variant::Byte(120), OLESTR("x")},
        {Variant::Date(46369.5), OLESTR("13.12.2026 12:00:00")},
    };
    for (const Case &c : cases) EXPECT_EQ(VariantToLogText(c.value), WideString(c.text));
}

TEST(LogText, ArraysOfAnyDimensionAndNesting) {
    Variant one = VariantArray::Of({Variant::Int(1), Variant::Str(OLESTR("a")), Variant::Bool(true)}).ToVariant();
    // Every array is wrapped in "[(" and ")]", with elements separated by "; ".
    EXPECT_EQ(ArrayToLogText(one), WideString(OLESTR("[(1; 'a'; True)]")));

    VariantArray two = VariantArray::Table(2, 2);
    two.Put(0, 0, Variant::Str(OLESTR("c0r0")));
    two.Put(1, 0, Variant::Str(OLESTR("c1r0")));
    two.Put(0, 1, Variant::Str(OLESTR("c0r1")));
    two.Put(1, 1, Variant::Str(OLESTR("c1r1")));
    // Table(2, 2) with Put(column, row): each row is written in its own parentheses, columns in
    // order.
    EXPECT_EQ(ArrayToLogText(two.ToVariant()), WideString(OLESTR("[(('c0r0'; 'c1r0')('c0r1'; 'c1r1'))]")));

    Variant nested = VariantArray::Of({one, Variant::Int(2)}).ToVariant();
    EXPECT_EQ(ArrayToLogText(nested), WideString(OLESTR("[([(1; 'a'; True)]; 2)]")));
    EXPECT_EQ(ArrayToLogText(Variant::Int(5)), WideString(OLESTR("5")));

    // No element, however many indices its other dimensions have.
    for (SAFEARRAYBOUND empty : {SAFEARRAYBOUND{0, 0}, SAFEARRAYBOUND{0, 0x7FFFFFFF}}) {
        // Two dimensions whose product is zero, even when the other dimension is very long.
        SAFEARRAYBOUND eb[2] = {empty, {0x7FFFFFFF, 1}};
        EXPECT_EQ(ArrayToLogText(Variant::TakeArray(SafeArrayCreate(VT_VARIANT, 2, eb))), WideString(OLESTR("[()]")));
    }
    EXPECT_EQ(ArrayToLogText(Variant::TakeArray(SafeArrayCreateVector(VT_VARIANT, 0, 0))), WideString(OLESTR("[()]")));
    // An empty dimension starting at the smallest index: its upper bound wraps round to the largest.
    for (bool emptyFirst : {true, false}) {
        SAFEARRAYBOUND eb[2] = {{0, static_cast<LONG>(0x80000000u)}, {1, 0}};
        // The swap covers the wrapping dimension in both positions.
        if (!emptyFirst) std::swap(eb[0], eb[1]);
        EXPECT_EQ(ArrayToLogText(Variant::TakeArray(SafeArrayCreate(VT_VARIANT, 2, eb))), WideString(OLESTR("[()]")));
    }

    // A 1 x 2 x 2 array, 4 variant elements created as VT_EMPTY; each dimension adds one level of
    // parentheses.
    SAFEARRAYBOUND b[3] = {{1, 0}, {2, 0}, {2, 0}};
    SAFEARRAY *three = SafeArrayCreate(VT_VARIANT, 3, b);
    EXPECT_EQ(ArrayToLogText(Variant::TakeArray(three)),
              WideString(OLESTR("[(((EMPTY)(EMPTY))((EMPTY)(EMPTY)))]")));
}

// The call log writes whatever array a host passes: an element the text form cannot read is
// written empty, never an exception that would fail the call being logged.
TEST(LogText, ArraysOfEveryElementTypeAreWrittenWithoutThrowing) {
    for (VARTYPE vt : {VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BSTR, VT_DISPATCH, VT_ERROR, VT_BOOL, VT_VARIANT,
                       VT_UNKNOWN, VT_DECIMAL, VT_I1, VT_UI1, VT_UI2, VT_UI4, VT_I8, VT_UI8, VT_INT, VT_UINT}) {
        SAFEARRAY *psa = SafeArrayCreateVector(vt, 0, 2);
        // Skips element types for which SafeArrayCreateVector returns null.
        if (!psa) continue;  // a type this system's arrays do not hold
        const Variant v = Variant::TakeArray(psa);
        WideString text;
        EXPECT_NO_THROW(text = ArrayToLogText(v)) << "element type " << vt;
        EXPECT_EQ(text.substr(0, 2), WideString(OLESTR("[("))) << "element type " << vt;
    }
}

TEST(ArrayReaders, DefaultsForAbsentEmptyAndNull) {
    Variant arr =
        VariantArray::Of({Variant::Str(OLESTR("12")), Variant::Null(), Variant::Str(OLESTR("x"))}).ToVariant();
    // A string element is parsed: "12" gives 12.
    EXPECT_EQ(ArrayGetInt(arr, 0, -1), 12);
    EXPECT_EQ(ArrayGetStr(arr, 5, OLESTR("def")), WideString(OLESTR("def")));
    // Index 5 is past the end, and index 1 is Null; both give the default.
    EXPECT_EQ(ArrayGetStr(arr, 1, OLESTR("def")), WideString(OLESTR("def")));
    EXPECT_FALSE(ArrayHasElement(Variant(), 0));
    EXPECT_FALSE(ArrayHasElement(Variant::Int(3), 0));
    // A present element that cannot be converted throws instead of giving the default.
    EXPECT_THROW(ArrayGetInt(arr, 2, 0), EConvertError);
    // A negative index throws, while an index past the upper bound only gives the default.
    EXPECT_THROW(ArrayHasElement(arr, -1), EVariantError);

    VariantArray table = VariantArray::Table(2, 3);
    table.Put(1, 2, Variant::Int(8));
    Variant t = table.ToVariant();
    EXPECT_EQ(ArrayGetInt2(t, 1, 2, -1), 8);
    // (0, 2) was never set, so its empty element gives the default; (2, 0) lies outside the table.
    EXPECT_EQ(ArrayGetInt2(t, 0, 2, -1), -1);
    EXPECT_EQ(ArrayGetInt2(t, 2, 0, -1), -1);
}

TEST(TypedDefault, AcceptsOnlyItsKindAndNeverParsesText) {
    struct Case {
        Variant value;
        int code;
        Variant def;
        Variant expected;
    };
    const Case cases[] = {
        {Variant::Int(1), tdBoolean, Variant::Bool(false), Variant::Bool(false)},
        {Variant::Bool(true), tdBoolean, Variant::Bool(false), Variant::Bool(true)},
        {Variant::Str(OLESTR("5")), tdInteger, Variant::Int(-1), Variant::Int(-1)},
        {Variant::Byte(5), tdInteger, Variant::Int(-1), Variant::Int(5)},
        {Variant::Double(2.5), tdInteger, Variant::Int(-1), Variant::Int(-1)},
        {Variant::Int(3), tdDouble, Variant::Double(0), Variant::Double(3)},
        {Variant::Double(1.23456), tdCurrency, Variant::Int(0), Variant::Currency(12346)},
        {Variant::Str(OLESTR("2026-01-01")), tdDate, Variant::Date(1.0), Variant::Date(1.0)},
        {Variant::Null(), tdString, Variant::Str(OLESTR("d")), Variant::Str(OLESTR("d"))},
        {Variant::Int(7), tdString, Variant::Str(OLESTR("d")), Variant::Str(OLESTR("d"))},
    };
    for (const Case &c : cases) {
        Variant got = VarToTypedDefault(c.value, c.code, c.def);
        // Checked by type and by log text.
        EXPECT_EQ(got.vt(), c.expected.vt()) << c.code;
        EXPECT_EQ(VariantToLogText(got), VariantToLogText(c.expected)) << c.code;
    }
}

TEST(SettingValueText, ByType) {
    RussianLocale ru;
    EXPECT_TRUE(VarToBool(SettingValueFromText(dtBoolean, OLESTR("TRUE"))));
    // Only the word true counts, in any case; "1" gives False.
    EXPECT_FALSE(VarToBool(SettingValueFromText(dtBoolean, OLESTR("1"))));
    Variant n = SettingValueFromText(dtNumber, OLESTR("1,5"));
    EXPECT_EQ(n.vt(), VT_R8);
    EXPECT_DOUBLE_EQ(VarToDouble(n), 1.5);
    // Unreadable number text gives 0.
    EXPECT_DOUBLE_EQ(VarToDouble(SettingValueFromText(dtNumber, OLESTR("abc"))), 0.0);
    EXPECT_EQ(SettingValueFromText(dtDateTime, OLESTR("13.12.2026")).vt(), VT_DATE);
    // Date text that does not parse is kept as a string.
    EXPECT_EQ(SettingValueFromText(dtDateTime, OLESTR("не дата")).vt(), VT_BSTR);
    // An unknown data type code gives this fixed text, whatever the input.
    EXPECT_EQ(VarToStr(SettingValueFromText(9, OLESTR("x"))), WideString(OLESTR("strValue")));
}

TEST(DisplayTexts, DeviceTypesDataTypesVersionAndContacts) {
    EXPECT_EQ(DeviceTypeDisplayName(OLESTR("FiscalPrinter")), WideString(OLESTR("Фискальный регистратор")));
    // The device type name is matched with case; an unknown name comes back unchanged.
    EXPECT_EQ(DeviceTypeDisplayName(OLESTR("fiscalprinter")), WideString(OLESTR("fiscalprinter")));
    EXPECT_EQ(DataTypeName(dtDateTime), WideString(OLESTR("Date")));
    EXPECT_EQ(DataTypeName(7), WideString());
    TDeviceInfoStruct info;
    info.MajorVersion = 1;
    info.MinorVersion = 2;
    info.BuildVersion = 4;
    info.CI_email = OLESTR("a@b");
    EXPECT_EQ(VersionText(info), WideString(OLESTR("1.2.4")));
    // All four contact lines are written, label then tab, even when their value is empty.
    EXPECT_EQ(ContactsText(info), WideString(OLESTR("E-mail:\ta@b\r\nWeb:\t\r\nТел:\t\r\nАдрес:\t\r\n")));
}

TEST(UsualConversions, NumbersTextsAndBooleans) {
    RussianLocale ru;
    EXPECT_EQ(VarToInt(Variant::Str(OLESTR("12"))), 12);
    EXPECT_EQ(VarToInt(Variant::Double(2.5)), 2);  // half to even
    EXPECT_EQ(VarToInt(Variant::Double(3.5)), 4);
    // True converts to -1, the automation VARIANT_TRUE value.
    EXPECT_EQ(VarToInt(Variant::Bool(true)), -1);
    EXPECT_EQ(VarToCurr(Variant::Str(OLESTR("12,3456"))).scaled, 123456);
    EXPECT_EQ(VarToCurr(Variant::Double(1.23456)).scaled, 12346);
    // 15 significant digits.
    EXPECT_EQ(VarToStr(Variant::Double(1.0 / 3)), WideString(OLESTR("0,333333333333333")));
    // Exponent form with no plus sign and no padded digits.
    EXPECT_EQ(VarToStr(Variant::Double(1e20)), WideString(OLESTR("1E20")));
    EXPECT_EQ(VarToStr(Variant::Double(-2.5e-5)), WideString(OLESTR("-2,5E-5")));
    EXPECT_EQ(VariantToLogText(Variant::Double(1e-7)), WideString(OLESTR("1E-7")));
    EXPECT_TRUE(VarToBool(Variant::Str(OLESTR("true"))));
    EXPECT_THROW(VarToInt(Variant::Str(OLESTR("12.5"))), EConvertError);  // the locale's separator only
    EXPECT_THROW(VarToInt(Variant::Null()), EVariantError);
    Variant huge;
    huge.get().vt = VT_I8;
    huge.get().llVal = std::int64_t{1} << 62;
    EXPECT_THROW(VarToCurr(huge), EVariantError);  // would overflow when scaled by 10000
    huge.get().llVal = 922337203685477;             // the largest whole amount a currency holds
    // 922337203685477 * 10000 = 9223372036854770000, still under the Int64 maximum of
    // 9223372036854775807.
    EXPECT_EQ(VarToCurr(huge).scaled, 9223372036854770000);
    // Empty converts to 0, while Null throws.
    EXPECT_EQ(VarToInt(Variant()), 0);
}

}  // namespace
