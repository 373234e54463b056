// Pseudo-terminals on Windows: there are none, so a PseudoTerminal never opens and its reads and
// writes fail. The emulator's serial mode is therefore a POSIX feature.
#include "platform/pty.h"

namespace platform {

bool PseudoTerminalsAvailable() { return false; }

PseudoTerminal::~PseudoTerminal() { Close(); }

bool PseudoTerminal::Open() { return false; }

void PseudoTerminal::Close() {
    master_ = -1;
    slaveKeeper_ = -1;
    slavePath_.clear();
}

long PseudoTerminal::Read(void *, std::size_t, int) { return -1; }

bool PseudoTerminal::Write(const void *, std::size_t) { return false; }

bool PseudoTerminal::InputPending() const { return false; }

}  // namespace platform
