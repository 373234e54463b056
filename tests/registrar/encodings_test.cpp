// The registrar's byte encodings: packed BCD both ways, hexadecimal text, little-endian tags,
// money and quantities rounded half to even from the exact currency (never through double),
// the net unit price, and the three character-set conversions with their special characters.
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "registrar/uCommonUtils.h"
#include "registrar_fake/scripted_device.h"

using namespace registrar;
using registrar_fake::HexBytes;
using registrar_fake::ToHex;

namespace {

// Scaled value with four decimals, so C(1234500) is 123.45.
Currency C(std::int64_t scaled) { return Currency::FromScaled(scaled); }

TEST(Bcd, FromDigitsPadsLeftAndKeepsTheLeftmostDigits) {
    // An odd digit count is padded on the left with a zero nibble, and surplus digits are dropped
    // from the right, so nine digits in four bytes keep 12345678.
    EXPECT_EQ(ToHex(BcdFromDigits("1234", 4)), "00 00 12 34");
    EXPECT_EQ(ToHex(BcdFromDigits("12345", 4)), "00 01 23 45");
    EXPECT_EQ(ToHex(BcdFromDigits("123456789", 4)), "12 34 56 78");
    EXPECT_EQ(ToHex(BcdFromDigits("", 2)), "00 00");
    // A hexadecimal field read back as text is written back unchanged.
    EXPECT_EQ(ToHex(BcdFromDigits("ab0F", 2)), "AB 0F");
}

TEST(Bcd, FromIntegerUsesTheDecimalText) {
    // The integer is written out in decimal and packed like a digit string; 9999999999 has ten
    // digits and exactly fills five bytes.
    EXPECT_EQ(ToHex(BcdFromInt(1234, 2)), "12 34");
    EXPECT_EQ(ToHex(BcdFromInt(7, 1)), "07");
    EXPECT_EQ(ToHex(BcdFromInt(9999999999LL, 5)), "99 99 99 99 99");
    EXPECT_EQ(ToHex(BcdFromInt(0, 3)), "00 00 00");
}

TEST(Bcd, ToIntegerKeepsTheWholeFieldAndRejectsNonDigits) {
    // A nibble above 9, as in 1A, makes the whole result 0. So does an empty field, or one whose
    // 20 digits exceed int64.
    EXPECT_EQ(BcdToInt(HexBytes("12 34 56 78 90")), 1234567890);  // ten digits of a 5-byte sum
    EXPECT_EQ(BcdToInt(HexBytes("99 99 99 99 99 99 99")), 99999999999999LL);
    EXPECT_EQ(BcdToInt(HexBytes("00 1A")), 0);
    EXPECT_EQ(BcdToInt(""), 0);
    EXPECT_EQ(BcdToInt(std::string(10, '\x99')), 0);  // 20 digits do not fit 64 bits
    EXPECT_EQ(BcdByte(0x59), 59);
    EXPECT_EQ(BcdByte(0x5A), 0);
}

TEST(Bytes, HexTextAndLittleEndian) {
    EXPECT_EQ(HexText(HexBytes("01 AB FF 00")), "01ABFF00");
    // 1055 is 0x041F, so its low byte 1F goes first. 1008 is 0x03F0, the tag bytes F0 03 that
    // SetCustomerAddress sends.
    EXPECT_EQ(ToHex(LittleEndian16(1055)), "1F 04");
    EXPECT_EQ(ToHex(LittleEndian16(1008)), "F0 03");
}

// Scaled input with four decimals, with its expected results in hundredths (divided by 100) and in
// thousandths (divided by 10).
struct RoundCase {
    std::int64_t scaled;
    std::int64_t hundredths;
    std::int64_t thousandths;
};

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    const RoundCase cases[] = {
        {123450, 1234, 12345},  // 12.345 -> 1234.5 -> 1234
        {123350, 1234, 12335},  // 12.335 -> 1233.5 -> 1234
        {123451, 1235, 12345},  // just above the half
        {-123450, -1234, -12345},
        {50, 0, 5},   // 0.005 -> 0.5 -> 0
        {150, 2, 15},  // 0.015 -> 1.5 -> 2
        {15, 0, 2},    // 0.0015 -> 1.5 thousandths -> 2
        {25, 0, 2},    // 0.0025 -> 2.5 thousandths -> 2
        {std::numeric_limits<std::int64_t>::max(), 92233720368547758LL, 922337203685477581LL},
    };
    for (const RoundCase &c : cases) {
        // The largest int64 divided by 100 ends in .07 and rounds down; divided by 10 it ends in
        // .7 and rounds up. Neither overflows.
        SCOPED_TRACE(c.scaled);
        EXPECT_EQ(MoneyHundredths(C(c.scaled)), c.hundredths);
        EXPECT_EQ(QuantityThousandths(C(c.scaled)), c.thousandths);
    }
    // Dividing the smallest int64 by 100 gives -92233720368547758.08, which rounds to the nearer
    // whole number.
    EXPECT_EQ(DivideRoundHalfEven(std::numeric_limits<std::int64_t>::min(), 100), -92233720368547758LL);
}

TEST(Rounding, MoneyThatDoesNotFitItsFieldIsRefused) {
    // 9 999 999 999.99 is the largest sum of six bytes; one cent more needs 13 digits.
    EXPECT_EQ(MoneyBcd(C(99999999999900LL), 6).value_or("none"), HexBytes("99 99 99 99 99 99"));
    EXPECT_FALSE(MoneyBcd(C(99999999999900LL + 100), 6));
    // A negative sum is refused too. Quantities use thousandths, so 1.5 is 1500, which is 00 00 00
    // 15 00 in five bytes.
    EXPECT_FALSE(MoneyBcd(C(-100), 5));
    EXPECT_EQ(QuantityBcd(C(15000), 5).value_or("none"), HexBytes("00 00 00 15 00"));
    EXPECT_FALSE(QuantityBcd(C(1000000000000LL), 5));  // 100 000 000.000 needs 12 digits
    EXPECT_EQ(MoneyFromBcd(HexBytes("00 00 01 23 45")), C(1234500));
    // The smallest int64 has no positive counterpart, so its absolute value is clamped to the
    // largest.
    EXPECT_EQ(AbsCurrency(C(std::numeric_limits<std::int64_t>::min())), C(std::numeric_limits<std::int64_t>::max()));
}

struct NetCase {
    // Price, discount, quantity and the expected net unit price, all scaled to four decimals.
    std::int64_t price, discount, quantity, net;
};

TEST(Rounding, NetUnitPriceIsRoundedToFourDecimalsFromTheExactQuotient) {
    const NetCase cases[] = {
        {1000000, 100000, 30000, 966667},  // 100 - 10/3 = 96.66666.. -> 96.6667
        {1000000, -100000, 30000, 1033333},
        {10000, 1, 20000, 10000},           // 1 - 0.00005 = 0.99995 -> half to even 1.0000
        {10001, 1, 20000, 10000},           // 1.0001 - 0.00005 = 1.00005 -> 1.0000
        {150, 1, 20000000, 150},            // 0.0150 - 0.00000005 -> 0.0150
        {1000000, 100000, 0, 900000},       // quantity 0: price - discount
        {1000000, 100000, -30000, 1033333},  // a negative quantity turns the discount's sign
    };
    for (const NetCase &c : cases) {
        SCOPED_TRACE(c.price);
        // An empty optional would mean the value was refused, as the overflow case below expects.
        // None of these ordinary inputs may be refused.
        std::optional<Currency> net = NetUnitPrice(C(c.price), C(c.discount), C(c.quantity));
        ASSERT_TRUE(net);
        EXPECT_EQ(net->scaled, c.net);
    }
    // The four-decimal step decides the cent: 0.01499995 -> 0.0150 -> 1.5 cents -> 2 cents.
    EXPECT_EQ(MoneyHundredths(NetUnitPrice(C(150), C(1), C(20000000)).value_or(C(0))), 2);
    // A discount over a tiny quantity that leaves 64 bits is refused, not wrapped.
    EXPECT_FALSE(NetUnitPrice(C(0), C(std::numeric_limits<std::int64_t>::max()), C(1)));
}

TEST(Dates, ValidityAndBcdBytes) {
    // 2024 is a leap year and 2023 is not; month 13, day 0 and hour 24 are out of range.
    EXPECT_TRUE(IsValidDate(2024, 2, 29));
    EXPECT_FALSE(IsValidDate(2023, 2, 29));
    EXPECT_FALSE(IsValidDate(2024, 13, 1));
    EXPECT_FALSE(IsValidDate(2024, 1, 0));
    EXPECT_TRUE(IsValidTime(23, 59, 59));
    EXPECT_FALSE(IsValidTime(24, 0, 0));
    EXPECT_EQ(BcdOf(51), '\x51');
    // Only the last two digits of a year are packed, so 2051 gives 0x51, the byte SetDateTime
    // sends.
    EXPECT_EQ(BcdOf(2051 % 100), '\x51');
    // A round trip through the OLE date keeps the calendar and clock fields.
    const DateParts p = DecodeOleDateTime(EncodeOleDateTime(DateParts{2018, 3, 5, 14, 30, 0}));
    EXPECT_EQ(p.year, 2018);
    EXPECT_EQ(p.day, 5);
    EXPECT_EQ(p.minute, 30);
}

TEST(Text, ToRegistrarMapsTheSpecialCharactersAndKeepsTheLength) {
    struct {
        unsigned char ansi, registrar;
    } const cases[] = {
        {'$', 0xFC}, {0x88, 0xF2}, {0x97, 0xFA}, {0xA8, 0xF0}, {0xB8, 0xF1}, {0xB9, 0x24}, {0xBB, 0x09},
        {'A', 'A'},  {0xC0, 0x80}, {0xDF, 0x9F}, {0xE0, 0xA0}, {0xFF, 0xEF}, {0x00, 0x00},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ansi));
        // Each byte maps to exactly one byte. This is checked here case by case, and below by the
        // length of all 256 values.
        EXPECT_EQ(TextToRegistrar(std::string(1, static_cast<char>(c.ansi))), std::string(1, static_cast<char>(c.registrar)));
    }
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(TextToRegistrar(all).size(), 256u);
}

TEST(Text, SettingsTableBytesToAnsi) {
    struct {
        unsigned char table, ansi;
    } const cases[] = {
        {0x00, 0xC0}, {0x1F, 0xDF}, {0x20, ' '},  {0x23, '#'},  {0x24, 0xB9}, {0x25, '%'},  {0x7E, '~'},
        {0x7F, ' '},  {0x80, 0xE0}, {0x9F, 0xFF}, {0xA0, '$'},  {0xA1, 0x88}, {0xA2, 0x97}, {0xA3, ' '},
        {0xEF, ' '},  {0xF0, 0xA8}, {0xF1, 0xB8}, {0xF2, ' '},  {0xFD, ' '},  {0xFE, 0xBB}, {0xFF, 0x00},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.table));
        // Bytes with no counterpart in the table, such as 0x7F, 0xA3, 0xEF, 0xF2 and 0xFD, come
        // out as spaces.
        EXPECT_EQ(TableTextToAnsi(std::string(1, static_cast<char>(c.table))), std::string(1, static_cast<char>(c.ansi)));
    }
}

TEST(Text, OemToAnsiAndTrim) {
    // Code page 866 letters move to their 1251 places, and a character 1251 cannot show becomes a
    // question mark.
    EXPECT_EQ(ToHex(OemToAnsi(HexBytes("80 9F A0 EF F0 F1 FC 41"))), "C0 DF E0 FF A8 B8 B9 41");
    EXPECT_EQ(OemToAnsi(HexBytes("B0")), "?");  // a box-drawing character has no place in 1251
    // Controls and blanks are cut only at the ends, so the inner space of "ab c" stays, and an
    // all-blank string becomes empty.
    EXPECT_EQ(TrimControls(std::string("\x01 ab c\t\r\n ", 10)), "ab c");
    EXPECT_EQ(TrimControls("   "), "");
}

}  // namespace
