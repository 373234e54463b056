// The protocol log (TLog): one logger shared by the whole library. Its level, file name and
// started flag belong to the process, not to a driver object. Lines go to a UTF-8 text file
// (no byte-order mark), which is opened with other writers shut out, appended to and closed
// again for every line.
#pragma once

#include <cstdint>

#include "platform/wide_string.h"

class TLog {
public:
    enum TMsgType { mtInfo = 0, mtDebug = 1, mtError = 2 };

    // Writes one line when the level lets the kind through: level 1 errors only, level 2
    // information and errors, level 3 everything, anything else nothing.
    static void Append(WideStringView ACaption, WideStringView AMessage, TMsgType AMsgType);
    static WideString FormatLogString(WideStringView ACaption, WideStringView AMessage, TMsgType AMsgType);
    // Writes the header once per process (only while the level is not 0).
    static void Start();
    // Writes the closing line; run when the library is unloaded.
    static void Stop();
    static TMsgType IfThen(bool AValue, TMsgType ATrue, TMsgType AFalse) { return AValue ? ATrue : AFalse; }

    // The operation lines written around every driver operation.
    static void StartLine(WideStringView className, WideStringView text);
    static void ResultLine(WideStringView className, WideStringView methodName, WideStringView description,
                           std::int32_t code);

    static std::uint8_t Level();
    static void SetLevel(std::uint8_t level);
    static WideString FileName();
    static void SetFileName(WideStringView fileName);
    static bool Started();

    // Tests only: level 0, no file, header not yet written.
    static void ResetForTests();
};
