// The protocol log TLog: which kinds each level lets through, the line layout, the header written
// once per process, the closing line, UTF-8 without a byte-order mark, the folder made one level.
#include <gtest/gtest.h>

#include <thread>

#include "common/Common.Log.h"
#include "eqmanager/test_host.h"
#include "platform/files.h"

namespace {

// The fixed clock gives every line the same time stamp, so whole lines can be compared verbatim
// and the file name can carry that stamp's day.
struct ProtocolLogTest : ::testing::Test {
    test_support::DefaultClockGuard clockGuard;
    test_host::TTempFolder folder{"plog"};
    std::filesystem::path file = folder.Path() / "ProtocolDebug_2026.12.13.log";

    ProtocolLogTest() {
        // The reset comes before SetFileName so that level, header state and file left over from
        // an earlier test cannot leak in; the destructor resets again for the next test.
        TLog::ResetForTests();
        TLog::SetFileName(platform::Utf8ToWide(file.string()));
    }
    ~ProtocolLogTest() override { TLog::ResetForTests(); }
    // Raw bytes are read so that a byte-order mark and the CRLF line ends stay visible to the
    // checks.
    std::string Log() { return test_host::ReadFileBytes(file); }
    // The log without its header lines (those without a time stamp).
    std::string TimedLines() {
        std::string all = Log(), out;
        std::size_t pos = 0;
        while (pos < all.size()) {
            // Lines end in CRLF; when none remains, end is npos and substr takes the rest of the
            // text as the last line.
            std::size_t end = all.find("\r\n", pos);
            std::string line = all.substr(pos, end - pos);
            // Only lines that begin with the fixed stamp's year prefix are kept, which drops the
            // header and the blank framing lines.
            if (line.rfind("2026.", 0) == 0) out += line + "\n";
            pos = end == std::string::npos ? all.size() : end + 2;
        }
        return out;
    }
};

// The marker is counted to prove the header is written at most once.
const std::string kHeaderMark = "============Start log=============";

TEST_F(ProtocolLogTest, LevelsLetThroughTheirKinds) {
    struct Case {
        std::uint8_t level;
        bool info, debug, error;
    };
    // Traced from the table: level 1 shows only errors, 2 adds info, 3 adds debug, and both 0 and
    // 4 show nothing.
    const Case cases[] = {{0, false, false, false}, {1, false, false, true}, {2, true, false, true},
                          {3, true, true, true},    {4, false, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.level));
        // The file is removed each round so that lines from the previous level cannot satisfy this
        // round's checks.
        std::filesystem::remove(file);
        TLog::SetLevel(c.level);
        TLog::Append(OLESTR("cap"), OLESTR("info"), TLog::mtInfo);
        TLog::Append(OLESTR("cap"), OLESTR("debug"), TLog::mtDebug);
        TLog::Append(OLESTR("cap"), OLESTR("error"), TLog::mtError);
        std::string lines = TimedLines();
        EXPECT_EQ(lines.find("info") != std::string::npos, c.info);
        EXPECT_EQ(lines.find("debug") != std::string::npos, c.debug);
        // The search is for the lowercase message, so the uppercase ERROR! tag on error lines
        // cannot match "error" by itself.
        EXPECT_EQ(lines.find("error") != std::string::npos, c.error);
    }
}

TEST_F(ProtocolLogTest, LineLayout) {
    struct Case {
        const char *caption, *message;
        TLog::TMsgType kind;
        const char *line;
    };
    // Each expected line is stamp, tab, an ERROR! tag plus tab for errors only, then the trimmed
    // caption, ": " and a tab, then the trimmed message. An empty message leaves just the caption,
    // with no colon; surrounding whitespace, line breaks and control bytes are cut from both ends.
    const Case cases[] = {
        {"TDriver", "Start Enable", TLog::mtInfo, "2026.12.13 09:05:07.042\tTDriver: \tStart Enable"},
        {"TDriver", "boom", TLog::mtError, "2026.12.13 09:05:07.042\tERROR!\tTDriver: \tboom"},
        {"  TComPort\t", "", TLog::mtDebug, "2026.12.13 09:05:07.042\tTComPort"},
        {"Порт", " \r\n ответ \x01", TLog::mtInfo, "2026.12.13 09:05:07.042\tПорт: \tответ"},
    };
    for (const Case &c : cases) {
        WideString line = TLog::FormatLogString(platform::Utf8ToWide(c.caption), platform::Utf8ToWide(c.message), c.kind);
        EXPECT_EQ(platform::WideToUtf8(line), c.line);
    }
}

// ResultLine writes the method name with the code in brackets. Code 0 is an info line; a nonzero
// code becomes an error line with " - " and the description appended.
TEST_F(ProtocolLogTest, OperationLines) {
    TLog::SetLevel(2);
    TLog::StartLine(OLESTR("TDriver"), OLESTR("Start PrintReceipt"));
    TLog::ResultLine(OLESTR("TDriver"), OLESTR("PrintReceipt"), OLESTR(""), 0);
    TLog::ResultLine(OLESTR("TDriver"), OLESTR("PrintReceipt"), platform::Utf8ToWide("Нет бумаги"), 3001);
    EXPECT_EQ(TimedLines(),
              "2026.12.13 09:05:07.042\tTDriver: \tStart PrintReceipt\n"
              "2026.12.13 09:05:07.042\tTDriver: \tPrintReceipt [0]\n"
              "2026.12.13 09:05:07.042\tERROR!\tTDriver: \tPrintReceipt [3001] - Нет бумаги\n");
}

TEST_F(ProtocolLogTest, HeaderOncePerProcessAndTheClosingLine) {
    // At level 0 Start writes nothing and leaves Started false, so a later Start at a writing
    // level can still produce the header.
    TLog::Start();  // level 0: nothing, and the header stays unwritten
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(TLog::Started());

    TLog::SetLevel(2);
    TLog::Start();
    // Calling Start twice still leaves a single header, as the count below checks.
    TLog::Start();
    TLog::Append(OLESTR("c"), OLESTR("m"), TLog::mtInfo);
    EXPECT_TRUE(TLog::Started());
    auto v = platform::FileVersion({});
    const std::string version = std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
                                std::to_string(v[3]);
    const std::string spaces(40, ' ');
    // The header sits between two lines of 40 spaces, and every line ends in CRLF.
    const std::string header = spaces + "\r\n" + kHeaderMark + "\r\nOS version:\t" +
                               platform::WideToUtf8(platform::OsVersionText()) + "\r\nApplication:\t" +
                               platform::WideToUtf8(platform::ExtractFileName(platform::ModuleFileName())) +
                               "\r\nApp. version:\t" + version + "\r\n" + spaces + "\r\n";
    const std::string log = Log();
    EXPECT_EQ(log.substr(0, header.size()), header);
    EXPECT_EQ(test_host::CountOf(log, kHeaderMark), 1);
    EXPECT_NE(platform::WideToUtf8(platform::OsVersionText()).find(" ("), std::string::npos);

    // A second device's file in another folder gets no header of its own.
    test_host::TTempFolder other{"plog2"};
    std::filesystem::path second = other.Path() / "ProtocolDebug_2026.12.13.log";
    // Pointing the log at another file does not clear the flag for a header already written in
    // this process, so the new file gets only lines.
    TLog::SetFileName(platform::Utf8ToWide(second.string()));
    TLog::Start();
    TLog::Append(OLESTR("c"), OLESTR("m"), TLog::mtInfo);
    TLog::Stop();
    const std::string secondLog = test_host::ReadFileBytes(second);
    EXPECT_EQ(test_host::CountOf(secondLog, kHeaderMark), 0);
    // Stop writes the stop marker followed by an empty line; 39 is the byte length of that
    // expected tail.
    EXPECT_EQ(secondLog.substr(secondLog.size() - 39), "============Stop log===============\r\n\r\n");
}

TEST_F(ProtocolLogTest, StopWritesNothingBeforeTheHeader) {
    // Stop before any header writes nothing, at level 0 and again at level 1, where errors would
    // be logged.
    TLog::Stop();
    TLog::SetLevel(1);
    TLog::Stop();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ProtocolLogTest, Utf8WithoutBomInAFolderMadeOneLevelDeep) {
    std::filesystem::path nested = folder.Path() / "dev2" / "ProtocolDebug_2026.12.13.log";
    TLog::SetFileName(platform::Utf8ToWide(nested.string()));
    TLog::SetLevel(3);
    TLog::Append(platform::Utf8ToWide("Касса"), platform::Utf8ToWide("чек №1"), TLog::mtDebug);
    const std::string log = test_host::ReadFileBytes(nested);
    ASSERT_FALSE(log.empty());
    // The first three bytes must not be the UTF-8 byte-order mark.
    EXPECT_NE(log.substr(0, 3), "\xEF\xBB\xBF");
    // Writing the line created the missing dev2 folder, one level deep.
    EXPECT_NE(log.find("\tКасса: \tчек №1\r\n"), std::string::npos);

    // Two levels missing: the line is dropped, nothing is thrown.
    TLog::SetFileName(platform::Utf8ToWide((folder.Path() / "a" / "b" / "x.log").string()));
    // When two folder levels are missing the line is dropped, and neither of the folders is
    // created.
    EXPECT_NO_THROW(TLog::Append(OLESTR("c"), OLESTR("m"), TLog::mtError));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "a"));
}

TEST_F(ProtocolLogTest, IfThenPicksByTheCondition) {
    // IfThen returns its first kind when the condition holds and its second otherwise.
    EXPECT_EQ(TLog::IfThen(true, TLog::mtInfo, TLog::mtError), TLog::mtInfo);
    EXPECT_EQ(TLog::IfThen(false, TLog::mtInfo, TLog::mtError), TLog::mtError);
}

}  // namespace

namespace {

// Two driver objects on two threads (two registrars served at once) each point the one log at a
// file and write to it: the log's state is shared, so neither may see the other half-changed.
// Every line lands whole in one of the files and none is lost.
TEST_F(ProtocolLogTest, ThreadsSettingTheFileAndWritingShareTheLogSafely) {
    TLog::SetLevel(2);
    const std::filesystem::path files[] = {folder.Path() / "a.log", folder.Path() / "b.log"};
    constexpr int kLinesPerThread = 300;
    auto writer = [&](int index) {
        WideString name = platform::Utf8ToWide(files[index].string());
        for (int i = 0; i < kLinesPerThread; ++i) {
            // Each iteration sets the name and then appends, so the other thread may switch the
            // file in between; that is why the count below spans both files together, not each
            // file apart.
            TLog::SetFileName(name);
            TLog::Append(OLESTR("thread"), OLESTR("line"), TLog::mtInfo);
        }
    };
    std::thread first(writer, 0), second(writer, 1);
    first.join();
    second.join();
    int lines = 0;
    for (const auto &f : files) {
        std::string text = test_host::ReadFileBytes(f);
        // Every whole line is counted; searching again from pos + 1 moves past each match, so none
        // is counted twice.
        for (std::size_t pos = text.find("thread: \tline\r\n"); pos != std::string::npos;
             pos = text.find("thread: \tline\r\n", pos + 1))
            ++lines;
    }
    // 300 lines per thread across two threads must all arrive whole, giving 600; any torn or lost
    // line lowers the count.
    EXPECT_EQ(lines, 2 * kLinesPerThread);
}

}  // namespace
