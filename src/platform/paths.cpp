// Path text helpers shared by both systems.
#include "platform/files.h"

namespace platform {

namespace {
// Accepts '/' on every system as well as the system's own delimiter, so a path mixing both splits
// at whichever delimiter comes last.
bool IsDelimiter(OLECHAR c) { return c == OLESTR('/') || c == PathDelimiter(); }
}  // namespace

// Scans from the end and keeps everything up to and including the last delimiter, so "a/b/c.txt"
// gives "a/b/".
WideString ExtractFilePath(WideStringView path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsDelimiter(path[i - 1])) return WideString(path.substr(0, i));
    return {};
}

// The text after the last delimiter, so "a/b/" gives "". Without any delimiter the whole path is
// returned.
WideString ExtractFileName(WideStringView path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsDelimiter(path[i - 1])) return WideString(path.substr(i));
    return WideString(path);
}

WideString IncludeTrailingPathDelimiter(WideStringView path) {
    WideString out(path);
    // An empty path becomes the delimiter alone.
    if (out.empty() || !IsDelimiter(out.back())) out.push_back(PathDelimiter());
    return out;
}

}  // namespace platform
