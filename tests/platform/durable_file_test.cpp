// Durable files: appends that reach the file whole and in order across reopenings, a replacement
// that leaves exactly the new contents and no temporary file, and owner-only files on POSIX.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/durable_file.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary mode so the comparison sees the exact bytes written, with no newline
// translation.
std::string ReadAll(const fs::path &p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

struct DurableFileTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / "kestrel_durable_file_test";
    // Removes any folder an earlier run left behind before creating it, so each test starts from
    // an empty folder; the destructor removes it again.
    DurableFileTest() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~DurableFileTest() override { fs::remove_all(dir); }
    // Platform calls take WideString, so the path goes through its UTF-8 form.
    WideString Wide(const fs::path &p) const { return platform::Utf8ToWide(p.string()); }
};

TEST_F(DurableFileTest, AppendsKeepOrderAcrossReopening) {
    fs::path file = dir / "journal.jsonl";
    {
        // Destroyed at the end of its block without a Close call, so the expected text below also
        // checks that both lines survive that ending.
        platform::DurableAppendFile f;
        ASSERT_TRUE(f.Open(Wide(file)));
        EXPECT_TRUE(f.Append("one\n"));
        EXPECT_TRUE(f.Append("two\n"));
    }
    // Reopening must append after the existing lines rather than truncate: "three\n" is expected
    // after "one\ntwo\n".
    platform::DurableAppendFile again;
    ASSERT_TRUE(again.Open(Wide(file)));
    EXPECT_TRUE(again.Append("three\n"));
    again.Close();
    // Append after Close must fail and write nothing, as the read below shows.
    EXPECT_FALSE(again.Append("lost\n")) << "a closed file";
    EXPECT_EQ(ReadAll(file), "one\ntwo\nthree\n");
    // A '/' delimiter marks the POSIX build, the only one whose mode is checked: read and write
    // for the owner, nothing for group or others.
    if (platform::PathDelimiter() == OLESTR('/')) {
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
    platform::DurableAppendFile folder;
    // Open does not create missing parent folders.
    EXPECT_FALSE(folder.Open(Wide(dir / "missing" / "j.jsonl")));
}

TEST_F(DurableFileTest, ReplacementLeavesTheNewContentsOnly) {
    fs::path file = dir / "state.json";
    // The old contents are longer than "new", so a replacement that overwrote in place without
    // truncating would leave a tail and fail the check.
    std::ofstream(file, std::ios::binary) << "old contents, longer than the new";
    ASSERT_TRUE(platform::ReplaceFileDurably(Wide(file), "new"));
    EXPECT_EQ(ReadAll(file), "new");
    // The temporary name beside the target must be gone after success.
    EXPECT_FALSE(fs::exists(dir / "state.json.new"));
    EXPECT_FALSE(platform::ReplaceFileDurably(Wide(dir / "missing" / "x.json"), "x"));
}

}  // namespace
