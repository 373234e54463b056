// Settings-table fields and helpers (the registrar's table text, short answers, cutting and
// padding to the field lengths, the order of the two-field helpers) and the fiscal requisites
// read in blocks and written without examining the answer.
#include <string>

#include <gtest/gtest.h>

#include "registrar_fake/scripted_device.h"

using registrar_fake::TScriptedDevice;

namespace {

// The field data starts after the two status bytes 55 00, and each data byte goes through the
// settings-table character mapping, so the four bytes 00 1F 24 A0 become four characters.
TEST(Fields, StrDecodesTheRegistrarsTableText) {
    TScriptedDevice d;
    std::string v;
    d.Answer("55 00 00 1F 24 A0");
    ASSERT_EQ(d.GetFieldAsStr(6, 1, 1, v), 0);
    EXPECT_EQ(v, "\xC0\xDF\xB9$");  // А, Я, №, $ in code page 1251
}

TEST(Fields, TwoByteAnswerGivesEmptyTextButTooShortForTheOthers) {
    TScriptedDevice d;
    // Non-empty starting values show that the two text reads replace their output with empty text
    // rather than leaving it as it was.
    std::string s = "x", h = "x";
    std::uint8_t b = 9;
    std::string_view bin = "x";
    Currency c;
    // The fifth answer gives the currency read one data byte, 12, and it still fails with 1014,
    // because the currency field takes two bytes.
    d.Answer("55 00").Answer("55 00").Answer("55 00").Answer("55 00").Answer("55 00 12");
    EXPECT_EQ(d.GetFieldAsStr(6, 1, 1, s), 0);
    EXPECT_EQ(d.GetFieldAsHex(3, 1, 1, h), 0);
    EXPECT_EQ(d.GetFieldAsByte(2, 1, 1, b), 1014);
    EXPECT_EQ(d.GetFieldAsBIN(2, 1, 1, bin), 1014);
    EXPECT_EQ(d.GetFieldAsCurrency(2, 1, 1, c), 1014);
    EXPECT_EQ(s, "");
    EXPECT_EQ(h, "");
}

TEST(Fields, HexBinAndCurrencyReads) {
    TScriptedDevice d;
    std::string h;
    d.Answer("55 00 01 AB");
    // Each data byte becomes two uppercase hexadecimal digits, so 01 AB reads as 01AB.
    ASSERT_EQ(d.GetFieldAsHex(3, 1, 1, h), 0);
    EXPECT_EQ(h, "01AB");
    std::string_view bin;
    d.Answer("55 00 C0 A8 01 01");
    ASSERT_EQ(d.GetFieldAsBIN(2, 1, 20, bin), 0);
    EXPECT_EQ(registrar_fake::ToHex(bin), "55 00 C0 A8 01 01");  // field bytes from byte 2
    Currency c;
    d.Answer("55 00 12 34");
    // The bytes 12 34 are BCD hundredths: 1234 hundredths is 12.34, which is 123400 on the
    // four-decimal Currency scale.
    ASSERT_EQ(d.GetFieldAsCurrency(2, 1, 11, c), 0);
    EXPECT_EQ(c, Currency::FromScaled(123400));
    // A refusal maps to 3501 plus the refusal byte: 0x93 is 147, so the result is 3648; 0x8C
    // giving 3641 below follows the same rule.
    d.Refuse(0x93);
    EXPECT_EQ(d.GetFieldAsHex(2, 1, 99, h), 3648);
}

TEST(Fields, CurrencyThatDoesNotFitTwoBytesIsNotWritten) {
    TScriptedDevice d;
    // 100.00 is 10000 hundredths, which is five digits, while two BCD bytes hold at most 99.99, so
    // the call returns 1004 before sending anything.
    EXPECT_EQ(d.SetFieldAsCurrency(2, 1, 11, Currency::FromScaled(1000000)), 1004);  // 100.00
    EXPECT_TRUE(d.Commands().empty());
}

TEST(Helpers, CommonBoolIsTrueForAnyNonZeroByte) {
    TScriptedDevice d;
    bool v = false;
    d.Answer("55 00 02");
    ASSERT_EQ(d.GetCommonValueBool(24, v), 0);
    EXPECT_TRUE(v);
    d.Answer("55 00 00");
    ASSERT_EQ(d.GetCommonValueBool(24, v), 0);
    EXPECT_FALSE(v);
}

TEST(Helpers, TextWritesAreExactlyTheFieldLength) {
    TScriptedDevice d;
    // Header and footer lines take the length of slot 4, so "Header line" is cut to its first five
    // characters and empty text becomes five spaces, 20.
    d.SetFieldLen(4, 5);
    d.OkTimes(2);
    ASSERT_EQ(d.SetHeaderFooter(1, "Header line"), 0);
    ASSERT_EQ(d.SetHeaderFooter(2, ""), 0);
    EXPECT_EQ(d.SentHex(), (std::vector<std::string>{"50 06 00 01 01 48 65 61 64 65", "50 06 00 02 01 20 20 20 20 20"}));
}

TEST(Helpers, OperatorNameIsWrittenOnlyAfterThePassword) {
    TScriptedDevice d;
    d.SetFieldLen(1, 4);
    d.Refuse(0x8C);
    // The password is sent as four BCD bytes, so "30" goes as 00 00 00 30; the refusal of that
    // write returns 3641, and the name is never written.
    EXPECT_EQ(d.SetOperator(1, "30", "Admin"), 3641);
    EXPECT_EQ(d.SentHex(), (std::vector<std::string>{"50 03 00 01 01 00 00 00 30"}));
}

TEST(Helpers, GetOperatorAndSection) {
    TScriptedDevice d;
    d.SetLineLen(3);
    std::string password, name;
    // The password comes back as its four bytes in hexadecimal text, and the name's table bytes 80
    // 81 go through the table mapping.
    d.Answer("55 00 00 00 00 30").Answer("55 00 80 81");
    ASSERT_EQ(d.GetOperator(1, password, name), 0);
    EXPECT_EQ(password, "00000030");
    EXPECT_EQ(name, "\xE0\xE1");
    std::uint8_t tax = 0;
    d.Answer("55 00 41 42 43 44 45").Answer("55 00 02");
    ASSERT_EQ(d.GetSection(1, name, tax), 0);
    EXPECT_EQ(name, "ABC");  // cut to the line length
    EXPECT_EQ(tax, 2);
}

TEST(Requisites, ThreeBlocksAreJoinedFromByteSeven) {
    TScriptedDevice d;
    // Byte 2 of the first answer gives the block count, 03, and each block's data starts at byte
    // 7. The joined data 20 80 41 42 43 20 0A is converted from code page 866, where 80 becomes
    // C0, and the blank and line feed at the ends are trimmed.
    d.Answer("55 00 03 00 00 00 00 20 80 41").Answer("55 00 03 00 00 00 00 42").Answer("55 00 03 00 00 00 00 43 20 0A");
    std::string v;
    ASSERT_EQ(d.GetSerialNum(v), 0);
    EXPECT_EQ(d.SentHex(), (std::vector<std::string>{"E9 F5 03 00", "E9 F5 03 01", "E9 F5 03 02"}));
    EXPECT_EQ(v, "\xC0" "ABC");  // code page 866 to 1251, blanks and controls trimmed
}

TEST(Requisites, BlocksCountOnFromTheFirstBlockAsked) {
    TScriptedDevice d;
    d.Answer("55 00 02 00 00 00 00 31").Answer("55 00 02 00 00 00 00 32");
    std::string v;
    // Blocks are numbered from the first one asked for, so starting at 5 with a count of 02 sends
    // blocks 05 and 06.
    ASSERT_EQ(d.GetRequisite(registrar_fake::HexBytes("1A 04"), 5, v), 0);
    EXPECT_EQ(d.SentHex(), (std::vector<std::string>{"E9 1A 04 05", "E9 1A 04 06"}));
    EXPECT_EQ(v, "12");
}

TEST(Requisites, AFailingBlockStopsTheReadAndLeavesNoData) {
    TScriptedDevice d;
    // The count 03 asks for three blocks, but the refusal of the second (0xDA, 3719) stops the
    // read after two commands and empties the output.
    d.Answer("55 00 03 00 00 00 00 41").Refuse(0xDA);
    std::string v = "old";
    EXPECT_EQ(d.GetUserINN(v), 3719);
    EXPECT_EQ(v, "");
    EXPECT_EQ(d.Commands().size(), 2u);
    // An accepted answer without the block header fails with 1014.
    d.Answer("55 00");
    EXPECT_EQ(d.GetUserName(v), 1014);
}

TEST(Requisites, WritesReportOnlyLinkFailures) {
    TScriptedDevice d;
    // Requisite writes ignore a refusal and return 0; only a link failure such as 1007 is
    // returned.
    d.Refuse(0x8C);
    EXPECT_EQ(d.SetCustomerAddress("x"), 0);
    d.Fail(1007);
    EXPECT_EQ(d.SetOperatorName("x"), 1007);
}

}  // namespace
