// The serial port on POSIX: termios in raw mode, with the Windows behaviour the link relies on.
//
// - Open: O_RDWR | O_NOCTTY | O_NONBLOCK, an exclusive flock plus TIOCEXCL so a second open of
//   the same device fails like an unshared Windows open.
// - Reads and writes emulate COMMTIMEOUTS with poll() on the non-blocking descriptor, so a
//   blocking read of n bytes waits at most the configured total and returns early after the
//   inter-byte gap; the OS does these waits, as the Windows driver does.
// - Purge flushes both queues (there is never a pending operation of ours to abort).
// - Line settings: see ApplyLineSettings. The event character, XonLim/XoffLim, DSR output flow,
//   DTR handshake, RTS toggle and abort-on-error have no termios counterpart and are ignored
//   (DTR handshake drives DTR on, RTS toggle leaves RTS off). Modem-line changes that the
//   device does not support (a pseudo-terminal has no modem lines) are not errors.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/posix/poll_wait.h"
#include "platform/serial_names.h"
#include "platform/serial_port.h"

namespace platform {

// Sets a rate that has no Bxxx constant (14400, 56000): serial_custom_baud_posix.cpp.
bool SetCustomBaudRate(int fd, std::uint32_t rate);

namespace {

int Fd(std::intptr_t h) { return static_cast<int>(h); }

std::uint64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

struct BaudEntry {
    std::uint32_t rate;
    speed_t speed;
};

constexpr BaudEntry kBaudTable[] = {
    {50, B50},       {75, B75},       {110, B110},     {134, B134},       {150, B150},
    {200, B200},     {300, B300},     {600, B600},     {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400},
};

bool StandardSpeed(std::uint32_t rate, speed_t &speed) {
    for (const auto &e : kBaudTable)
        if (e.rate == rate) {
            speed = e.speed;
            return true;
        }
    return false;
}

tcflag_t DataBitsFlag(std::uint8_t bits) {
    switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

// The whole mapping of the line settings to termios, in one place.
void StoreLineSettings(const SerialLineSettings &s, termios &t) {
    cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD | DataBitsFlag(s.dataBits);
    switch (s.parity) {
    case SerialParity::None: break;
    case SerialParity::Odd: t.c_cflag |= PARENB | PARODD; break;
    case SerialParity::Even: t.c_cflag |= PARENB; break;
    case SerialParity::Mark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case SerialParity::Space: t.c_cflag |= PARENB | CMSPAR; break;
    }
    t.c_iflag &= ~(INPCK | IXON | IXOFF | IXANY);
    if (s.parity != SerialParity::None) t.c_iflag |= INPCK;
    // termios has one and two stop bits; 1.5 (used with 5 data bits) is sent as two.
    if (s.stopBits != SerialStopBits::One) t.c_cflag |= CSTOPB;
    if (s.flow.outCtsFlow || s.flow.rts == SerialRtsControl::Handshake) t.c_cflag |= CRTSCTS;
    if (s.flow.xonXoffOut) t.c_iflag |= IXON;
    if (s.flow.xonXoffIn) t.c_iflag |= IXOFF;
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    // With O_NONBLOCK, VMIN 1 makes an empty read fail with EAGAIN, so a read of 0 means the
    // other side hung up rather than "nothing yet".
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

void SetModemLine(int fd, int line, bool on) {
    // Best effort: a pseudo-terminal rejects these, and it has no lines to set.
    (void)::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

void StoreModemLines(int fd, const SerialFlowControl &f) {
    SetModemLine(fd, TIOCM_DTR, f.dtr != SerialDtrControl::Disable);
    if (f.rts != SerialRtsControl::Handshake) SetModemLine(fd, TIOCM_RTS, f.rts == SerialRtsControl::Enable);
}

// Waits for the descriptor to become ready; false on a poll failure or a hang-up.
enum class Ready { Yes, TimedOut, Failed };
Ready WaitFd(int fd, short events, int timeoutMs) {
    const int revents = posix::PollReady(fd, events, timeoutMs);
    if (revents < 0) return Ready::Failed;
    if (revents == 0) return Ready::TimedOut;
    if (revents & events) return Ready::Yes;
    if (revents & POLLNVAL) errno = EBADF;
    else errno = EIO;
    return Ready::Failed;
}

int PollWait(std::uint64_t deadline, bool bounded) {
    if (!bounded) return -1;
    const std::uint64_t now = NowMs();
    return deadline > now ? static_cast<int>(deadline - now) : 0;
}

}  // namespace

SerialPort::~SerialPort() { Close(); }

bool SerialPort::IsOpen() const { return handle_ >= 0; }

void SerialPort::SetLastErrorFromSystem() {
    char buf[256];
    const int err = errno;
    const char *text = strerror_r(err, buf, sizeof buf);
    lastError_ = Utf8ToWide(text ? text : "");
}

bool SerialPort::Open(std::int32_t portNumber) {
    Close();
    const std::string path = SerialDevicePath(portNumber);
    if (path.empty()) {
        errno = ENOENT;
        SetLastErrorFromSystem();
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetLastErrorFromSystem();
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        errno = EBUSY;
        SetLastErrorFromSystem();
        return false;
    }
    (void)::ioctl(fd, TIOCEXCL);
    handle_ = fd;
    return true;
}

void SerialPort::Close() {
    if (handle_ < 0) return;
    (void)::ioctl(Fd(handle_), TIOCNXCL);  // the flag belongs to the tty, which may outlive us
    ::close(Fd(handle_));
    handle_ = -1;
}

bool SerialPort::SetQueueSizes(std::uint32_t, std::uint32_t) {
    // The kernel sizes tty buffers itself; there is nothing to ask for.
    if (handle_ >= 0) return true;
    errno = EBADF;
    SetLastErrorFromSystem();
    return false;
}

bool SerialPort::Purge(bool) {
    if (::tcflush(Fd(handle_), TCIOFLUSH) == 0) return true;
    SetLastErrorFromSystem();
    return false;
}

bool SerialPort::ApplyLineSettings(const SerialLineSettings &settings) {
    const int fd = Fd(handle_);
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        SetLastErrorFromSystem();
        return false;
    }
    if (settings.dataBits < 5 || settings.dataBits > 8) {
        errno = EINVAL;
        SetLastErrorFromSystem();
        return false;
    }
    StoreLineSettings(settings, t);
    speed_t speed;
    const bool standard = StandardSpeed(settings.baudRate, speed);
    if (standard && (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0)) {
        SetLastErrorFromSystem();
        return false;
    }
    if (::tcsetattr(fd, TCSANOW, &t) != 0 || (!standard && !SetCustomBaudRate(fd, settings.baudRate))) {
        SetLastErrorFromSystem();
        return false;
    }
    StoreModemLines(fd, settings.flow);
    return true;
}

bool SerialPort::ApplyTimeouts(const SerialTimeouts &timeouts) {
    if (handle_ < 0) {
        errno = EBADF;
        SetLastErrorFromSystem();
        return false;
    }
    timeouts_ = timeouts;
    return true;
}

bool SerialPort::ClearDtr() {
    SetModemLine(Fd(handle_), TIOCM_DTR, false);
    return handle_ >= 0;
}

bool SerialPort::Write(const void *data, std::size_t size, std::size_t *written) {
    *written = 0;
    const int fd = Fd(handle_);
    const std::uint64_t total =
        static_cast<std::uint64_t>(timeouts_.writeTotalMultiplier) * size + timeouts_.writeTotalConstant;
    const std::uint64_t deadline = NowMs() + total;
    const auto *p = static_cast<const unsigned char *>(data);
    while (*written < size) {
        const ssize_t n = ::write(fd, p + *written, size - *written);
        if (n > 0) {
            *written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            SetLastErrorFromSystem();
            return false;
        }
        const int wait = PollWait(deadline, total > 0);
        if (wait == 0) return true;  // time-out: success with fewer bytes, as WriteFile reports it
        const Ready r = WaitFd(fd, POLLOUT, wait);
        if (r == Ready::Failed) {
            SetLastErrorFromSystem();
            return false;
        }
    }
    return true;
}

bool SerialPort::Read(void *data, std::size_t size, std::size_t *got) {
    *got = 0;
    if (size == 0) return true;
    const int fd = Fd(handle_);
    const SerialTimeouts &t = timeouts_;
    const bool interval = t.readInterval != 0 && t.readInterval != kSerialMaxDword;
    // MAXDWORD interval with zero totals: take what is queued and return at once.
    const bool immediate = t.readInterval == kSerialMaxDword && t.readTotalMultiplier == 0 && t.readTotalConstant == 0;
    // MAXDWORD interval and multiplier: wait up to the constant for the first byte, return then.
    const bool firstByte = t.readInterval == kSerialMaxDword && t.readTotalMultiplier == kSerialMaxDword;
    const std::uint64_t total = firstByte ? t.readTotalConstant
                                          : static_cast<std::uint64_t>(t.readTotalMultiplier) * size + t.readTotalConstant;
    const std::uint64_t start = NowMs();
    std::uint64_t lastByte = start;
    auto *p = static_cast<unsigned char *>(data);
    for (;;) {
        const ssize_t n = ::read(fd, p + *got, size - *got);
        if (n > 0) {
            *got += static_cast<std::size_t>(n);
            if (*got == size || firstByte) return true;
            lastByte = NowMs();
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            SetLastErrorFromSystem();
            return false;
        }
        if (n == 0) return true;  // end of input (the other side of the line is gone)
        if (immediate) return true;
        int wait = PollWait(start + total, total > 0);
        if (interval && *got > 0) {
            const int gap = PollWait(lastByte + t.readInterval, true);
            wait = wait < 0 ? gap : (gap < wait ? gap : wait);
        }
        if (wait == 0) return true;
        if (WaitFd(fd, POLLIN, wait) == Ready::Failed) {
            SetLastErrorFromSystem();
            return false;
        }
    }
}

long SerialPort::InputQueueCount() {
    int n = 0;
    if (::ioctl(Fd(handle_), FIONREAD, &n) != 0) {
        SetLastErrorFromSystem();
        return -1;
    }
    return n;
}

long SerialPort::InputReady() {
    switch (WaitFd(Fd(handle_), POLLIN, 0)) {
    case Ready::Yes: return 1;
    case Ready::TimedOut: return 0;
    default: SetLastErrorFromSystem(); return -1;
    }
}

bool SerialPort::HasInputEvent() { return true; }

bool SerialPort::WaitForInput(std::uint32_t timeoutMs) {
    const int ms = timeoutMs > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(timeoutMs);
    const Ready r = WaitFd(Fd(handle_), POLLIN, ms);
    if (r == Ready::Failed) SetLastErrorFromSystem();
    return r == Ready::Yes;
}

}  // namespace platform
