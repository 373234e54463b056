// Files whose every write must survive a crash or a power cut: a journal that records are appended
// to, each one written whole and flushed to the storage device before Append returns, and the
// replacement of a file's whole contents (a new file, flushed, then renamed over the old one).
// Both create their files readable and writable by the owner only (on POSIX; on Windows the
// folder's permissions apply). Paths are host text (UTF-16).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/wide_string.h"

namespace platform {

class DurableAppendFile {
public:
    DurableAppendFile() = default;
    ~DurableAppendFile() { Close(); }
    DurableAppendFile(const DurableAppendFile &) = delete;
    DurableAppendFile &operator=(const DurableAppendFile &) = delete;

    // Opens the file for appending, creating it when absent. False on any failure.
    bool Open(WideStringView path);
    bool IsOpen() const { return handle_ != kNoHandle; }
    // Writes the bytes at the end and flushes them to the device. False on any failure.
    bool Append(std::string_view bytes);
    void Close();

private:
    static constexpr std::intptr_t kNoHandle = -1;
    std::intptr_t handle_ = kNoHandle;
};

// Replaces the file's contents by the bytes so that a crash leaves either the old or the new
// contents. False on any failure (the old file is then untouched).
bool ReplaceFileDurably(WideStringView path, std::string_view bytes);

}  // namespace platform
