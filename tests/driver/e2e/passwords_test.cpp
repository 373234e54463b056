// Passwords never reach a log: with both logs on and distinctive access and operator passwords, a
// full enable, the operator's password programmed and used, a receipt and a disable leave neither
// password in any log file, in digits or as the hexadecimal text of its bytes.
#include "e2e_test.h"

namespace driver_e2e {
namespace {

using Passwords = DriverE2E;

TEST_P(Passwords, NeitherPasswordInAnyLogFile) {
    emulator::EmulatorOptions o = TestOptions();
    o.registrar.accessPassword = "8147";
    NewSession(o);
    StartOrFail({{OLESTR("ConnectPassword"), Variant::Str(OLESTR("8147"))},
                 {OLESTR("DebugLogEnabled"), Variant::Bool(true)},
                 {OLESTR("WriteProtocolLog"), Variant::Bool(true)}});
    // The system administrator's password changed on the registrar, then used by the driver.
    TDriver &d = *s->Driver();
    if (GetParam() == TLink::Tcp) {
        ASSERT_EQ(d.Device()->Enable("127.0.0.1", Emu().Port()), 0);
    }
    ASSERT_EQ(d.EnterMode(4), 0);
    ASSERT_EQ(d.SetOperator(30, "Admin", "73519264"), 0);
    std::string name, password;
    ASSERT_EQ(d.GetOperator(30, name, password), 0);
    ASSERT_EQ(password, "73519264");
    d.ExitMode();
    ASSERT_TRUE(Succeeded(s->SetSettings({{OLESTR("OperatorPassword"), Variant::Str(OLESTR("73519264"))}})));
    ASSERT_TRUE(Succeeded(s->Enable()));
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("GetSettings"))));
    ASSERT_TRUE(Succeeded(Receipt({Item("Хлеб", "10")}, {Payment(0, "10")}, TCommon{})));
    ASSERT_TRUE(Succeeded(s->Disable()));
    EXPECT_EQ(JournalDocuments(Emu(), "receipt").size(), 1u);

    // The emulator's port and the devices folder are in the logs too, and either may hold the
    // digits of a password by chance (port 38147): blank them out before the search.
    std::string logs = s->AllLogs();
    for (const std::string &chance : {std::to_string(Emu().Port()), s->DeviceDir().string()})
        for (std::size_t at = logs.find(chance); !chance.empty() && chance != "0" && at != std::string::npos;
             at = logs.find(chance, at))
            logs.replace(at, chance.size(), "<>");
    ASSERT_NE(logs.find("-> "), std::string::npos) << "the protocol log holds the frames";
    ASSERT_NE(logs.find("***"), std::string::npos) << "the debug log shows the settings masked";
    for (const char *secret : {"8147", "81 47", "73519264", "73 51 92 64"})
        EXPECT_EQ(logs.find(secret), std::string::npos) << secret;
}

KESTREL_BOTH_LINKS(Passwords);

}  // namespace
}  // namespace driver_e2e
