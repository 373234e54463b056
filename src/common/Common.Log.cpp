// The protocol log (TLog): the library-wide level, file name and started flag, the line layout,
// the once-per-process header and the closing line. Every line is encoded as UTF-8 (no
// byte-order mark) and appended to the file, which is opened with other writers shut out and
// closed again for every line. A line that cannot be written is dropped: the log never turns a
// registrar operation into a failure.
#include "common/Common.Log.h"

#include <initializer_list>
#include <mutex>
#include <string>

#include "common/log_stamp.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace {

struct TLogState {
    std::uint8_t level = 0;
    WideString fileName;
    bool started = false;
};

TLogState &State() {
    static TLogState state;
    return state;
}

// Driver objects on several threads share the one log: every read or change of its state and
// every line written hold this lock. Recursive, because writing a line may write the header first.
std::recursive_mutex &LogMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

using TLogLock = std::lock_guard<std::recursive_mutex>;

// Level 1 errors only, level 2 information and errors, level 3 everything, else nothing.
bool LevelPasses(std::uint8_t level, TLog::TMsgType kind) {
    switch (level) {
        case 1:
            return kind == TLog::mtError;
        case 2:
            return kind == TLog::mtInfo || kind == TLog::mtError;
        case 3:
            return true;
        default:
            return false;
    }
}

// Spaces and control characters cut from both ends.
WideString TrimText(WideStringView text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && text[begin] <= OLESTR(' ')) ++begin;
    while (end > begin && text[end - 1] <= OLESTR(' ')) --end;
    return WideString(text.substr(begin, end - begin));
}

// One line and CR LF at the end of the current file; the file's folder is created (one level)
// when it is missing.
void WritePlainLine(WideStringView line) {
    const WideString &path = State().fileName;
    if (path.empty()) return;
    WideString folder = platform::ExtractFilePath(path);
    if (!folder.empty() && !platform::DirectoryExists(folder)) {
        WideString withoutDelimiter = folder.substr(0, folder.size() - 1);
        platform::CreateDirectoryOneLevel(withoutDelimiter);
    }
    std::string bytes = platform::WideToUtf8(line);
    bytes += "\r\n";
    platform::AppendToFile(path, bytes, platform::FileShare::ExclusiveWriter);
}

WideString NumbersText(std::initializer_list<int> numbers) {
    std::string text;
    for (int n : numbers) {
        if (!text.empty()) text += '.';
        text += std::to_string(n);
    }
    return platform::Utf8ToWide(text);
}

WideString Spaces40() { return WideString(40, OLESTR(' ')); }

// Writes the closing line when the library is unloaded (process exit for the static library,
// DLL_PROCESS_DETACH for the DLL).
// The state is made inside the guard's constructor, so it is destroyed after the guard.
struct TLogUnloadGuard {
    TLogUnloadGuard() {
        State();
        LogMutex();
    }
    ~TLogUnloadGuard() { TLog::Stop(); }
} unloadGuard;

}  // namespace

void TLog::Append(WideStringView ACaption, WideStringView AMessage, TMsgType AMsgType) {
    TLogLock lock(LogMutex());
    if (!LevelPasses(State().level, AMsgType)) return;
    Start();
    WritePlainLine(FormatLogString(ACaption, AMessage, AMsgType));
}

WideString TLog::FormatLogString(WideStringView ACaption, WideStringView AMessage, TMsgType AMsgType) {
    WideString line = LogTimeStamp(platform::DefaultClock().Now());
    if (AMsgType == mtError) line += OLESTR("\tERROR!");
    line += OLESTR("\t") + TrimText(ACaption);
    if (!AMessage.empty()) line += OLESTR(": \t") + TrimText(AMessage);
    return line;
}

void TLog::Start() {
    TLogLock lock(LogMutex());
    TLogState &s = State();
    if (s.level == 0 || s.started) return;
    auto v = platform::FileVersion({});
    WritePlainLine(Spaces40());
    WritePlainLine(OLESTR("============Start log============="));
    WritePlainLine(OLESTR("OS version:\t") + platform::OsVersionText());
    WritePlainLine(OLESTR("Application:\t") + platform::ExtractFileName(platform::ModuleFileName()));
    WritePlainLine(OLESTR("App. version:\t") + NumbersText({v[0], v[1], v[2], v[3]}));
    WritePlainLine(Spaces40());
    s.started = true;
}

void TLog::Stop() {
    TLogLock lock(LogMutex());
    const TLogState &s = State();
    if (s.level == 0 || !s.started) return;
    // The line writer adds its own CR LF, so an empty line follows this one.
    WritePlainLine(OLESTR("============Stop log===============\r\n"));
}

void TLog::StartLine(WideStringView className, WideStringView text) { Append(className, text, mtInfo); }

void TLog::ResultLine(WideStringView className, WideStringView methodName, WideStringView description,
                      std::int32_t code) {
    WideString message = WideString(methodName) + OLESTR(" [") + platform::Utf8ToWide(std::to_string(code)) +
                         OLESTR("]");
    if (!description.empty()) message += OLESTR(" - ") + WideString(description);
    Append(className, message, code == 0 ? mtInfo : mtError);
}

std::uint8_t TLog::Level() {
    TLogLock lock(LogMutex());
    return State().level;
}

void TLog::SetLevel(std::uint8_t level) {
    TLogLock lock(LogMutex());
    State().level = level;
}

WideString TLog::FileName() {
    TLogLock lock(LogMutex());
    return State().fileName;
}

void TLog::SetFileName(WideStringView fileName) {
    TLogLock lock(LogMutex());
    State().fileName = WideString(fileName);
}

bool TLog::Started() {
    TLogLock lock(LogMutex());
    return State().started;
}

void TLog::ResetForTests() {
    TLogLock lock(LogMutex());
    State() = TLogState{};
}
