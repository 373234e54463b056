// A pseudo-terminal pair, for the emulator's serial mode and for tests that put a real serial
// line between the driver and a peer. POSIX has them (posix/pty_posix.cpp); Windows has none, and
// there (win32/pty_win32.cpp) Open always fails.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Whether this system has pseudo-terminals at all.
bool PseudoTerminalsAvailable();

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    // Opens a master in raw mode; the slave's path is then SlavePath(). False on failure.
    bool Open();
    void Close();
    bool IsOpen() const { return master_ >= 0; }
    const std::string &SlavePath() const { return slavePath_; }

    // Reads up to n bytes, waiting at most timeoutMs for the first one; returns the count read,
    // 0 on time-out, -1 on error.
    long Read(void *buf, std::size_t n, int timeoutMs);
    // Writes all n bytes; false on error.
    bool Write(const void *buf, std::size_t n);
    // Without waiting: true when the slave side has written bytes the master has not read yet.
    // Safe to ask from another thread while one reads.
    bool InputPending() const;

private:
    int master_ = -1;
    int slaveKeeper_ = -1;  // keeps the slave side open so the master never reads EOF/EIO
    std::string slavePath_;
};

}  // namespace platform
