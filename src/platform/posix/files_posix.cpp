// Files and folders on POSIX. Paths are converted to UTF-8. The exclusive writer is an flock on
// the open file. The module is the running program (the core is linked into it statically); its
// version is the one the build stamps in.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/build_version.h"
#include "platform/files.h"
#include "write_all.h"

namespace platform {
namespace {

constexpr std::size_t kMaxPath = 259;  // the longest path the Windows build can open

std::string Native(WideStringView path) { return WideToUtf8(path); }

}  // namespace

OLECHAR PathDelimiter() { return OLESTR('/'); }

std::FILE *OpenFileStream(WideStringView path, const char *mode) { return std::fopen(Native(path).c_str(), mode); }

bool RenameReplacing(WideStringView from, WideStringView to) {
    return std::rename(Native(from).c_str(), Native(to).c_str()) == 0;
}

bool RemoveFile(WideStringView path) { return std::remove(Native(path).c_str()) == 0; }

bool DirectoryExists(WideStringView path) {
    if (path.empty()) return false;
    struct stat st{};
    return ::stat(Native(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(WideStringView path) {
    struct stat st{};
    return !path.empty() && ::stat(Native(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CreateDirectoryOneLevel(WideStringView path) {
    if (DirectoryExists(path)) return true;
    return ::mkdir(Native(path).c_str(), 0755) == 0 || DirectoryExists(path);
}

bool AppendToFile(WideStringView path, std::string_view bytes, FileShare share) {
    if (path.empty() || path.size() > kMaxPath) return false;
    int fd = ::open(Native(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    if (share == FileShare::ExclusiveWriter) {
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd);
                return false;
            }
        }
    }
    bool ok = posix::WriteAll(fd, bytes);
    ::close(fd);  // also releases the lock
    return ok;
}

WideString ModuleFileName() {
    char buf[PATH_MAX + 1] = {};
    ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0) {
        Dl_info info{};
        if (::dladdr(reinterpret_cast<void *>(&ModuleFileName), &info) && info.dli_fname)
            return Utf8ToWide(info.dli_fname);
        return {};
    }
    WideString path = Utf8ToWide(std::string_view(buf, static_cast<std::size_t>(n)));
    if (path.size() > 260) path.resize(260);
    return path;
}

std::array<std::uint16_t, 4> FileVersion(WideStringView fileName) {
    if (!fileName.empty() && fileName != WideStringView(ModuleFileName())) return {0, 0, 0, 0};
    return {KESTREL_VERSION_MAJOR, KESTREL_VERSION_MINOR, KESTREL_VERSION_PATCH, KESTREL_VERSION_BUILD};
}

// Same shape as the Windows text: the system's name, a space, the numbers in brackets, e.g.
// "Linux (6.1.0)". The release is cut at its first character that is neither digit nor dot.
WideString OsVersionText() {
    struct utsname u{};
    if (::uname(&u) != 0) return Utf8ToWide("Unknown ");
    std::string release = u.release;
    std::size_t end = release.find_first_not_of("0123456789.");
    if (end != std::string::npos) release.resize(end);
    return Utf8ToWide(std::string(u.sysname) + " (" + release + ")");
}

}  // namespace platform
