// Files and folders as the logs and the settings need them, with paths as host text (UTF-16):
// whether a folder exists, creating one folder level, appending bytes to a file, and the
// library's own path and version.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/wide_string.h"

namespace platform {

bool DirectoryExists(WideStringView path);
// Creates the folder itself (not its parents); true when it exists afterwards.
bool CreateDirectoryOneLevel(WideStringView path);
bool FileExists(WideStringView path);

enum class FileShare { AllowOtherWriters, ExclusiveWriter };
// Opens the file for appending (creating it when absent), writes the bytes and closes it.
// ExclusiveWriter shuts other writers out while the file is open. False on any failure.
bool AppendToFile(WideStringView path, std::string_view bytes, FileShare share);

// The path delimiter of this system.
OLECHAR PathDelimiter();
// The folder part of a path, with its trailing delimiter ("" when there is none).
WideString ExtractFilePath(WideStringView path);
// The name part of a path.
WideString ExtractFileName(WideStringView path);
WideString IncludeTrailingPathDelimiter(WideStringView path);

// The full path of the file holding this code: the DLL on Windows, the program on Linux
// (the core is linked statically into it).
WideString ModuleFileName();

// The four numbers of a file's version: major, minor, release, build. An empty name means the
// library's own file. All zero when the file carries no version.
std::array<std::uint16_t, 4> FileVersion(WideStringView fileName);

// The operating system's name for the protocol log header, e.g. "Windows 10 (10.0.19045)".
WideString OsVersionText();

}  // namespace platform
