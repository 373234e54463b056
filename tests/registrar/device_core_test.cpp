// The command layer's execution rules: the answer check with its extended-error query, the
// modes, the passwords, identification, the initialisation after connecting (SetParams) with
// the model table, and the two state queries.
#include <string>

#include <gtest/gtest.h>

#include "registrar/uCommonUtils.h"
#include "registrar_fake/scripted_device.h"
#include "test_answers.h"

using registrar_fake::HexBytes;
using registrar_fake::TScriptedDevice;
using registrar_test::DevTypeAnswer;
using registrar_test::StateAnswer;

namespace {

// One answer script paired with the result OpenDrawer must give for it.
struct CheckCase {
    const char *answer;
    std::int32_t result;
};

// An answer that starts with 55 and carries the error byte gives 0 for 00 and 3501 plus the byte
// otherwise, whatever follows it. So 01 gives 3502, 8C (140) gives 3641 and FF (255) gives 3756. A
// wrong first byte, a lone byte or no answer gives 1014. Every case sends exactly one command.
TEST(CheckResultCode, MapsTheErrorByteOrRejectsTheAnswer) {
    const CheckCase cases[] = {
        {"55 00", 0}, {"55 8C", 3641}, {"55 01", 3502}, {"55 FF", 3756}, {"55 00 12 34", 0},
        {"56 00", 1014}, {"55", 1014}, {"", 1014},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.answer);
        TScriptedDevice d;
        d.Answer(c.answer);
        EXPECT_EQ(d.OpenDrawer(), c.result);
        EXPECT_EQ(d.Commands().size(), 1u);
    }
}

// Error byte EE (3501 + 238 = 3739) makes the check send a second command, 91 37 00 00. The code
// in that answer is looked up for ExtErrorDescription, which is compared in the ANSI form
// WideToAnsi gives.
TEST(CheckResultCode, ExtendedErrorReadsRegister37AndKeepsItsText) {
    TScriptedDevice d;
    d.Answer("55 EE").Answer("55 00 00 00 02 01");
    EXPECT_EQ(d.OpenDrawer(), 3739);
    EXPECT_EQ(d.SentHex(), (std::vector<std::string>{"80", "91 37 00 00"}));
    EXPECT_EQ(d.ExtErrorDescription(), registrar::WideToAnsi(OLESTR("Реквизит уже был записан в чеке, повтор запрещен")));

    // A code the table lacks leaves an empty text; the result is still 3739.
    d.Answer("55 EE").Answer("55 00 00 00 01 50");
    EXPECT_EQ(d.OpenDrawer(), 3739);
    EXPECT_EQ(d.ExtErrorDescription(), "");
}

// When the extended-error query itself fails on the link, that link code is returned instead of
// 3739.
TEST(CheckResultCode, ExtendedErrorQueryThatFailsGivesTheLinkCode) {
    TScriptedDevice d;
    d.Answer("55 EE").Fail(1011);
    EXPECT_EQ(d.OpenDrawer(), 1011);
}

// A scripted link failure comes back as the result unchanged, and the answer left by the earlier
// successful command is cleared rather than kept.
TEST(Execution, LinkFailuresAreReturnedUnchangedAndTheResponseEmptied) {
    TScriptedDevice d;
    d.Ok("01 02");
    ASSERT_EQ(d.OpenDrawer(), 0);
    d.Fail(3784);
    EXPECT_EQ(d.OpenDrawer(), 3784);
    EXPECT_TRUE(d.Response().empty());
}

// EnterMode first sends the exit command 48 and goes on even when it is refused (66). It then
// sends 56 with the mode and four BCD bytes of the operator password. An empty password argument
// uses the stored one, 00000030 by default.
TEST(Modes, EnterModeIgnoresTheExitAndSendsThePassword) {
    TScriptedDevice d;
    d.Refuse(0x66).Ok();
    EXPECT_EQ(d.EnterMode(6, ""), 0);
    EXPECT_EQ(d.SentHex(), (std::vector<std::string>{"48", "56 06 00 00 00 30"}));
}

// Unlike EnterMode, ExitMode returns a refused exit (3501 + 0x66 = 3603) and sends nothing more.
TEST(Modes, ExitModeStopsAfterARefusedFirstExit) {
    TScriptedDevice d;
    d.Refuse(0x66);
    EXPECT_EQ(d.ExitMode(), 3603);
    EXPECT_EQ(d.Commands().size(), 1u);
}

// The connection password keeps four digits in two packed BCD bytes and cuts longer input, so
// 123456 reads back as 1234. The operator password is left-padded with zeros to eight digits: 12
// becomes 00000012 and goes out as 00 00 00 12.
TEST(Passwords, StoredAsPackedBcdAndReadBackAsDigits) {
    TScriptedDevice d;
    EXPECT_EQ(d.GetConnectPwd(), "0000");
    EXPECT_EQ(d.GetOperatorPwd(), "00000030");
    d.SetConnectPwd("1234");
    EXPECT_EQ(registrar_fake::ToHex(d.ConnectPwdBytes()), "12 34");
    d.SetConnectPwd("123456");
    EXPECT_EQ(d.GetConnectPwd(), "1234");
    d.SetOperatorPwd("12");
    EXPECT_EQ(d.GetOperatorPwd(), "00000012");
    d.OkTimes(3);
    d.EnterMode(1, "");
    EXPECT_EQ(d.SentHex().back(), "56 01 00 00 00 12");
}

// Only indexes 1 to 5 are field slots: setting 0 or 6 stores nothing, and reading them gives 0. A
// fresh TDevice reports model -1 and prints item names.
TEST(Fields, FieldLenOutsideOneToFiveReadsZeroAndWritesNothing) {
    TDevice d;
    d.SetFieldLen(0, 9);
    d.SetFieldLen(6, 9);
    d.SetFieldLen(5, 64);
    EXPECT_EQ(d.GetFieldLen(0), 0);
    EXPECT_EQ(d.GetFieldLen(6), 0);
    EXPECT_EQ(d.GetFieldLen(5), 64);
    EXPECT_EQ(d.GetModel(), -1);
    EXPECT_TRUE(d.GetPrintItemName());
    // The base class has no link: commands "succeed" with nothing sent and no answer.
    EXPECT_EQ(d.Beep(), 0);
    // OpenDrawer checks its answer, and the empty one fails that check with 1014, whereas Beep
    // above returns 0 because it does not check an answer.
    EXPECT_EQ(d.OpenDrawer(), 1014);
}

// DevTypeAnswer builds an identification answer for model 67 with the given name bytes. Version
// 1.2, language 1 and build 1234, read from BCD 12 34, come from the helper's defaults.
TEST(Identification, GetDevTypeDecodesTheAnswer) {
    TScriptedDevice d;
    d.Answer(DevTypeAnswer(67, "8A 45 91 92"));
    std::uint8_t major = 9, minor = 9, lng = 9, model = 9;
    std::uint16_t build = 9;
    std::string name;
    ASSERT_EQ(d.GetDevType(major, minor, build, lng, model, name), 0);
    EXPECT_EQ(model, 67);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 2);
    EXPECT_EQ(lng, 1);
    EXPECT_EQ(build, 1234);
    EXPECT_EQ(name, "\xCA" "E\xD1\xD2");  // code page 866 to 1251
}

// An answer with error byte 02 gives 3503, and one not starting with 55 gives 1014. Either way
// every numeric output is zeroed, which is checked through their sum, and the name is cleared.
TEST(Identification, GetDevTypeFailuresLeaveEveryOutputEmpty) {
    struct {
        std::string answer;
        std::int32_t result;
    } const cases[] = {{DevTypeAnswer(67, "41", 0x02), 3503}, {"00 00 00 43 00 00 01 02 01 12 34", 1014}};
    for (const auto &c : cases) {
        TScriptedDevice d;
        d.Answer(c.answer);
        std::uint8_t major = 9, minor = 9, lng = 9, model = 9;
        std::uint16_t build = 9;
        std::string name = "x";
        EXPECT_EQ(d.GetDevType(major, minor, build, lng, model, name), c.result);
        EXPECT_EQ(model + major + minor + lng + build, 0);
        EXPECT_EQ(name, "");
    }
}

// Three hundred name bytes of 41 are read into a name of only 255 characters.
TEST(Identification, GetDevTypeCutsTheNameTo255Characters) {
    TScriptedDevice d;
    std::string longName;
    for (int i = 0; i < 300; ++i) longName += "41 ";
    d.Answer(DevTypeAnswer(67, longName));
    std::uint8_t a, b, c, e;
    std::uint16_t f;
    std::string name;
    ASSERT_EQ(d.GetDevType(a, b, f, c, e, name), 0);
    EXPECT_EQ(name.size(), 255u);
}

// The seven bytes are 55, the error byte, major, minor, language and two BCD bytes of build. With
// the last byte missing the call still returns 0 but sets all four outputs to 0.
TEST(Identification, GetVersionNeedsAllSevenBytes) {
    TScriptedDevice d;
    std::uint16_t major = 0, build = 0;
    std::uint8_t minor = 0, lng = 0;
    d.Answer("55 00 01 02 03 12 34");
    ASSERT_EQ(d.GetVersion(major, minor, lng, build), 0);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 2);
    EXPECT_EQ(lng, 3);
    EXPECT_EQ(build, 1234);
    d.Answer("55 00 01 02 03 12");
    EXPECT_EQ(d.GetVersion(major, minor, lng, build), 0);
    EXPECT_EQ(major + minor + lng + build, 0);
}

// SetParams against an accepting registrar of the given model and line-length setting.
struct SetParamsCase {
    std::uint8_t model;
    const char *lineSetting;  // BCD
    std::uint8_t lineLen;
};

// After A5, SetParams sends exit 48 twice, enters mode 4 with the operator password, reads the
// line setting with 46 02 00 01 37, beeps with 47 and exits twice. A setting the model accepts
// becomes the line length: model 67 keeps 24, 48 and 64. Any other setting gives the model's own
// value, such as 32 for model 67 with 20 or 65, and 32 for model 78 even with 48.
TEST(SetParams, ChoosesTheLineLengthFromTheSettingOrTheModelDefault) {
    const SetParamsCase cases[] = {
        {67, "20", 32}, {67, "48", 48}, {67, "64", 64}, {67, "65", 32}, {67, "24", 24},
        {78, "48", 32}, {77, "23", 24}, {64, "20", 36},
    };
    for (const SetParamsCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + "/" + c.lineSetting);
        TScriptedDevice d;
        d.Answer(DevTypeAnswer(c.model)).OkTimes(3).Ok(c.lineSetting).OkTimes(3);
        ASSERT_EQ(d.SetParams(), 0);
        EXPECT_EQ(d.GetLineLen(), c.lineLen);
        EXPECT_EQ(d.GetModel(), c.model);
        EXPECT_EQ(d.SentHex(), (std::vector<std::string>{"A5", "48", "48", "56 04 00 00 00 30", "46 02 00 01 37", "47",
                                                         "48", "48"}));
        EXPECT_FALSE(d.Commands()[5].WaitResponse);
    }
}

// Model 72 sets fields 1 and 4 to 32 and field 5 to 64.
TEST(SetParams, SetsTheFieldLengthsOfTheModel) {
    TScriptedDevice d;
    d.Answer(DevTypeAnswer(72)).OkTimes(3).Ok("48").OkTimes(3);
    ASSERT_EQ(d.SetParams(), 0);
    EXPECT_EQ(d.GetFieldLen(1), 32);
    EXPECT_EQ(d.GetFieldLen(4), 32);
    EXPECT_EQ(d.GetFieldLen(5), 64);
}

// Identification and the line query still run, so the model is stored as 99. The unknown model
// then returns 4010 before the beep and both exits, leaving the line and field lengths as they
// were set.
TEST(SetParams, UnknownModelGives4010AndLeavesTheLengths) {
    TScriptedDevice d;
    d.SetLineLen(40);
    d.SetFieldLen(1, 7);
    d.Answer(DevTypeAnswer(99)).OkTimes(3).Ok("48");
    EXPECT_EQ(d.SetParams(), 4010);
    EXPECT_EQ(d.GetLineLen(), 40);
    EXPECT_EQ(d.GetFieldLen(1), 7);
    EXPECT_EQ(d.GetModel(), 99);
    EXPECT_EQ(d.Commands().size(), 5u);  // no beep, the registrar stays in mode 4
}

// With mode 4 refused (8C) the 46 query is skipped, so the fifth command is already the beep. The
// result is still 0, and the line length stays at the SetFRLineLenValue value, 28 hex = 40.
TEST(SetParams, RefusedModeSkipsTheLineLengthQuery) {
    TScriptedDevice d;
    d.SetFRLineLenValue(0x28);  // 40, read earlier
    d.Answer(DevTypeAnswer(67)).OkTimes(2).Refuse(0x8C).OkTimes(3);
    ASSERT_EQ(d.SetParams(), 0);
    EXPECT_EQ(d.GetLineLen(), 0x28);
    EXPECT_EQ(d.SentHex()[4], "47");
}

// A link failure on the first command returns its code before any model is stored. A line answer
// without the setting byte gives 1014. A failed beep ends SetParams with its code after six
// commands.
TEST(SetParams, FailuresAreReturned) {
    {
        TScriptedDevice d;
        d.Fail(1011);
        EXPECT_EQ(d.SetParams(), 1011);
        EXPECT_EQ(d.GetModel(), -1);
    }
    {
        TScriptedDevice d;
        d.Answer(DevTypeAnswer(67)).OkTimes(3).Answer("55 00");  // line length answer too short
        EXPECT_EQ(d.SetParams(), 1014);
    }
    {
        TScriptedDevice d;
        d.Answer(DevTypeAnswer(67)).OkTimes(3).Ok("32").Fail(1007);
        EXPECT_EQ(d.SetParams(), 1007);
        EXPECT_EQ(d.Commands().size(), 6u);  // no exit after a failed beep
    }
}

// The two bytes after 55 are taken as state and flags, so the second byte is not treated as an
// error code here. A short answer or a first byte other than 55 still gives 1014.
TEST(State, GetECRStateCodeReadsPlainBytes) {
    TScriptedDevice d;
    std::uint8_t state = 0, flags = 0;
    d.Answer("55 22 05");
    ASSERT_EQ(d.GetECRStateCode(state, flags), 0);
    EXPECT_EQ(state, 0x22);
    EXPECT_EQ(flags, 0x05);
    for (const char *bad : {"55 22", "56 22 05"}) {
        d.Answer(bad);
        EXPECT_EQ(d.GetECRStateCode(state, flags), 1014) << bad;
    }
}

// StateAnswer's defaults supply the values checked here; only the flags and the receipt state are
// changed, to show that each is read from its own position.
TEST(State, GetECRStateDecodesEveryField) {
    TScriptedDevice d;
    StateAnswer s;
    s.flags = 0x81;
    s.recState = 0x02;
    d.Answer(s.Hex());
    std::uint8_t cashier, flags, mode, recState;
    double when = 0;
    std::string serial, soft;
    std::uint16_t recNumber, dayNumber;
    Currency sum;
    ASSERT_EQ(d.GetECRState(cashier, when, flags, serial, soft, mode, recNumber, dayNumber, recState, sum), 0);
    EXPECT_EQ(cashier, 7);
    EXPECT_DOUBLE_EQ(when, platform::LocalTimeToOleDate(platform::LocalTime{2024, 3, 15, 10, 20, 30, 0}));
    EXPECT_EQ(flags, 0x81);
    EXPECT_EQ(serial, "01234567");
    EXPECT_EQ(soft, "2.5");
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(recNumber, 42);
    EXPECT_EQ(dayNumber, 123);
    EXPECT_EQ(recState, 2);
    EXPECT_EQ(sum, Currency::FromScaled(1234500));
}

// A 29-byte answer, one byte short of the full state, gives 1014 and sets the date to the test
// clock's now. A month of 13 still returns 0 and decodes the other fields, but the date again
// falls back to now.
TEST(State, GetECRStateKeepsTheComputerTimeForAShortAnswerOrABadDate) {
    TScriptedDevice d;
    platform::LocalTime now{2025, 1, 2, 3, 4, 5, 0};
    d.TestClock().SetNow(now);
    std::uint8_t a, b, c, e;
    std::string s, v;
    std::uint16_t r, n;
    Currency sum;
    double when = 0;
    std::string shortAnswer = StateAnswer{}.Hex();
    d.Answer(shortAnswer.substr(0, shortAnswer.size() - 3));  // 29 bytes
    EXPECT_EQ(d.GetECRState(a, when, b, s, v, c, r, n, e, sum), 1014);
    EXPECT_DOUBLE_EQ(when, platform::LocalTimeToOleDate(now));

    StateAnswer badDate;
    badDate.month = 0x13;
    d.Answer(badDate.Hex());
    EXPECT_EQ(d.GetECRState(a, when, b, s, v, c, r, n, e, sum), 0);
    EXPECT_DOUBLE_EQ(when, platform::LocalTimeToOleDate(now));
    EXPECT_EQ(n, 123);
}

// Each reader sends its own state query, so two state answers are scripted.
TEST(State, GetECRSerialNumAndRecDayNums) {
    TScriptedDevice d;
    d.Answer(StateAnswer{}.Hex()).Answer(StateAnswer{}.Hex());
    std::string serial;
    ASSERT_EQ(d.GetECRSerialNum(serial), 0);
    EXPECT_EQ(serial, "01234567");
    std::int32_t rec = 0, day = 0;
    ASSERT_EQ(d.GetRecDayNums(rec, day), 0);
    EXPECT_EQ(rec, 42);
    EXPECT_EQ(day, 123);
}

// Beep's answer is not awaited, so only the link result can come back.
TEST(State, BeepDoesNotWaitAndReturnsTheLinkResult) {
    TScriptedDevice d;
    d.Fail(1007);
    EXPECT_EQ(d.Beep(), 1007);
    EXPECT_FALSE(d.Commands()[0].WaitResponse);
}

}  // namespace
