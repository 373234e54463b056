// Pseudo-terminal pair on POSIX (posix_openpt), raw mode, poll-based reads.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix/poll_wait.h"
#include "platform/pty.h"

namespace platform {

bool PseudoTerminalsAvailable() { return true; }

PseudoTerminal::~PseudoTerminal() { Close(); }

// Any pair already open is closed first, so calling Open twice leaks no descriptors.
bool PseudoTerminal::Open() {
    Close();
    int m = posix_openpt(O_RDWR | O_NOCTTY);
    if (m < 0) return false;
    // The slave side cannot be opened until it is granted and unlocked.
    if (grantpt(m) != 0 || unlockpt(m) != 0) {
        ::close(m);
        return false;
    }
    const char *name = ptsname(m);
    if (!name) {
        ::close(m);
        return false;
    }
    slavePath_ = name;
    termios t{};
    if (tcgetattr(m, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(m, TCSANOW, &t);
    }
    // The slave is held open by this object as well; if that open fails, Open still succeeds with
    // slaveKeeper_ left negative.
    slaveKeeper_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slaveKeeper_ >= 0 && tcgetattr(slaveKeeper_, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(slaveKeeper_, TCSANOW, &t);
    }
    master_ = m;
    return true;
}

void PseudoTerminal::Close() {
    if (slaveKeeper_ >= 0) ::close(slaveKeeper_);
    if (master_ >= 0) ::close(master_);
    slaveKeeper_ = master_ = -1;
    slavePath_.clear();
}

// Returns bytes read, 0 when nothing arrives within timeoutMs, and -1 on failure or when not open.
long PseudoTerminal::Read(void *buf, std::size_t n, int timeoutMs) {
    if (master_ < 0) return -1;
    const int r = posix::PollReady(master_, POLLIN, timeoutMs);
    if (r < 0) return -1;
    if (r == 0) return 0;
    ssize_t got = ::read(master_, buf, n);
    // Readiness can vanish before read runs; that case is reported as 0 bytes, not as an error.
    if (got < 0) return (errno == EAGAIN || errno == EINTR) ? 0 : -1;
    return static_cast<long>(got);
}

bool PseudoTerminal::InputPending() const {
    return master_ >= 0 && posix::PollReady(master_, POLLIN, 0) > 0;
}

// Loops until every byte is written, retrying at once after EINTR or EAGAIN.
bool PseudoTerminal::Write(const void *buf, std::size_t n) {
    if (master_ < 0) return false;
    const char *p = static_cast<const char *>(buf);
    while (n > 0) {
        ssize_t w = ::write(master_, p, n);
        if (w < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace platform
