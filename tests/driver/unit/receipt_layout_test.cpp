// The printed-line helpers and the tax tables of receipts: cases as tables.
#include <gtest/gtest.h>

#include "driver/receipt_layout.h"
#include "driver/receipt_tax.h"
#include "platform/locale.h"
#include "locale_guard.h"

namespace {

using namespace receipt_layout;

WideString W(const char *utf8) { return platform::Utf8ToWide(utf8); }

TEST(ReceiptLayout, TwoColumnsRightAlignedAndCentred) {
    struct Case {
        WideString got;
        const char *want;
    };
    const Case cases[] = {
        {TwoColumns(W("ИТОГ"), W("=12.00"), 12), "ИТОГ  =12.00"},
        {TwoColumns(W("ОЧЕНЬДЛИННОЕ"), W("=1.00"), 10), "ОЧЕНЬ=1.00"},  // a long left part touches the right
        {TwoColumns(W("L"), W("0123456789AB"), 10), "0123456789"},     // a right part as wide as the row
        {RightAligned(W("1.000 * 5.00 =5.00"), 20), "  1.000 * 5.00 =5.00"},
        {Centred(W("  ABC\t"), 8), "  ABC   "},                      // trimmed, odd space to the right
        {Centred(W("ABCDEFG"), 8), "ABCDEFG "},                       // one shorter: one trailing space
        {Centred(W("ABCDEFGHIJ"), 8), "BCDEFGHI"},                    // two longer: one lost at each end
        {Centred(W("ABCDEFGHIJK"), 8), "BCDEFGHI"},                   // three longer: the odd one from the right
        {Separator(5), "====="},
        {UpperCase(W("Магазин ёлка №1 abc")), "МАГАЗИН ЁЛКА №1 ABC"},
        {FourDigits(7), "0007"},
        {FourDigits(123456), "123456"},
        {ReceiptDateText(platform::LocalTimeToOleDate({2018, 12, 31, 23, 59, 0, 0})), "31-12-18 23:59"},
    };
    for (const Case &c : cases) EXPECT_EQ(c.got, W(c.want)) << c.want;
}

TEST(ReceiptLayout, AmountsUseTheLocalesSeparator) {
    test_support::LocaleGuard comma(OLESTR(','));
    EXPECT_EQ(Amount(Currency::FromScaled(-50000)), W("-5,00"));
    EXPECT_EQ(Amount(Currency::FromScaled(12345)), W("1,23"));
    EXPECT_EQ(Amount(Currency::FromScaled(12350)), W("1,24"));
    EXPECT_EQ(Amount(2.5 * 3), W("7,50"));
    EXPECT_EQ(QuantityText(1.5), W("1,500"));
}

TEST(ReceiptTax, HostCodeAndRegistrarNumberUnderBothFfdVersions) {
    struct Case {
        std::int32_t taxCode, tax, defTax;
        std::uint8_t ffd;
        std::uint8_t number;
        const char *name;
    };
    const Case cases[] = {
        {7, 2, 1, 2, 2, "НДС 10%"},      // TaxCode outside 1..6: Tax
        {0, -1, 4, 2, 4, "НДС 10/110"},  // neither: DefTaxCode
        {1, 3, 1, 1, 3, "НДС 18%"},      // FFD below 2 maps 1 to 3
        {1, 3, 1, 2, 1, "НДС 18%"},
        {5, -1, 1, 2, 5, ""},            // number 5 under FFD 2 has no name
        {6, -1, 1, 1, 4, ""},
        {3, -1, 1, 1, 6, "НДС 18/118"},
        {0, 0, 9, 2, 0, ""},             // DefTaxCode outside 1..6: no registrar number
    };
    for (const Case &c : cases) {
        const std::int32_t host = receipt_tax::HostTaxCode(c.taxCode, c.tax, c.defTax);
        const std::uint8_t number = receipt_tax::RegistrarTaxNumber(host, c.ffd);
        EXPECT_EQ(number, c.number) << c.taxCode << " " << c.tax;
        EXPECT_EQ(receipt_tax::TaxName(number, c.ffd), W(c.name)) << c.taxCode << " " << c.tax;
    }
}

}  // namespace
