// The rest of the small test host around a device object: a temporary devices folder that is
// removed afterwards and readers of the files the logs leave behind. The fixed wall clock (so the
// daily log files have known names) and the fixed decimal separator are the shared test clock and
// locale guard (test_clock.h, locale_guard.h), included here for the device tests.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "locale_guard.h"
#include "platform/wide_string.h"
#include "test_clock.h"

namespace test_host {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempFolder {
public:
    explicit TTempFolder(const std::string &tag) {
        // Test programs run side by side (ctest -j, sharded programs): a random tag per process
        // keeps their folders apart, the counter those of one process.
        static const std::string process = std::to_string(std::random_device{}());
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("kestrel_" + tag + "_" + process + "_" + std::to_string(++counter));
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
