// The debug log writer: one line per call, one file per day and folder ("Debug_yyyy.mm.dd.log"),
// written in code page 1251 with CR LF, the file opened and closed again for every line.
#include "automation/errors.h"
#include "automation/uCOMSupport.h"
#include "common/log_stamp.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/files.h"

void TBaseObject::SetDebugLogEnabled(bool value) {
    if (value == FDebugLogEnabled) return;
    FDebugLogEnabled = value;
    if (value) BeginDebugLog();
}

WideString TBaseObject::LogFolder() const {
    WideString dir = platform::DirectoryExists(FDebugLogDir) ? FDebugLogDir
                                                             : platform::ExtractFilePath(platform::ModuleFileName());
    return platform::IncludeTrailingPathDelimiter(dir);
}

void TBaseObject::WriteDebugLog(WideStringView Name, WideStringView Text, bool NameOnly) {
    if (!FDebugLogEnabled) return;
    platform::LocalTime now = platform::DefaultClock().Now();
    WideString path = LogFolder() + OLESTR("Debug_") + LogDateStamp(now) + OLESTR(".log");
    WideString line = LogTimeStamp(now) + OLESTR(" Inst.: ") + FInstanceID + OLESTR("\t") + WideString(Name);
    if (!NameOnly) line += OLESTR(": \t") + WideString(Text);
    line += OLESTR("\r\n");
    std::string bytes = platform::WideToCodePage(platform::CodePage::Cp1251, line);
    if (!platform::AppendToFile(path, bytes, platform::FileShare::AllowOtherWriters))
        throw EInOutError(OLESTR("Не удалось записать файл журнала \"") + path + OLESTR("\""));
}
