// Files and folders on Windows (wide-character API), the DLL's own path and version resource,
// and the Windows version name for the protocol log header.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/oleauto.h"

namespace platform {
namespace {

// AppendToFile refuses paths longer than this count.
constexpr std::size_t kMaxPath = 259;

// On Windows OLECHAR is wchar_t, so this is a unit-for-unit copy into the system's string type.
std::wstring Native(WideStringView path) { return std::wstring(path.begin(), path.end()); }

// The address of this function gives the module that contains this code, not the process's
// program. UNCHANGED_REFCOUNT means no FreeLibrary is owed. On failure the handle stays null.
HMODULE OwnModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnModule), &module);
    return module;
}

}  // namespace

OLECHAR PathDelimiter() { return L'\\'; }

// The narrow mode string is widened character by character, which suits the ASCII letters fopen
// modes use.
std::FILE *OpenFileStream(WideStringView path, const char *mode) {
    const std::string narrow(mode);
    return _wfopen(Native(path).c_str(), std::wstring(narrow.begin(), narrow.end()).c_str());
}

bool RenameReplacing(WideStringView from, WideStringView to) {
    return MoveFileExW(Native(from).c_str(), Native(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool RemoveFile(WideStringView path) { return DeleteFileW(Native(path).c_str()); }

// An empty path is false without calling the system. Otherwise the path must exist and carry the
// directory attribute.
bool DirectoryExists(WideStringView path) {
    if (path.empty()) return false;
    DWORD attr = GetFileAttributesW(Native(path).c_str());
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

// Anything that exists and is not a directory counts as a file.
bool FileExists(WideStringView path) {
    if (path.empty()) return false;
    DWORD attr = GetFileAttributesW(Native(path).c_str());
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates only the last path component. If CreateDirectoryW fails, the check is repeated, so a
// directory made meanwhile by someone else still counts as success.
bool CreateDirectoryOneLevel(WideStringView path) {
    if (DirectoryExists(path)) return true;
    return CreateDirectoryW(Native(path).c_str(), nullptr) || DirectoryExists(path);
}

// The file is opened, appended to and closed on each call. ExclusiveWriter shares reading only, so
// another writer's open fails while this call runs. Empty bytes still create the file and return
// true.
bool AppendToFile(WideStringView path, std::string_view bytes, FileShare share) {
    if (path.empty() || path.size() > kMaxPath) return false;
    DWORD shareMode = share == FileShare::ExclusiveWriter ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE h = CreateFileW(Native(path).c_str(), GENERIC_READ | GENERIC_WRITE, shareMode, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    // Moves to the end before writing, since the handle has ordinary write access and would
    // otherwise write at offset 0.
    bool ok = SetFilePointer(h, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER;
    DWORD written = 0;
    if (ok && !bytes.empty())
        ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
             written == bytes.size();
    CloseHandle(h);
    return ok;
}

// The buffer is zeroed and one unit longer than the count passed. n is the number of units copied,
// so a failure gives the empty text.
WideString ModuleFileName() {
    wchar_t buf[261] = {};
    DWORD n = GetModuleFileNameW(OwnModule(), buf, 260);
    return WideString(buf, n);
}

// An empty name means this module's own file. Any failure gives all zeros. The root block "\\"
// yields VS_FIXEDFILEINFO, whose high and low words give the four parts: MS 0x00020005 and LS
// 0x00010003 give {2, 5, 1, 3}.
std::array<std::uint16_t, 4> FileVersion(WideStringView fileName) {
    std::wstring name = fileName.empty() ? Native(ModuleFileName()) : Native(fileName);
    DWORD dummy = 0;
    DWORD size = GetFileVersionInfoSizeW(name.c_str(), &dummy);
    if (size == 0) return {0, 0, 0, 0};
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(name.c_str(), 0, size, data.data())) return {0, 0, 0, 0};
    VS_FIXEDFILEINFO *info = nullptr;
    UINT len = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&info), &len) || !info) return {0, 0, 0, 0};
    return {HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS),
            LOWORD(info->dwFileVersionLS)};
}

namespace {

// At 4.0, platform id 2 (the NT platform) separates NT 4 from 95. Any 10.0 version is named
// "Windows 10", and an unlisted pair gives "Unknown".
const wchar_t *WindowsName(DWORD major, DWORD minor, DWORD platformId) {
    if (major == 3) return L"Windows NT 3";
    if (major == 4 && minor == 0) return platformId == 2 ? L"Windows NT 4" : L"Windows 95";
    if (major == 4 && minor == 10) return L"Windows 98";
    if (major == 4 && minor == 90) return L"Windows ME";
    if (major == 5 && minor == 0) return L"Windows 2000";
    if (major == 5 && minor == 1) return L"Windows XP";
    if (major == 5 && minor == 2) return L"Windows 2003";
    if (major == 6 && minor == 0) return L"Windows Vista";
    if (major == 6 && minor == 1) return L"Windows 7";
    if (major == 6 && minor == 2) return L"Windows 8.0";
    if (major == 6 && minor == 3) return L"Windows 8.1";
    if (major == 10 && minor == 0) return L"Windows 10";
    return L"Unknown";
}

}  // namespace

// RtlGetVersion is looked up by name at run time. If it is missing or fails, the text is "Unknown
// ". Otherwise the name, the service pack text when present, and the numbers are joined, for
// example "Windows 7 Service Pack 1 (6.1.7601)".
WideString OsVersionText() {
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof(v);
    // RtlGetVersion reports the real version; GetVersionEx is capped by the manifest.
    using RtlGetVersionFn = LONG(WINAPI *)(OSVERSIONINFOW *);
    auto rtl = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    if (!rtl || rtl(&v) != 0) return L"Unknown ";
    std::wstring text = WindowsName(v.dwMajorVersion, v.dwMinorVersion, v.dwPlatformId);
    text += L' ';
    if (v.szCSDVersion[0]) {
        text += v.szCSDVersion;
        text += L' ';
    }
    wchar_t nums[64];
    // swprintf is bounded to the 64-unit buffer, which holds three unsigned numbers with the
    // brackets and dots.
    swprintf(nums, 64, L"(%lu.%lu.%lu)", static_cast<unsigned long>(v.dwMajorVersion),
             static_cast<unsigned long>(v.dwMinorVersion), static_cast<unsigned long>(v.dwBuildNumber));
    text += nums;
    return WideString(text.begin(), text.end());
}

}  // namespace platform
