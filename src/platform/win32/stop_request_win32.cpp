// Stop requests on Windows: a console control handler (Ctrl-C, Ctrl-Break, the console closing,
// logoff, shutdown) that sets an event the main thread waits for.
#include <windows.h>

#include "platform/stop_request.h"

namespace platform {
namespace {

HANDLE StopEvent() {
    static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

BOOL WINAPI OnConsoleControl(DWORD) {
    SetEvent(StopEvent());
    return TRUE;  // handled: the main thread stops the program in order
}

}  // namespace

void CatchStopRequests() {
    StopEvent();
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void WaitForStopRequest() { WaitForSingleObject(StopEvent(), INFINITE); }

}  // namespace platform
