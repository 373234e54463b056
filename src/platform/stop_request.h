// How a console program learns that it is asked to stop: Ctrl-C or SIGTERM on POSIX, Ctrl-C,
// Ctrl-Break or the console closing on Windows. One header; posix/stop_request_posix.cpp and
// win32/stop_request_win32.cpp.
#pragma once

namespace platform {

// Takes the stop requests away from their default action (ending the process). On POSIX the
// signals are blocked in the calling thread and in every thread it starts afterwards, so call
// this first in main.
void CatchStopRequests();
// Waits until a stop request arrives. CatchStopRequests must have been called.
void WaitForStopRequest();

}  // namespace platform
