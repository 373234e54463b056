// Durable files on POSIX: O_APPEND writes followed by fsync; a replacement written to a temporary
// file beside the target, fsynced, renamed over it, and the folder fsynced so the rename holds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/durable_file.h"
#include "write_all.h"

namespace platform {
namespace {

using posix::WriteAll;

void SyncFolderOf(const std::string &path) {
    std::string::size_type slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool DurableAppendFile::Open(WideStringView path) {
    Close();
    std::string native = WideToUtf8(path);
    int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    handle_ = fd;
    SyncFolderOf(native);  // a new file's name is durable too
    return true;
}

bool DurableAppendFile::Append(std::string_view bytes) {
    if (!IsOpen()) return false;
    int fd = static_cast<int>(handle_);
    return WriteAll(fd, bytes) && ::fsync(fd) == 0;
}

void DurableAppendFile::Close() {
    if (!IsOpen()) return;
    ::close(static_cast<int>(handle_));
    handle_ = kNoHandle;
}

bool ReplaceFileDurably(WideStringView path, std::string_view bytes) {
    std::string native = WideToUtf8(path);
    std::string temporary = native + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), native.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolderOf(native);
    return true;
}

}  // namespace platform
