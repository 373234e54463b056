// The device's debug log: the header written each time the log is switched on, one per Enable
// while it stays on; call lines only while on; and passwords kept out of every log file, with the
// debug log and the protocol log both on.
#include "device_fixture.h"
#include "platform/codepage.h"

namespace {

const char kHeaderMark[] = "============Begin debug log=============";

struct DebugLogTest : DeviceFixture {
    std::string DebugLog() { return test_host::ReadFileBytes(DeviceDir() / "Debug_2026.12.13.log"); }
    void EnableLogSetting() {
        dev->SetSettingValue(OLESTR("DebugLogEnabled"), Variant::Bool(true));
    }
};

TEST_F(DebugLogTest, NoHeaderAndNoCallLinesWhileTheSettingIsOff) {
    InitAndOpen();
    EXPECT_TRUE(Succeeded(Call(OLESTR("Enable"))));
    EXPECT_TRUE(Succeeded(Call(OLESTR("GetDeviceInfo"))));
    EXPECT_FALSE(std::filesystem::exists(DeviceDir() / "Debug_2026.12.13.log"));
}

TEST_F(DebugLogTest, OneHeaderPerSwitchOn) {
    InitAndOpen();
    EnableLogSetting();
    struct Case {
        const char *what;
        std::vector<const OLECHAR *> calls;
        int headers;
    };
    const Case cases[] = {
        {"Enable twice", {OLESTR("Enable"), OLESTR("Enable")}, 1},
        {"Enable, Disable, Enable", {OLESTR("Enable"), OLESTR("Disable"), OLESTR("Enable")}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dev->Disable();
        std::filesystem::remove(DeviceDir() / "Debug_2026.12.13.log");
        for (const OLECHAR *name : c.calls) ASSERT_TRUE(Succeeded(Call(name)));
        EXPECT_EQ(test_host::CountOf(DebugLog(), kHeaderMark), c.headers);
    }
}

TEST_F(DebugLogTest, HeaderListsVersionDeviceAndEverySettingInOrder) {
    InitAndOpen();
    EnableLogSetting();
    ASSERT_TRUE(Succeeded(Call(OLESTR("Enable"))));
    auto v = platform::FileVersion({});
    const std::string prefix = "2026.12.13 09:05:07.042 Inst.: " + platform::WideToUtf8(dev->InstanceID()) + "\t";
    const std::string expected[] = {
        std::string(40, ' '),
        kHeaderMark,
        "driver ver.: \t" + std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[3]),
        "device ID: \tdev1",
        "----------------Settings----------------",
        "DefaultTimeOut: \tx",  // the byte 120 is written as its character
        "EventLogEnabled: \tFalse",
        "DebugLogEnabled: \tTrue",
        "OperatorPassword: \t***",
        "ConnectPassword: \t***",
        "----------------------------------------",
    };
    std::string want;
    for (const std::string &line : expected) want += prefix + line + "\r\n";
    EXPECT_EQ(DebugLog(), want);
}

TEST_F(DebugLogTest, CallLinesFollowWhileTheLogIsOn) {
    InitAndOpen();
    EnableLogSetting();
    ASSERT_TRUE(Succeeded(Call(OLESTR("Enable"))));
    ASSERT_TRUE(Succeeded(Call(OLESTR("CheckHealth"))));
    ASSERT_TRUE(Succeeded(Call(OLESTR("Disable"))));
    std::string log = DebugLog();
    EXPECT_NE(log.find("\t> CheckHealth: \tInData: EMPTY\r\n"), std::string::npos);
    EXPECT_NE(log.find("\t< CheckHealth: \tResult=True; OutData: EMPTY\r\n"), std::string::npos);
    // The log was on when Disable started, so its call line is written; nothing after it.
    EXPECT_NE(log.find("\t> Disable: "), std::string::npos);
    ASSERT_TRUE(Succeeded(Call(OLESTR("GetDeviceInfo"))));
    EXPECT_EQ(DebugLog().find("GetDeviceInfo"), std::string::npos);
}

// Every encoding a password could take in a log file.
std::vector<std::string> Encodings(const WideString &secret) {
    return {platform::WideToUtf8(secret), platform::WideToCodePage(platform::CodePage::Cp1251, secret)};
}

TEST_F(DebugLogTest, PasswordsReachNoLogFile) {
    const WideString operatorPassword = W("Секрет-42;x");
    const WideString connectPassword = W("pa55'word");
    const WideString secondPassword = W("Второй 2-й");
    InitAndOpen();
    // Set while both logs are off, then enable with both on.
    ASSERT_TRUE(Succeeded(Call(OLESTR("SetSettings"), SettingsInData({{W("DebugLogEnabled"), Variant::Bool(true)},
                                                                       {W("OperatorPassword"), Variant::Str(operatorPassword)},
                                                                       {W("ConnectPassword"), Variant::Str(connectPassword)}}))));
    TLog::SetLevel(3);
    TLog::SetFileName(platform::Utf8ToWide((DeviceDir() / "ProtocolDebug_2026.12.13.log").string()));
    TLog::Start();
    ASSERT_TRUE(Succeeded(Call(OLESTR("Enable"))));

    // Now every call line is logged: settings set, read back and passed back as the host does.
    ASSERT_TRUE(Succeeded(Call(OLESTR("SetSettings"), SettingsInData({{W("operatorpassword"), Variant::Str(secondPassword)}}))));
    PublicCall got = Call(OLESTR("GetSettings"));
    ASSERT_TRUE(Succeeded(got));
    ASSERT_TRUE(Succeeded(Call(OLESTR("SetSettings"), got.outData)));
    {
        // An ID the host passes by reference inside the table is still recognised.
        BSTR id = platform::AllocBstr(OLESTR("ConnectPassword"));
        VariantArray table = VariantArray::Table(2, 1);
        VARIANT ref;
        VariantInit(&ref);
        ref.vt = VT_BYREF | VT_BSTR;
        ref.pbstrVal = &id;
        table.Put(0, 0, Variant(ref));
        table.Put(1, 0, Variant::Str(connectPassword));
        VariantArray in(1);
        in.Put(0, table.ToVariant());
        ASSERT_TRUE(Succeeded(Call(OLESTR("SetSettings"), in.ToVariant())));
        SysFreeString(id);
    }
    EXPECT_EQ(dev->GetSettingValueStr(OLESTR("ConnectPassword")), connectPassword);
    ASSERT_TRUE(Succeeded(Call(OLESTR("Disable"))));
    ASSERT_TRUE(Succeeded(Call(OLESTR("Enable"))));  // a second header
    TLog::Stop();

    const std::string all = test_host::ReadAllFiles(DeviceDir());
    ASSERT_EQ(test_host::CountOf(all, kHeaderMark), 2);
    ASSERT_NE(all.find("Start Enable"), std::string::npos);  // the protocol log was written too
    for (const WideString &secret : {operatorPassword, connectPassword, secondPassword})
        for (const std::string &bytes : Encodings(secret))
            EXPECT_EQ(all.find(bytes), std::string::npos) << platform::WideToUtf8(secret);
    EXPECT_NE(all.find("'OperatorPassword'; '***'"), std::string::npos);
    EXPECT_NE(all.find("OperatorPassword: \t***"), std::string::npos);
    // Everything else is logged as it is.
    EXPECT_NE(all.find("'DebugLogEnabled'; True"), std::string::npos);
}

}  // namespace
