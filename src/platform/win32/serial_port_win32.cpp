// The serial port on Windows: the Win32 communications API on a blocking (not overlapped)
// handle opened unshared as "\\.\COMn". The line settings go into the DCB in one place
// (StoreLineSettings), the time-outs into COMMTIMEOUTS as they are.
//
// The wait for input is a read of one byte under "first byte" time-outs (see WaitForInput): the
// system wakes the read when the byte arrives, with no polling and no timer tick. The byte it
// takes is held and counted as queued until the next read or purge hands it over or drops it.
#include <windows.h>

#include "platform/serial_names.h"
#include "platform/serial_port.h"

namespace platform {
namespace {

HANDLE H(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// The whole mapping of the line settings to the DCB, in one place. Every flag is set, so nothing
// the port held before survives.
void StoreLineSettings(const SerialLineSettings &s, DCB &dcb) {
    static constexpr DWORD kDtr[] = {DTR_CONTROL_DISABLE, DTR_CONTROL_ENABLE, DTR_CONTROL_HANDSHAKE};
    static constexpr DWORD kRts[] = {RTS_CONTROL_DISABLE, RTS_CONTROL_ENABLE, RTS_CONTROL_HANDSHAKE, RTS_CONTROL_TOGGLE};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = s.baudRate;
    dcb.fBinary = TRUE;
    dcb.fParity = s.parity != SerialParity::None;
    dcb.fOutxCtsFlow = s.flow.outCtsFlow;
    dcb.fOutxDsrFlow = s.flow.outDsrFlow;
    dcb.fDtrControl = kDtr[static_cast<int>(s.flow.dtr)];
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = FALSE;
    dcb.fOutX = s.flow.xonXoffOut;
    dcb.fInX = s.flow.xonXoffIn;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = kRts[static_cast<int>(s.flow.rts)];
    dcb.fAbortOnError = s.abortOnError;
    dcb.fDummy2 = 0;
    dcb.ByteSize = s.dataBits;
    dcb.Parity = static_cast<BYTE>(s.parity);      // NOPARITY 0 ... SPACEPARITY 4
    dcb.StopBits = static_cast<BYTE>(s.stopBits);  // ONESTOPBIT 0, ONE5STOPBITS 1, TWOSTOPBITS 2
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.XonLim = s.xonLimit;
    dcb.XoffLim = s.xoffLimit;
    dcb.EvtChar = s.evtChar;
}

}  // namespace

SerialPort::~SerialPort() { Close(); }

bool SerialPort::IsOpen() const { return handle_ != -1; }

void SerialPort::SetLastErrorFromSystem() {
    const DWORD code = GetLastError();
    wchar_t *buf = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t *>(&buf), 0, nullptr);
    WideString text = n && buf ? WideString(buf, n) : WideString();
    if (buf) LocalFree(buf);
    while (!text.empty() && (text.back() <= L' ' || text.back() == L'.')) text.pop_back();
    if (text.empty()) text = L"System error " + std::to_wstring(code);
    lastError_ = text;
}

bool SerialPort::Open(std::int32_t portNumber) {
    Close();
    const std::string name = SerialDevicePath(portNumber);
    const HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        SetLastErrorFromSystem();
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(h);
    held_ = -1;
    return true;
}

void SerialPort::Close() {
    held_ = -1;
    if (handle_ == -1) return;
    CloseHandle(H(handle_));
    handle_ = -1;
}

bool SerialPort::SetQueueSizes(std::uint32_t inBytes, std::uint32_t outBytes) {
    if (SetupComm(H(handle_), inBytes, outBytes)) return true;
    SetLastErrorFromSystem();
    return false;
}

bool SerialPort::Purge(bool abort) {
    DWORD flags = PURGE_RXCLEAR | PURGE_TXCLEAR;
    if (abort) flags |= PURGE_RXABORT | PURGE_TXABORT;
    held_ = -1;  // the held byte is part of the input queue being dropped
    if (PurgeComm(H(handle_), flags)) return true;
    SetLastErrorFromSystem();
    return false;
}

bool SerialPort::ApplyLineSettings(const SerialLineSettings &settings) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(H(handle_), &dcb)) {
        SetLastErrorFromSystem();
        return false;
    }
    StoreLineSettings(settings, dcb);
    if (SetCommState(H(handle_), &dcb)) return true;
    SetLastErrorFromSystem();
    return false;
}

bool SerialPort::ApplyTimeouts(const SerialTimeouts &t) {
    timeouts_ = t;
    return StoreTimeouts(t);
}

bool SerialPort::StoreTimeouts(const SerialTimeouts &t) {
    COMMTIMEOUTS ct{t.readInterval, t.readTotalMultiplier, t.readTotalConstant, t.writeTotalMultiplier,
                    t.writeTotalConstant};
    if (SetCommTimeouts(H(handle_), &ct)) return true;
    SetLastErrorFromSystem();
    return false;
}

bool SerialPort::ClearDtr() {
    if (EscapeCommFunction(H(handle_), CLRDTR)) return true;
    SetLastErrorFromSystem();
    return false;
}

bool SerialPort::Write(const void *data, std::size_t size, std::size_t *written) {
    DWORD n = 0;
    const BOOL ok = WriteFile(H(handle_), data, static_cast<DWORD>(size), &n, nullptr);
    *written = n;
    if (!ok) SetLastErrorFromSystem();
    return ok != FALSE;
}

// A byte held by the wait comes first; the rest of the read, if any, is an ordinary read of the
// remaining count under the port's time-outs.
bool SerialPort::Read(void *data, std::size_t size, std::size_t *got) {
    *got = 0;
    auto *p = static_cast<unsigned char *>(data);
    if (size > 0 && held_ >= 0) {
        *p++ = static_cast<unsigned char>(held_);
        held_ = -1;
        *got = 1;
        if (--size == 0) return true;
    }
    DWORD n = 0;
    const BOOL ok = ReadFile(H(handle_), p, static_cast<DWORD>(size), &n, nullptr);
    *got += n;
    if (!ok) SetLastErrorFromSystem();
    return ok != FALSE;
}

long SerialPort::InputQueueCount() {
    DWORD errors = 0;
    COMSTAT stat{};
    if (!ClearCommError(H(handle_), &errors, &stat)) {
        SetLastErrorFromSystem();
        return -1;
    }
    return static_cast<long>(stat.cbInQue) + (held_ >= 0 ? 1 : 0);
}

long SerialPort::InputReady() {
    const long n = InputQueueCount();
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

bool SerialPort::HasInputEvent() { return true; }

// A blocking handle has no timed wait for a received byte, but a read has: with the interval and
// the multiplier at MAXDWORD and a constant between them, ReadFile returns as soon as a byte is
// there, or empty once the constant has passed. The byte read is held for the next Read, and the
// port's own time-outs go back in place before returning.
bool SerialPort::WaitForInput(std::uint32_t timeoutMs) {
    if (held_ >= 0) return true;
    if (timeoutMs == 0) return InputQueueCount() > 0;  // a zero constant would mean "no bound"
    SerialTimeouts firstByte = timeouts_;
    firstByte.readInterval = kSerialMaxDword;
    firstByte.readTotalMultiplier = kSerialMaxDword;
    firstByte.readTotalConstant = timeoutMs < kSerialMaxDword ? timeoutMs : kSerialMaxDword - 1;
    if (!StoreTimeouts(firstByte)) return false;
    unsigned char byte = 0;
    DWORD n = 0;
    const BOOL ok = ReadFile(H(handle_), &byte, 1, &n, nullptr);
    if (!ok) SetLastErrorFromSystem();
    if (ok && n == 1) held_ = byte;
    const bool restored = StoreTimeouts(timeouts_);
    return ok && restored && n == 1;
}

}  // namespace platform
