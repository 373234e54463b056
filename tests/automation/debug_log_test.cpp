// The debug log writer: line layout, file per day and folder, code page 1251, folder fallback,
// a folder that cannot be written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "automation/array_readers.h"
#include "automation/variant_convert.h"
#include "host_call/host_call.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "test_clock.h"
#include "test_object.h"

namespace {

// Each test gets its own object, its own temporary log folder and a clock pinned to one instant,
// so every expected file name and time stamp follows from that instant alone.
struct DebugLogTest : ::testing::Test {
    test_support::DefaultClockGuard clockGuard;  // 2026.12.13 09:05:07.042
    std::filesystem::path dir;
    TTestObject *obj = CreateAutomationObject<TTestObject>();

    DebugLogTest() {
        // The fixture's address makes the folder name unique among fixtures alive at the same
        // time, so tests do not share log files.
        dir = std::filesystem::temp_directory_path() /
              ("kestrel_dbg_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir);
        // The object takes its folder as a wide string, so the path is converted from its UTF-8
        // form.
        obj->SetDebugLogDir(platform::Utf8ToWide(dir.string()));
    }
    // The object is released before its folder is removed; the error_code overload keeps a failed
    // removal from throwing out of the destructor.
    ~DebugLogTest() override {
        obj->Release();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Binary mode keeps the CR LF line ends and the single-byte code-page bytes unchanged; a
    // missing file gives an empty string. The default name is the file for the pinned clock's day.
    std::string ReadLog(const char *name = "Debug_2026.12.13.log") {
        std::ifstream f(dir / name, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
};

// Logging starts disabled: a write before SetDebugLogEnabled must not even create the day's file.
TEST_F(DebugLogTest, NothingIsWrittenWhileOff) {
    obj->WriteDebugLog(OLESTR("name"), OLESTR("text"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Debug_2026.12.13.log"));
}

TEST_F(DebugLogTest, LineLayoutInCodePage1251WithCrLf) {
    obj->SetDebugLogEnabled(true);
    obj->WriteDebugLog(OLESTR("Имя"), OLESTR("текст"));
    // With the third argument true only the name is written and the text is dropped, as the second
    // expected line shows.
    obj->WriteDebugLog(OLESTR("only"), OLESTR("ignored"), true);
    // Each line is the time stamp to milliseconds, "Inst.: ", the instance ID, a tab, the name, ":
    // \t", the text and CR LF. Name and text are in code page 1251, while the ID is compared
    // through UTF-8.
    std::string expected = "2026.12.13 09:05:07.042 Inst.: " + platform::WideToUtf8(obj->InstanceID()) + "\t" +
                           platform::WideToCodePage(platform::CodePage::Cp1251, OLESTR("Имя")) + ": \t" +
                           platform::WideToCodePage(platform::CodePage::Cp1251, OLESTR("текст")) + "\r\n" +
                           "2026.12.13 09:05:07.042 Inst.: " + platform::WideToUtf8(obj->InstanceID()) +
                           "\tonly\r\n";
    EXPECT_EQ(ReadLog(), expected);
    EXPECT_EQ(obj->InstanceID().size(), 38u);
}

TEST_F(DebugLogTest, CallLinesAndOneFilePerDay) {
    obj->SetDebugLogEnabled(true);
    // A public call writes two lines: "> name" with the input array before the handler runs, and
    // "< name" with the result and outputs after it; one integer element shows as (1).
    CallPublic(obj, OLESTR("DoWork"), VariantArray::Of({Variant::Int(1)}).ToVariant());
    std::string log = ReadLog();
    EXPECT_NE(log.find("\t> DoWork: \tInData: [(1)]\r\n"), std::string::npos);
    EXPECT_NE(log.find("\t< DoWork: \tResult=True; OutData: EMPTY\r\n"), std::string::npos);
    // After the clock moves one day forward, the next line goes to a new file named for that day.
    clockGuard.clock.SetNow(platform::LocalTime{2026, 12, 14, 9, 5, 7, 42});
    obj->WriteDebugLog(OLESTR("next"), OLESTR("day"));
    EXPECT_NE(ReadLog("Debug_2026.12.14.log").find("\tnext: \tday"), std::string::npos);
}

TEST_F(DebugLogTest, RefusedArgumentsAndUnstoredOutputsAreLogged) {
    obj->SetDebugLogEnabled(true);
    // An output the host's by-reference integer cannot hold: the call's result stands, the log says
    // which argument kept its value and why.
    obj->nextOut = VariantArray::Of({Variant::Int(1)}).ToVariant();
    LONG number = 3;
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_I4;
    ref.plVal = &number;
    HostArgs args;
    args.Value(Variant()).Value(Variant(ref)).Value(Variant::Int(0));
    EXPECT_EQ(CallByName(obj, OLESTR("DoWork"), args).hr, S_OK);
    std::string log = ReadLog();
    EXPECT_NE(log.find("\t< DoWork: \tResult=True; OutData: [(1)]\r\n"), std::string::npos);
    // Arguments are numbered from 1, so argument 2 is OutData, the second of DoWork's three.
    EXPECT_NE(log.find("\tWRITE-BACK: \targument 2 not written: "), std::string::npos);

    // A by-reference 64-bit integer is refused before the method: no call line, the reason instead.
    ref.vt = VT_BYREF | VT_I8;
    static LONGLONG wide = 0;
    ref.pllVal = &wide;
    HostArgs refused;
    refused.Value(Variant()).Value(Variant()).Value(Variant(ref));
    EXPECT_EQ(CallByName(obj, OLESTR("DoWork"), refused).hr, DISP_E_EXCEPTION);
    log = ReadLog();
    // find and rfind agree only if "> DoWork" occurs once, so the refused call added no call line.
    EXPECT_EQ(log.find("> DoWork"), log.rfind("> DoWork"));  // only the first call's line
    EXPECT_NE(log.find("\tEXCEPTION: \t" + platform::WideToCodePage(platform::CodePage::Cp1251,
                                                                    OLESTR("Ошибка входных параметров команды: "))),
              std::string::npos);
}

TEST_F(DebugLogTest, MissingFolderFallsBackToTheLibrarysFolder) {
    // When the folder does not exist, the fallback is the folder of the loaded module's own file.
    obj->SetDebugLogDir(platform::Utf8ToWide((dir / "absent").string()));
    EXPECT_EQ(obj->LogFolder(), platform::ExtractFilePath(platform::ModuleFileName()));
}

TEST_F(DebugLogTest, UnwritableFileFailsTheCall) {
    // A folder standing where the day's file should be makes every line fail.
    std::filesystem::create_directories(dir / "Debug_2026.12.13.log");
    obj->SetDebugLogEnabled(true);
    PublicCall pc = CallPublic(obj, OLESTR("DoWork"), Variant());
    EXPECT_EQ(pc.call.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(pc.call.excepScode, 1001);
    EXPECT_EQ(pc.call.excepSource, WideString(OLESTR("EInOutError")));
    // The failed log write comes before the handler: the call fails with an exception whose source
    // names the error class, and the handler never ran.
    EXPECT_EQ(obj->publicCalls, 0);
}

}  // namespace
