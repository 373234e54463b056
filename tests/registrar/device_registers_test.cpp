// Registers and the readers built on them, the fiscal-storage queries, the document numbers
// after a document, the cash in the drawer and setting the clock with its confirmation.
#include <string>

#include <gtest/gtest.h>

#include "registrar/uCommonUtils.h"
#include "registrar_fake/scripted_device.h"
#include "test_answers.h"

using registrar_fake::TScriptedDevice;
using registrar_test::StateAnswer;

namespace {

// The OLE date of a local time, in the form the readers return.
double At(int y, int mo, int d, int h, int mi, int s) {
    return platform::LocalTimeToOleDate(platform::LocalTime{y, mo, d, h, mi, s, 0});
}

// Register values are BCD. Size 0 takes every value byte, size 2 takes the first two, and a value
// shorter than the size gives 1014. Nine bytes of 99 exceed what a Currency holds and also give
// 1014. A byte reader with no value byte gives 1014, and refusal 6C gives 3609.
TEST(Registers, IntegerAndMoneyReadersKeepTheWholeField) {
    TScriptedDevice d;
    std::int64_t i = 0;
    d.Answer("55 00 12 34 56 78 90");
    ASSERT_EQ(d.GetRegAsInt(8, 0, 0, i, 0), 0);  // size 0: every value byte
    EXPECT_EQ(i, 1234567890);
    d.Answer("55 00 12 34 56");
    ASSERT_EQ(d.GetRegAsInt(8, 0, 0, i, 2), 0);
    EXPECT_EQ(i, 1234);
    d.Answer("55 00 12");
    EXPECT_EQ(d.GetRegAsInt(8, 0, 0, i, 2), 1014);

    Currency c;
    d.Answer("55 00 00 12 34 56 78 90 12");
    ASSERT_EQ(d.GetRegAsCurr(10, 0, 0, c, 7), 0);
    EXPECT_EQ(c, Currency::FromScaled(12345678901200LL));  // 1 234 567 890.12
    d.Answer("55 00 99 99 99 99 99 99 99 99 99");
    EXPECT_EQ(d.GetRegAsCurr(10, 0, 0, c, 0), 1014);  // more than a currency holds
    std::uint8_t b = 0;
    d.Answer("55 00");
    EXPECT_EQ(d.GetRegAsByte(54, 0, 0, b), 1014);
    d.Refuse(0x6C);
    EXPECT_EQ(d.GetRegAsByte(54, 0, 0, b), 3609);
}

// Date-times are BCD day, month, two-digit year, hour, minute and second. 29 February of a
// non-leap year, hour 24 or a missing byte each give 1014. GetRegAsTime turns 12:00:00 into half a
// day, and an invalid time returns 0 but leaves the previous value.
TEST(Registers, DateTimeAndTime) {
    TScriptedDevice d;
    double v = 0;
    d.Answer("55 00 29 02 24 23 59 58");
    ASSERT_EQ(d.GetRegAsDateTime(17, 0, 0, v), 0);
    EXPECT_DOUBLE_EQ(v, At(2024, 2, 29, 23, 59, 58));
    for (const char *bad : {"55 00 29 02 23 10 00 00", "55 00 01 01 24 24 00 00", "55 00 01 01 24 10 00"}) {
        d.Answer(bad);
        EXPECT_EQ(d.GetRegAsDateTime(17, 0, 0, v), 1014) << bad;
    }
    d.Answer("55 00 12 00 00");
    ASSERT_EQ(d.GetRegAsTime(17, 0, 0, v), 0);
    EXPECT_DOUBLE_EQ(v, 0.5);
    d.Answer("55 00 25 00 00");
    EXPECT_EQ(d.GetRegAsTime(17, 0, 0, v), 0);  // an invalid time leaves the value
    EXPECT_DOUBLE_EQ(v, 0.5);
}

// The flag byte is kept whole so its bits can be tested. The second byte is read as the BCD state
// rather than as an error code.
TEST(FiscalStorage, StatusKeepsTheFlagByteForItsBitTest) {
    TScriptedDevice d;
    std::string answer(30, '\0');
    answer[0] = 0x55;
    answer[1] = 0x15;                          // state 15 (BCD)
    answer[2] = 0x03;                          // document type
    answer[5] = static_cast<char>(0x80);       // warning bit 7
    answer[28] = static_cast<char>(0xC8);      // document 200
    d.Answer(registrar_fake::ToHex(answer));
    std::uint8_t docType = 0, codeState = 0, flag = 0;
    std::string docNum;
    ASSERT_EQ(d.GetFNStatus(docType, docNum, codeState, flag), 0);
    EXPECT_EQ(codeState, 15);
    EXPECT_EQ(docType, 3);
    EXPECT_EQ(flag, 0x80);
    EXPECT_TRUE(flag & 0x80);
    // With only byte 28 set to C8, the document number reads 200.
    EXPECT_EQ(docNum, "200");

    // One byte short of the 30 gives 1014.
    d.Answer(registrar_fake::ToHex(answer.substr(0, 29)));
    EXPECT_EQ(d.GetFNStatus(docType, docNum, codeState, flag), 1014);
    // The answer's error byte is not examined; only the link counts.
    d.Fail(1011);
    EXPECT_EQ(d.GetFNStatus(docType, docNum, codeState, flag), 1011);
}

// The serial bytes are converted from code page 866, so 80 comes back as C0. A refusal clears the
// serial.
TEST(FiscalStorage, SerialNumberAndFormatVersion) {
    TScriptedDevice d;
    std::string serial;
    d.Answer("55 00 39 39 80 20");
    ASSERT_EQ(d.GetFNSerialNum(serial), 0);
    EXPECT_EQ(serial, "99\xC0 ");
    d.Refuse(0x6C);
    EXPECT_EQ(d.GetFNSerialNum(serial), 3609);
    EXPECT_EQ(serial, "");
    std::uint8_t ffd = 0;
    d.Answer("55 00 04");
    ASSERT_EQ(d.GetFFDVersion(ffd), 0);
    EXPECT_EQ(ffd, 4);
}

// Only a value byte of 1 means open; short answers and refusals return their code with the flag
// false. The flag starts as the opposite of the expected value, so each case proves it is written.
TEST(Shift, IsDayOpenedOnlyForValueOne) {
    struct {
        const char *answer;
        std::int32_t result;
        bool opened;
    } const cases[] = {{"55 00 01", 0, true}, {"55 00 00", 0, false}, {"55 00 02", 0, false},
                       {"55 00", 1014, false}, {"55 6C", 3609, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        TScriptedDevice d;
        d.Answer(c.answer);
        bool opened = !c.opened;
        EXPECT_EQ(d.IsDayOpened(opened), c.result);
        EXPECT_EQ(opened, c.opened);
    }
}

// The count is three BCD bytes. The date is day, month, two-digit year, hour and minute. A year
// byte of 00 returns 0 with date 0. Other years take the century from the test clock, so 18
// becomes 2018, or 2118 with the clock in 2101. Month 13 gives 1014.
TEST(UnsentDocuments, CountAndDate) {
    TScriptedDevice d;
    std::int32_t count = 0;
    d.Answer("55 00 00 01 23");
    ASSERT_EQ(d.GetCountUnsentDoc(count), 0);
    EXPECT_EQ(count, 123);
    d.Answer("55 00 00 01");
    EXPECT_EQ(d.GetCountUnsentDoc(count), 1014);

    double date = 1;
    d.Answer("55 00 05 03 00 14 30");
    ASSERT_EQ(d.GetDateUnsentDoc(date), 0);
    EXPECT_EQ(date, 0);
    d.Answer("55 00 05 03 18 14 30");
    ASSERT_EQ(d.GetDateUnsentDoc(date), 0);
    EXPECT_DOUBLE_EQ(date, At(2018, 3, 5, 14, 30, 0));
    // The century comes from the computer's clock.
    d.TestClock().SetNow(platform::LocalTime{2101, 1, 1, 0, 0, 0, 0});
    d.Answer("55 00 05 03 18 14 30");
    ASSERT_EQ(d.GetDateUnsentDoc(date), 0);
    EXPECT_DOUBLE_EQ(date, At(2118, 3, 5, 14, 30, 0));
    d.Answer("55 00 05 13 18 14 30");
    EXPECT_EQ(d.GetDateUnsentDoc(date), 1014);
}

// The day number and date come from the state answer. The receipt count comes from a three-byte
// register and the document number from a five-byte one, read in that order.
TEST(FiscalParams, ReadsStateAndBothRegisters) {
    TScriptedDevice d;
    d.Answer(StateAnswer{}.Hex()).Answer("55 00 00 00 07").Answer("55 00 00 00 00 12 34");
    std::int32_t day = -1, rec = -1, doc = -1;
    double date = 0;
    ASSERT_EQ(d.GetFiscalParams(day, rec, doc, date), 0);
    EXPECT_EQ(day, 123);
    EXPECT_EQ(rec, 7);
    EXPECT_EQ(doc, 1234);
    EXPECT_DOUBLE_EQ(date, At(2024, 3, 15, 10, 20, 30));
}

// A state date with day 00 falls back to the test clock. The refused receipt register leaves 0 and
// its 3609 is returned, yet the document register is still read.
TEST(FiscalParams, AFailedRegisterStillReadsTheOtherAndReturnsTheFirstFailure) {
    TScriptedDevice d;
    StateAnswer badDate;
    badDate.day = 0x00;
    d.TestClock().SetNow(platform::LocalTime{2025, 6, 1, 12, 0, 0, 0});
    d.Answer(badDate.Hex()).Refuse(0x6C).Answer("55 00 00 00 00 00 42");
    std::int32_t day = -1, rec = -1, doc = -1;
    double date = 0;
    EXPECT_EQ(d.GetFiscalParams(day, rec, doc, date), 3609);
    EXPECT_EQ(rec, 0);
    EXPECT_EQ(doc, 42);
    EXPECT_DOUBLE_EQ(date, At(2025, 6, 1, 12, 0, 0));  // the registrar's date was invalid
    EXPECT_EQ(d.Commands().size(), 3u);
}

// A too-short state answer stops the call before any register is read, leaving the outputs
// untouched.
TEST(FiscalParams, ShortStateAnswerEndsAtOnce) {
    TScriptedDevice d;
    d.Answer("55 00 00");
    std::int32_t day = -1, rec = -1, doc = -1;
    double date = 0;
    EXPECT_EQ(d.GetFiscalParams(day, rec, doc, date), 1014);
    EXPECT_EQ(d.Commands().size(), 1u);
    EXPECT_EQ(doc, -1);
}

// Six BCD value bytes after 55 00 are hundredths, so 00 00 00 12 34 56 is 1234.56; five bytes give
// 1014.
TEST(Cash, ReadsSevenBcdBytes) {
    TScriptedDevice d;
    Currency cash;
    d.Answer("55 00 00 00 00 12 34 56");
    ASSERT_EQ(d.GetCash(cash), 0);
    EXPECT_EQ(cash, Currency::FromScaled(12345600));
    d.Answer("55 00 00 00 00 12 34");
    EXPECT_EQ(d.GetCash(cash), 1014);
}

// The date goes out as BCD day, month and year (31 12 51), and the time as hour, minute and
// second. Refusal 16 makes it send the date once more before the time. A second 16 returns 3523
// with no time command, and any other refusal, such as 94 giving 3649, stops at once.
TEST(Clock, SetDateTimeConfirmsTheDateOnceWhenAsked) {
    const double when = At(2051, 12, 31, 23, 59, 1);
    {
        TScriptedDevice d;
        d.Refuse(0x16).Ok().Ok();
        EXPECT_EQ(d.SetDateTime(when), 0);
        EXPECT_EQ(d.SentHex(), (std::vector<std::string>{"64 31 12 51", "64 31 12 51", "4B 23 59 01"}));
    }
    {
        TScriptedDevice d;
        d.Refuse(0x16).Refuse(0x16);
        EXPECT_EQ(d.SetDateTime(when), 3523);
        EXPECT_EQ(d.Commands().size(), 2u);
    }
    {
        TScriptedDevice d;
        d.Refuse(0x94);
        EXPECT_EQ(d.SetDateTime(when), 3649);
        EXPECT_EQ(d.Commands().size(), 1u);
    }
}

}  // namespace
