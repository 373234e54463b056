// File operations shared by both systems, built on the per-system calls of files_*.cpp.
#include "platform/files.h"

namespace platform {

bool ReadWholeFile(WideStringView path, std::string &bytes) {
    std::FILE *f = OpenFileStream(path, "rb");
    if (!f) return false;
    std::string content;
    char buf[4096];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, got);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (ok) bytes = std::move(content);
    return ok;
}

}  // namespace platform
