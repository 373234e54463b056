// A serial port: open by COM number, line settings, time-outs, purge, blocking reads and writes
// under the time-outs, the input queue count and a wait for input. One header, one
// implementation per system (win32/serial_port_win32.cpp: the Win32 communications API;
// posix/serial_port_posix.cpp: termios with the same observable behaviour).
//
// The line settings are small value types. Each system maps the whole set into its own
// structure in one place (the DCB on Windows, termios plus the modem lines on POSIX). Settings
// a system has no equivalent for are kept and ignored there (see the POSIX file).
//
// Results: every operation returns success as a Boolean (or a count); after a failure
// LastErrorText() holds the system's text for it. Nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/wide_string.h"

namespace platform {

enum class SerialParity : std::uint8_t { None, Odd, Even, Mark, Space };
enum class SerialStopBits : std::uint8_t { One, OneAndHalf, Two };
enum class SerialDtrControl : std::uint8_t { Disable, Enable, Handshake };
enum class SerialRtsControl : std::uint8_t { Disable, Enable, Handshake, Toggle };

struct SerialFlowControl {
    bool outCtsFlow = false;
    bool outDsrFlow = false;
    SerialDtrControl dtr = SerialDtrControl::Disable;
    SerialRtsControl rts = SerialRtsControl::Disable;
    bool xonXoffOut = false;
    bool xonXoffIn = false;
};

struct SerialLineSettings {
    std::uint32_t baudRate = 9600;
    std::uint8_t dataBits = 8;
    SerialParity parity = SerialParity::None;
    SerialStopBits stopBits = SerialStopBits::One;
    SerialFlowControl flow;
    bool abortOnError = false;
    char evtChar = 0;
    std::uint16_t xonLimit = 256;
    std::uint16_t xoffLimit = 256;
};

// The five COMMTIMEOUTS values, in milliseconds, with their Windows meaning:
// a read of n bytes gives up after readTotalMultiplier * n + readTotalConstant ms (0: no total
// bound) and returns early when more than readInterval ms pass between two bytes after the
// first (0: no interval bound); a write gives up after writeTotalMultiplier * n +
// writeTotalConstant ms (0: no bound). readInterval = MAXDWORD with both read totals 0 means
// "return at once with what is queued".
struct SerialTimeouts {
    std::uint32_t readInterval = 0;
    std::uint32_t readTotalMultiplier = 0;
    std::uint32_t readTotalConstant = 0;
    std::uint32_t writeTotalMultiplier = 0;
    std::uint32_t writeTotalConstant = 0;
};

inline constexpr std::uint32_t kSerialMaxDword = 0xFFFFFFFFu;

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    // Opens COM<portNumber> for reading and writing, unshared (a second open of the same port
    // fails), blocking I/O. Does nothing else: queues, purge and settings are separate steps.
    bool Open(std::int32_t portNumber);
    // Closes the handle (nothing else). Safe on a closed port.
    void Close();
    bool IsOpen() const;

    bool SetQueueSizes(std::uint32_t inBytes, std::uint32_t outBytes);
    // Drops both queues; abort also cancels pending reads and writes.
    bool Purge(bool abort);
    bool ApplyLineSettings(const SerialLineSettings &settings);
    bool ApplyTimeouts(const SerialTimeouts &timeouts);
    bool ClearDtr();

    // One blocking write under the write time-outs; the count written goes to *written.
    bool Write(const void *data, std::size_t size, std::size_t *written);
    // One blocking read of up to size bytes under the read time-outs; the count to *got.
    bool Read(void *data, std::size_t size, std::size_t *got);

    // Bytes waiting in the input queue, or -1 when the query fails.
    long InputQueueCount();
    // Without waiting: 1 when input is waiting, 0 when none, -1 when the port has failed. For a
    // caller that asks again and again: on POSIX it polls, where the count query would take the
    // tty's settings lock each time and, asked in a tight loop, hold off the kernel's worker that
    // moves received bytes into the queue.
    long InputReady();
    // Whether this system offers WaitForInput (both do; the link still asks, since its other
    // lines may not).
    static bool HasInputEvent();
    // Blocks until input is waiting or timeoutMs pass, waking when a byte arrives rather than
    // polling. True when input is waiting. Windows takes the first byte off the line to wait for
    // it: that byte stays counted by InputQueueCount, the next Read hands it over first, and
    // Purge and Close drop it, so the caller sees the same queue as without the wait.
    bool WaitForInput(std::uint32_t timeoutMs);

    const WideString &LastErrorText() const { return lastError_; }

private:
    void SetLastErrorFromSystem();
    bool StoreTimeouts(const SerialTimeouts &timeouts);  // Windows: into COMMTIMEOUTS

    std::intptr_t handle_ = -1;  // a HANDLE or a file descriptor
    SerialTimeouts timeouts_;    // the POSIX read and write loops; Windows restores them after a wait
    int held_ = -1;              // Windows: the byte WaitForInput took off the line, -1 for none
    WideString lastError_;
};

}  // namespace platform
