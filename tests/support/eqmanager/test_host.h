// The rest of the small test host around a device object: a temporary devices folder that is
// removed afterwards, a fixed wall clock (so the daily log files have known names), a fixed
// decimal separator, and readers of the files the logs leave behind.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/wide_string.h"

namespace test_host {

// Wall clock fixed at 2026.12.13 09:05:07.042; ticks move only when told.
class TFixedClock : public platform::Clock {
public:
    platform::LocalTime now{2026, 12, 13, 9, 5, 7, 42};
    std::uint64_t tick = 0;
    platform::LocalTime Now() override { return now; }
    std::uint64_t TickMs() override { return tick; }
    void SleepMs(std::uint32_t ms) override { tick += ms; }
};

// Installs a fixed clock as the default one while it lives.
struct TClockGuard {
    TFixedClock clock;
    TClockGuard() { platform::SetDefaultClock(&clock); }
    ~TClockGuard() { platform::SetDefaultClock(nullptr); }
};

// Fixes the decimal separator of the user's locale while it lives.
class TDecimalSeparatorGuard {
public:
    explicit TDecimalSeparatorGuard(OLECHAR separator) {
        platform::LocaleFormat f = platform::CurrentLocale();
        f.decimalSeparator = separator;
        previous_ = platform::SetLocaleForTests(f);
    }
    ~TDecimalSeparatorGuard() { platform::SetLocaleForTests(previous_); }
    TDecimalSeparatorGuard(const TDecimalSeparatorGuard &) = delete;
    TDecimalSeparatorGuard &operator=(const TDecimalSeparatorGuard &) = delete;

private:
    platform::LocaleFormat previous_;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempFolder {
public:
    explicit TTempFolder(const std::string &tag) {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("kestrel_" + tag + "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "_" +
                 std::to_string(++counter));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TTempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TTempFolder(const TTempFolder &) = delete;
    TTempFolder &operator=(const TTempFolder &) = delete;

    const std::filesystem::path &Path() const { return path_; }
    WideString Wide() const { return platform::Utf8ToWide(path_.string()); }
    // The folder with a trailing delimiter, as host text.
    WideString WideWithDelimiter() const {
        WideString w = Wide();
        w.push_back(static_cast<OLECHAR>(std::filesystem::path::preferred_separator));
        return w;
    }

private:
    std::filesystem::path path_;
};

inline std::string ReadFileBytes(const std::filesystem::path &file) {
    std::ifstream f(file, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Every file under a folder, read as bytes and joined.
inline std::string ReadAllFiles(const std::filesystem::path &dir) {
    std::string all;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) all += ReadFileBytes(entry.path());
    return all;
}

// Number of non-overlapping occurrences of needle in text.
inline int CountOf(const std::string &text, const std::string &needle) {
    int n = 0;
    for (std::size_t pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + needle.size()))
        ++n;
    return n;
}

}  // namespace test_host
