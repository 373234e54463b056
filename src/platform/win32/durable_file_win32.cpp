// Durable files on Windows: appends through a handle opened for FILE_APPEND_DATA followed by
// FlushFileBuffers; a replacement written to a temporary file beside the target, flushed, and moved
// over it with MOVEFILE_WRITE_THROUGH.
#include <windows.h>

#include "platform/durable_file.h"

namespace platform {
namespace {

// Handles are stored as std::intptr_t in the class. This turns them back into a system handle.
HANDLE AsHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// Writes in pieces of at most 0x40000000 bytes so each count fits a DWORD. A write that reports 0
// bytes counts as a failure, so the loop cannot spin without progress.
bool WriteAll(HANDLE h, std::string_view bytes) {
    const char *p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(h, p, chunk, &written, nullptr) || written == 0) return false;
        p += written;
        left -= written;
    }
    return true;
}

}  // namespace

// Any earlier handle is closed first. OPEN_ALWAYS creates a missing file, FILE_APPEND_DATA alone
// makes every write land at the end, and FILE_SHARE_READ lets others read but not write while the
// file is open.
bool DurableAppendFile::Open(WideStringView path) {
    Close();
    WideString name(path);
    HANDLE h = CreateFileW(name.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    handle_ = reinterpret_cast<std::intptr_t>(h);
    return true;
}

// Returns true only after FlushFileBuffers, so the bytes have reached the disk. A failure can
// still leave part of the bytes in the file.
bool DurableAppendFile::Append(std::string_view bytes) {
    if (!IsOpen()) return false;
    return WriteAll(AsHandle(handle_), bytes) && FlushFileBuffers(AsHandle(handle_));
}

void DurableAppendFile::Close() {
    if (!IsOpen()) return;
    CloseHandle(AsHandle(handle_));
    handle_ = kNoHandle;
}

// The temporary name is the target plus ".new", so "log.txt" is written as "log.txt.new".
// CREATE_ALWAYS truncates a leftover from an earlier attempt, and on any failure the temporary is
// deleted and the target stays as it was.
bool ReplaceFileDurably(WideStringView path, std::string_view bytes) {
    WideString target(path);
    WideString temporary = target + OLESTR(".new");
    HANDLE h = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = WriteAll(h, bytes) && FlushFileBuffers(h);
    // CloseHandle is called first so the handle is closed even when the write failed. The move can
    // only happen after the unshared handle is closed.
    ok = CloseHandle(h) && ok;
    if (!ok || !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
