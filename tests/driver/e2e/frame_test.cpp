// The operation frame around fiscal calls: the TCP link opened and closed around every call when
// the connection type is 1 (and only then), the start and result lines of the protocol log, the
// result text; and the connection test and state report of the settings page.
#include "e2e_test.h"

namespace driver_e2e {
namespace {

using Frame = DriverE2E;

PublicCall SimpleSale(TDriverSession &s) {
    return s.Call(OLESTR("PrintReceipt"), ReceiptInData({Item("Хлеб", "10")}, {Payment(0, "10")}, TCommon{}));
}

TEST_P(Frame, ConnectionTypeOneReconnectsForEveryCallOthersKeepTheLink) {
    if (GetParam() == TLink::Pty) GTEST_SKIP() << "a TCP matter";
    StartOrFail({{OLESTR("WriteProtocolLog"), Variant::Bool(true)}});
    const int afterEnable = Emu().Connections();
    ASSERT_TRUE(Succeeded(SimpleSale(*s)));
    ASSERT_TRUE(Succeeded(SimpleSale(*s)));
    EXPECT_EQ(Emu().Connections(), afterEnable + 2);
    const std::string log = s->AllLogs();
    EXPECT_NE(log.find("TDriver: \tStart PrintReceipt"), std::string::npos);
    EXPECT_NE(log.find("TDriver: \tPrintReceipt [0] - "), std::string::npos);

    // Type 2 is a TCP link too, opened at enable, but the calls do not reconnect.
    ASSERT_TRUE(Succeeded(s->SetSettings({{OLESTR("ConnectionType"), Variant::Int(2)}})));
    ASSERT_TRUE(Succeeded(s->Enable()));
    const int afterSecondEnable = Emu().Connections();
    ASSERT_TRUE(Succeeded(SimpleSale(*s)));
    ASSERT_TRUE(Succeeded(SimpleSale(*s)));
    EXPECT_EQ(Emu().Connections(), afterSecondEnable);
    EXPECT_EQ(JournalDocuments(Emu(), "receipt").size(), 4u);
}

TEST_P(Frame, AFailedReconnectionEndsTheCallWithItsCodeAndSendsNothing) {
    if (GetParam() == TLink::Pty) GTEST_SKIP() << "a TCP matter";
    StartOrFail();
    const std::size_t tasks = TaskCommands(Emu()).size();
    Emu().Stop();
    const PublicCall pc = SimpleSale(*s);
    EXPECT_EQ(ResultCode(pc), 4002);
    EXPECT_FALSE(ResultText(pc).empty());
    EXPECT_EQ(TaskCommands(Emu()).size(), tasks);
}

TEST_P(Frame, ConnectionTestReportsTheRegistrarsStateAndKeepsTheClosedTestObject) {
    StartOrFail();
    TDriver &d = *s->Driver();
    WideString report;
    std::int32_t code = 0;
    if (GetParam() == TLink::Tcp)
        code = d.TestConnection("127.0.0.1", Emu().Port(), "0000", report);
    else
        code = d.TestConnection(VarToInt(s->LinkSettings()[1].second), 115200, "0000", report);
    ASSERT_EQ(code, 0) << platform::WideToUtf8(report);
    const std::string text = platform::WideToUtf8(report);
    EXPECT_EQ(text.find("Kestrel DADIVA-67"), 0u) << text;
    for (const char *line : {"\r\n\r\nКассир: ", "\r\nДата/Время: 13.12.2026 10:30:00\r\n", "\r\nФлаги: ",
                             "\r\nВерсия ПО: 3.1.5637\r\n", "\r\nВерсия BootBlock ЦП: 123\r\n", "\r\nРежим: 0\r\n",
                             "\r\nСостояние чека: 0\r\n", "\r\nСумма чека: 0.00"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_NE(text.substr(text.size() - 2), "\r\n");
    EXPECT_NE(d.Device(), nullptr);  // the test object, its link closed

    // A wrong access password: the socket opens, the state query is refused (too short an answer
    // for the state layout) and the report says so.
    if (GetParam() == TLink::Tcp) {
        code = d.TestConnection("127.0.0.1", Emu().Port(), "1234", report);
        EXPECT_EQ(code, 1014);
        EXPECT_EQ(report, W("Ошибка протокола обмена"));
    }
}

TEST_P(Frame, RegistrarTablesReadAndWrittenInProgrammingMode) {
    StartOrFail();
    TDriver &d = *s->Driver();
    // The settings dialogs talk to the link the enable left open (a TCP link is reopened here, as
    // the first fiscal call would).
    if (GetParam() == TLink::Tcp) {
        ASSERT_EQ(d.Device()->Enable("127.0.0.1", Emu().Port()), 0);
    }
    ASSERT_EQ(d.EnterMode(4), 0);
    std::string name, password;
    const std::string ivanova = "\xC8\xE2\xE0\xED\xEE\xE2\xE0";  // "Иванова" in code page 1251
    ASSERT_EQ(d.SetOperator(3, ivanova, "1234567890"), 0);
    ASSERT_EQ(d.GetOperator(3, name, password), 0);
    EXPECT_EQ(name.substr(0, 8), ivanova + " ");
    EXPECT_EQ(password, "12345678");
    ASSERT_EQ(d.SetSection(2, "Bakery", 3), 0);
    std::uint8_t tax = 0;
    ASSERT_EQ(d.GetSection(2, name, tax), 0);
    EXPECT_EQ(tax, 3);
    EXPECT_EQ(name.substr(0, 6), "Bakery");
    ASSERT_EQ(d.SetCommonValueBool(24, true), 0);
    bool cut = false;
    ASSERT_EQ(d.GetCommonValueBool(24, cut), 0);
    EXPECT_TRUE(cut);
    ASSERT_EQ(d.SetPaymentType(4, "SBP"), 0);
    ASSERT_EQ(d.GetPaymentType(4, name), 0);
    EXPECT_EQ(name.substr(0, 3), "SBP");
    d.ExitMode();
    EXPECT_EQ(Emu().Mode(), 0);
}

KESTREL_BOTH_LINKS(Frame);

}  // namespace
}  // namespace driver_e2e
