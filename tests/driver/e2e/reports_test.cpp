// The further reports through Invoke against the emulator: PrintExtReport's report types with their
// modes and commands (no log lines, no cut, the TCP link opened for them), its failures, and the
// reports dialog's operations in the modes the dialog enters.
#include <tuple>

#include "operations_test.h"

namespace driver_e2e {
namespace {

using Reports = DriverE2E;

// The emulator's day (the test clock's).
double RegisterDay() { return platform::LocalTimeToOleDate(platform::LocalTime{2026, 12, 13, 0, 0, 0, 0}); }

Variant ExtReport(std::int32_t type, std::int32_t beginDay = 0, std::int32_t endDay = 0) {
    return In({Variant::Int(type), Variant::Date(RegisterDay()), Variant::Date(RegisterDay()), Variant::Int(beginDay),
               Variant::Int(endDay), Variant::Int(0)});
}

// Shift 1 closed with a sale in it, shift 2 open.
void SecondShift(TDriverSession &s) {
    ASSERT_TRUE(Succeeded(s.Call(OLESTR("OpenDay"), In({}))));
    ASSERT_TRUE(Succeeded(s.Call(OLESTR("PrintReceipt"),
                                 ReceiptInData({Item("Хлеб", "100")}, {Payment(0, "100")}, TCommon{}))));
    ASSERT_TRUE(Succeeded(s.Call(OLESTR("PrintZReport"), In({}))));
    ASSERT_TRUE(Succeeded(s.Call(OLESTR("OpenDay"), In({}))));
}

TEST_P(Reports, EachReportTypeEntersItsModeSendsItsCommandAndCutsNothing) {
    StartOrFail({{OLESTR("WriteProtocolLog"), Variant::Bool(true)}});
    SecondShift(*s);
    struct TReportCase {
        std::int32_t Type, BeginDay, EndDay;
        std::vector<std::string> Sent;  // the commands from the mode entry to the report
        const char *Printed;
    };
    const TReportCase cases[] = {
        {3, 0, 0, {"56 02 ** ** ** **", "67 02"}, "ОТЧЕТ ПО СЕКЦИЯМ"},
        {4, 0, 0, {"56 02 ** ** ** **", "67 03"}, "ОТЧЕТ ПО КАССИРАМ"},
        {9, 1, 0, {"56 06 ** ** ** **", "AA 00 01"}, "КОНТРОЛЬНАЯ ЛЕНТА СМЕНЫ 1"},
        {12, 0, 0, {"56 06 ** ** ** **", "AC 01 13 12 26 13 12 26"}, "КРАТКИЙ ОТЧЕТ ИЗ ФН ПО ДАТАМ"},
        {13, 1, 1, {"56 06 ** ** ** **", "AD 01 00 01 00 01"}, "КРАТКИЙ ОТЧЕТ ИЗ ФН ПО СМЕНАМ"},
    };
    for (const TReportCase &c : cases) {
        SCOPED_TRACE(c.Type);
        const TMark m = MarkOf(Emu());
        const PublicCall pc = s->Call(OLESTR("PrintExtReport"), ExtReport(c.Type, c.BeginDay, c.EndDay));
        ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
        EXPECT_EQ(OutInt(pc, 0), 2);  // the numbers were read
        const std::vector<std::string> sent = TasksSince(Emu(), m);
        const auto entry = std::find(sent.begin(), sent.end(), c.Sent[0]);
        ASSERT_NE(entry, sent.end()) << ::testing::PrintToString(sent);
        ASSERT_LT(entry + 1, sent.end());
        EXPECT_EQ(*(entry + 1), c.Sent[1]);
        const std::vector<std::string> codes = CodesSince(Emu(), m);
        EXPECT_EQ(CountOf(codes, "75"), 0u);  // no cut
        EXPECT_TRUE(Contains(TapeSince(Emu(), m), c.Printed));
        EXPECT_EQ(Emu().Mode(), 0);
    }
    EXPECT_EQ(s->AllLogs().find("PrintExtReport"), std::string::npos);
}

TEST_P(Reports, UnknownTypesAndFailuresOfTheModeOrTheReport) {
    StartOrFail();
    SecondShift(*s);
    TMark m = MarkOf(Emu());
    const int connections = Emu().Connections();
    PublicCall pc = s->Call(OLESTR("PrintExtReport"), ExtReport(5));
    EXPECT_EQ(ResultCode(pc), 1003);
    EXPECT_EQ(ResultText(pc), W("Команда не поддерживается устройством"));
    EXPECT_TRUE(TasksSince(Emu(), m).empty());
    EXPECT_EQ(Emu().Connections(), connections);

    Emu().AddFault(RegistrarError(0x56, 0x1E));
    m = MarkOf(Emu());
    pc = s->Call(OLESTR("PrintExtReport"), ExtReport(13, 1, 1));
    EXPECT_EQ(ResultCode(pc), 3501 + 0x1E);
    EXPECT_EQ(CountOf(CodesSince(Emu(), m), "AD"), 0u);

    // Shift numbers the registrar's four digits cannot carry are refused before anything is sent.
    for (const auto &[type, begin, end] : {std::tuple{13, -1, 2}, std::tuple{13, 1, 10000}, std::tuple{9, -3, 0}}) {
        m = MarkOf(Emu());
        pc = s->Call(OLESTR("PrintExtReport"), ExtReport(type, begin, end));
        EXPECT_EQ(ResultCode(pc), 1004) << type << " " << begin << " " << end;
        EXPECT_TRUE(TasksSince(Emu(), m).empty());
    }

    // Shifts 5 to 6 do not exist: the registrar refuses, the mode is left all the same.
    pc = s->Call(OLESTR("PrintExtReport"), ExtReport(13, 5, 6));
    EXPECT_EQ(ResultCode(pc), 3501 + 0xAA);
    EXPECT_FALSE(ResultText(pc).empty());
    EXPECT_EQ(Emu().Mode(), 0);
}

TEST_P(Reports, AHostOnTcpCanPrintThemAfterOtherCalls) {
    if (GetParam() == TLink::Pty) GTEST_SKIP() << "a TCP matter";
    StartOrFail();
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("GetDateTime"), In({}))));  // closes the link at its end
    const int connections = Emu().Connections();
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("PrintExtReport"), ExtReport(3))));
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("PrintExtReport"), ExtReport(4))));
    EXPECT_EQ(Emu().Connections(), connections + 2);
    // The link is closed again afterwards: the next call opens its own.
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("GetDateTime"), In({}))));
    EXPECT_EQ(Emu().Connections(), connections + 3);
}

TEST_P(Reports, TheReportsDialogSendsTheReportInTheModeItEntered) {
    StartOrFail();
    SecondShift(*s);
    TDriver &d = *s->Driver();
    if (GetParam() == TLink::Tcp) {
        ASSERT_EQ(d.Device()->Enable("127.0.0.1", Emu().Port()), 0);
    }
    TMark m = MarkOf(Emu());
    ASSERT_EQ(d.EnterMode(2), 0);
    EXPECT_EQ(d.XReport(), 0);
    d.ExitMode();
    std::vector<std::string> tape = TapeSince(Emu(), m);
    EXPECT_TRUE(Contains(tape, "X-ОТЧЕТ"));
    EXPECT_EQ(tape.back(), "[[CUT partial]]");

    m = MarkOf(Emu());
    ASSERT_EQ(d.EnterMode(3), 0);
    EXPECT_EQ(d.ZReport(), 0);
    d.ExitMode();
    EXPECT_EQ(JournalDocuments(Emu(), "shift_close").size(), 2u);
    EXPECT_EQ(TapeSince(Emu(), m).back(), "[[CUT partial]]");

    // A refused report is not followed by a cut.
    m = MarkOf(Emu());
    ASSERT_EQ(d.EnterMode(3), 0);
    EXPECT_EQ(d.ZReport(), 3501 + 0x8F);  // no open shift
    d.ExitMode();
    EXPECT_EQ(CountOf(CodesSince(Emu(), m), "75"), 0u);

    m = MarkOf(Emu());
    ASSERT_EQ(d.EnterMode(6), 0);
    EXPECT_EQ(d.PrintExtReportDate(RegisterDay(), RegisterDay(), true), 0);
    EXPECT_EQ(d.PrintExtReportNumber(1, 2, false), 0);
    EXPECT_EQ(d.PrintExtReportNumber(-2, 2, false), 1004);
    d.ExitMode();
    EXPECT_TRUE(Contains(TasksSince(Emu(), m), "AC 00 13 12 26 13 12 26"));
    EXPECT_TRUE(Contains(TasksSince(Emu(), m), "AD 01 00 01 00 02"));
    tape = TapeSince(Emu(), m);
    EXPECT_TRUE(Contains(tape, "ПОЛНЫЙ ОТЧЕТ ИЗ ФН ПО ДАТАМ"));
    EXPECT_TRUE(Contains(tape, "КРАТКИЙ ОТЧЕТ ИЗ ФН ПО СМЕНАМ"));
    EXPECT_EQ(Emu().Mode(), 0);

    ASSERT_TRUE(Succeeded(s->Disable()));
    m = MarkOf(Emu());
    EXPECT_EQ(d.XReport(), 1005);
    EXPECT_EQ(d.ZReport(), 1005);
    EXPECT_EQ(d.PrintExtReportDate(RegisterDay(), RegisterDay(), true), 1005);
    EXPECT_EQ(d.PrintExtReportNumber(1, 2, false), 1005);
    EXPECT_EQ(ResultCode(s->Call(OLESTR("PrintExtReport"), ExtReport(3))), 1005);
    EXPECT_TRUE(TasksSince(Emu(), m).empty());
}

KESTREL_BOTH_LINKS(Reports);

}  // namespace
}  // namespace driver_e2e
