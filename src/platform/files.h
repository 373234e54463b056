// Files and folders as the logs, the settings and the emulator need them, with paths as host
// text (UTF-16): whether a folder exists, creating one folder level, appending bytes to a file,
// C streams on a file, reading a whole file, replacing one file by another, and the library's
// own path and version.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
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

// A C stream on the file, opened with fopen's mode ("rb", "ab", "wb"...); nullptr on failure,
// with errno saying why. The path may hold any characters, Cyrillic included, on both systems.
std::FILE *OpenFileStream(WideStringView path, const char *mode);
// The whole content of a file; false when it cannot be opened or read.
bool ReadWholeFile(WideStringView path, std::string &bytes);
// Renames from to to, replacing a file of that name in one step (no moment without either).
bool RenameReplacing(WideStringView from, WideStringView to);
bool RemoveFile(WideStringView path);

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
