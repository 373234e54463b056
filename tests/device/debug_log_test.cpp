// The device's debug log: the header written each time the log is switched on, one per Enable
// while it stays on; call lines only while on; and passwords kept out of every log file, with the
// debug log and the protocol log both on.
#include "device_fixture.h"
#include "platform/codepage.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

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


// Tables of the settings in the shapes a host may send, each holding the connection password.
namespace shapes {

const WideString kPassword = W("1828459045");

Variant Wrapped(Variant inner) {
    VariantArray outer(1);
    outer.Put(0, inner);
    return outer.ToVariant();
}

// A settings table of the given element type and bounds with the password setting in column 0.
Variant Table(VARTYPE vt, LONG firstRow, const Variant &password) {
    SAFEARRAYBOUND b[2] = {{7, firstRow}, {2, 0}};
    SAFEARRAY *psa = SafeArrayCreate(vt, 2, b);
    auto put = [&](LONG row, LONG column, const Variant &v) {
        LONG idx[2] = {firstRow + row, column};
        if (vt == VT_VARIANT) {
            SafeArrayPutElement(psa, idx, const_cast<VARIANT *>(v.ptr()));
        } else {
            BSTR text = platform::AllocBstr(VarToStr(v));
            SafeArrayPutElement(psa, idx, text);
            SysFreeString(text);
        }
    };
    put(0, 0, Variant::Str(OLESTR("ConnectPassword")));
    put(1, 0, password);
    put(3, 0, password);
    put(0, 1, Variant::Str(OLESTR("EventLogEnabled")));
    put(1, 1, Variant::Str(OLESTR("False")));
    return Variant::TakeArray(psa);
}

Variant Standard() { return Table(VT_VARIANT, 0, Variant::Str(kPassword)); }

Variant NestedTooDeep() {
    Variant v = Standard();
    for (int i = 0; i < 20; ++i) v = Wrapped(v);
    return v;
}

Variant FlatPairs() {
    return Wrapped(VariantArray::Of({Variant::Str(OLESTR("connectpassword ")), Variant::Str(kPassword)}).ToVariant());
}

Variant Transposed() {
    VariantArray t = VariantArray::Table(1, 7);
    t.Put(0, 0, Variant::Str(OLESTR("ConnectPassword")));
    t.Put(0, 1, Variant::Str(kPassword));
    return Wrapped(t.ToVariant());
}

}  // namespace shapes

// Every text a password of digits could take in a log: the digits, its value in hexadecimal,
// its characters' codes in hexadecimal, and the digits packed two to a byte.
std::vector<std::string> DigitEncodings(const std::string &digits) {
    std::vector<std::string> out = {digits};
    char buf[32];
    const unsigned long value = std::stoul(digits);
    std::snprintf(buf, sizeof buf, "%lX", value);
    out.push_back(buf);
    std::snprintf(buf, sizeof buf, "%lx", value);
    out.push_back(buf);
    std::string codes, spacedCodes, bcd;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(digits[i]));
        codes += buf;
        spacedCodes += std::string(buf) + " ";
        if (i % 2 == 1) bcd += digits.substr(i - 1, 2) + " ";
    }
    out.insert(out.end(), {codes, spacedCodes, bcd});
    return out;
}

TEST_F(DebugLogTest, PasswordsInAnyTableShapeReachNoLogFile) {
    using namespace shapes;
    InitAndOpen();
    EnableLogSetting();
    TLog::SetLevel(3);
    TLog::SetFileName(platform::Utf8ToWide((DeviceDir() / "ProtocolDebug_2026.12.13.log").string()));
    TLog::Start();
    ASSERT_TRUE(Succeeded(Call(OLESTR("Enable"))));
    struct Case {
        const char *what;
        Variant inData;
        bool succeeds;
    };
    const Case cases[] = {
        {"the table as GetSettings returns it", Wrapped(Standard()), true},
        {"a table of strings inside the outer array", Wrapped(Table(VT_BSTR, 0, Variant::Str(kPassword))), true},
        {"the password as a number", Wrapped(Table(VT_VARIANT, 0, Variant::Int(std::stoi("1828459045")))), true},
        {"the table without the outer array", Standard(), false},
        {"wrapped twice", Wrapped(Wrapped(Standard())), false},
        {"rows numbered from 1", Wrapped(Table(VT_VARIANT, 1, Variant::Str(kPassword))), false},
        {"ID and password side by side in a list", FlatPairs(), false},
        {"rows and columns swapped", Transposed(), false},
        {"nested deeper than the masking reads", NestedTooDeep(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PublicCall r = Call(OLESTR("SetSettings"), c.inData);
        EXPECT_EQ(Succeeded(r), c.succeeds);
        if (!c.succeeds) {
            EXPECT_EQ(ArrayGetInt(r.outData, 0, 0), 1001);
        }
    }
    EXPECT_EQ(dev->GetSettingValueStr(OLESTR("ConnectPassword")), kPassword);
    ASSERT_TRUE(Succeeded(Call(OLESTR("GetSettings"))));
    ASSERT_TRUE(Succeeded(Call(OLESTR("Disable"))));
    TLog::Stop();

    const std::string all = test_host::ReadAllFiles(DeviceDir());
    ASSERT_EQ(test_host::CountOf(all, "> SetSettings"), static_cast<int>(std::size(cases)));
    ASSERT_NE(all.find("Start Enable"), std::string::npos);  // the protocol log was written too
    for (const std::string &text : DigitEncodings(platform::WideToUtf8(kPassword)))
        EXPECT_EQ(all.find(text), std::string::npos) << text;
    // The ID stays readable beside its masked value; other settings are logged as they are.
    EXPECT_NE(all.find("'ConnectPassword'; '***'"), std::string::npos);
    EXPECT_NE(all.find("'EventLogEnabled'; 'False'"), std::string::npos);
    EXPECT_NE(all.find("InData: ***\r\n"), std::string::npos);  // the array too deep to read
}

}  // namespace
