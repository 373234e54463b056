// Files, folders, the module's own path and version, and the system name text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/build_version.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace {

TEST(Files, AppendCreatesThenAppends) {
    // The folder is removed first so that DirectoryExists starts out false.
    auto dir = std::filesystem::temp_directory_path() / "kestrel_files_test";
    std::filesystem::remove_all(dir);
    WideString wdir = platform::Utf8ToWide(dir.string());
    EXPECT_FALSE(platform::DirectoryExists(wdir));
    // Only the last component is created; the system temporary folder already exists.
    ASSERT_TRUE(platform::CreateDirectoryOneLevel(wdir));
    EXPECT_TRUE(platform::DirectoryExists(wdir));
    // The trailing delimiter is added before the name so the two join into one path.
    WideString file = platform::IncludeTrailingPathDelimiter(wdir) + OLESTR("a.log");
    // The first call creates the file and the second appends to it, one with each share mode; the
    // bytes, "\r\n" included, are written as given.
    ASSERT_TRUE(platform::AppendToFile(file, "one\r\n", platform::FileShare::ExclusiveWriter));
    ASSERT_TRUE(platform::AppendToFile(file, "two\r\n", platform::FileShare::AllowOtherWriters));
    std::ifstream f(dir / "a.log", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    EXPECT_EQ(ss.str(), "one\r\ntwo\r\n");
    // A folder path cannot be opened as a file to append to.
    EXPECT_FALSE(platform::AppendToFile(wdir, "x", platform::FileShare::AllowOtherWriters)) << "a folder";
    // One name of 300 characters; the append is expected to fail rather than create a file.
    WideString tooLong = platform::IncludeTrailingPathDelimiter(wdir) + WideString(300, OLESTR('x'));
    EXPECT_FALSE(platform::AppendToFile(tooLong, "x", platform::FileShare::AllowOtherWriters));
    // The reader is closed before the folder is removed, since Windows cannot delete a file that
    // is still open.
    f.close();
    std::filesystem::remove_all(dir);
}

// The emulator's state file: written to a temporary name, renamed over the old file, read back
// whole; in a folder with a Cyrillic name, which the Windows build must open through wide paths.
TEST(Files, StreamsRenameOverAndReadBack) {
    auto dir = std::filesystem::temp_directory_path() / "kestrel_files_test";
    std::filesystem::remove_all(dir);
    WideString wdir = platform::Utf8ToWide(dir.string());
    ASSERT_TRUE(platform::CreateDirectoryOneLevel(wdir));
    wdir = platform::IncludeTrailingPathDelimiter(wdir) + platform::Utf8ToWide("состояние");
    ASSERT_TRUE(platform::CreateDirectoryOneLevel(wdir));
    const WideString target = platform::IncludeTrailingPathDelimiter(wdir) + OLESTR("state.json");
    const WideString tmp = target + OLESTR(".tmp");
    // The second pass renames over a target the first pass left, so RenameReplacing must replace
    // an existing file.
    for (const char *content : {"first\n", "second, longer\n"}) {
        std::FILE *f = platform::OpenFileStream(tmp, "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(content, f);
        ASSERT_EQ(std::fclose(f), 0);
        ASSERT_TRUE(platform::RenameReplacing(tmp, target)) << "an existing file is replaced too";
        std::string back;
        ASSERT_TRUE(platform::ReadWholeFile(target, back));
        EXPECT_EQ(back, content);
        // The rename moved the temporary file, so no copy of it remains.
        EXPECT_FALSE(platform::FileExists(tmp));
    }
    std::string untouched = "kept";
    // On failure ReadWholeFile leaves its output string as it was.
    EXPECT_FALSE(platform::ReadWholeFile(tmp, untouched)) << "no such file";
    EXPECT_EQ(untouched, "kept");
    EXPECT_EQ(platform::OpenFileStream(wdir + OLESTR("/none/x"), "rb"), nullptr);
    EXPECT_TRUE(platform::RemoveFile(target));
    EXPECT_FALSE(platform::FileExists(target));
    // Removing a file that is already gone reports failure.
    EXPECT_FALSE(platform::RemoveFile(target));
    std::filesystem::remove_all(dir);
}

TEST(Files, PathParts) {
    OLECHAR d = platform::PathDelimiter();
    WideString path = WideString(OLESTR("a")) + d + OLESTR("b") + d + OLESTR("c.log");
    // The name is the part after the last delimiter; the path keeps everything up to and including
    // it, "a/b/" for "a/b/c.log" on POSIX.
    EXPECT_EQ(platform::ExtractFileName(path), WideString(OLESTR("c.log")));
    EXPECT_EQ(platform::ExtractFilePath(path), WideString(OLESTR("a")) + d + OLESTR("b") + d);
    EXPECT_EQ(platform::IncludeTrailingPathDelimiter(OLESTR("x")), WideString(OLESTR("x")) + d);
}

TEST(Module, OwnPathAndStampedVersion) {
    // The test binary's own file must be found under the returned name.
    WideString self = platform::ModuleFileName();
    EXPECT_TRUE(platform::FileExists(self));
    // An empty name asks for the running module's version, whose four parts must equal the
    // KESTREL_VERSION macros.
    auto v = platform::FileVersion(OLESTR(""));
    EXPECT_EQ(v[0], KESTREL_VERSION_MAJOR);
    EXPECT_EQ(v[1], KESTREL_VERSION_MINOR);
    EXPECT_EQ(v[2], KESTREL_VERSION_PATCH);
    EXPECT_EQ(v[3], KESTREL_VERSION_BUILD);
    // A file that does not exist gives all four parts zero rather than an error.
    auto none = platform::FileVersion(platform::ExtractFilePath(self) + OLESTR("no-such-file.bin"));
    EXPECT_EQ(none, (std::array<std::uint16_t, 4>{0, 0, 0, 0}));
}

TEST(Module, SystemNameTextHasNumbersInBrackets) {
    WideString text = platform::OsVersionText();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), OLESTR(')'));
    EXPECT_NE(text.find(OLESTR(" (")), WideString::npos);
}

TEST(OleDate, KnownDatesBothWays) {
    // Fields in order: year, month, day, hour, minute, second, millisecond; the whole part of the
    // result counts days from the day 0.0 maps to, and .5 is noon.
    platform::LocalTime t{2026, 12, 13, 12, 0, 0, 0};
    EXPECT_DOUBLE_EQ(platform::LocalTimeToOleDate(t), 46369.5);
    platform::LocalTime epoch = platform::OleDateToLocalTime(0.0);
    EXPECT_EQ(epoch.year, 1899);
    EXPECT_EQ(epoch.month, 12);
    EXPECT_EQ(epoch.day, 30);
    // A round trip at the last millisecond of a leap day must keep day, second and millisecond, so
    // the fraction is not rounded up into the next day.
    platform::LocalTime back = platform::OleDateToLocalTime(platform::LocalTimeToOleDate({2000, 2, 29, 23, 59, 59, 999}));
    EXPECT_EQ(back.day, 29);
    EXPECT_EQ(back.second, 59);
    EXPECT_EQ(back.millisecond, 999);
}

}  // namespace
