// The scripted registrar's pseudo-terminal side (POSIX).
#include "support/link_peer/link_peer.h"
#include "platform/pty.h"

namespace linkpeer {
namespace {

// Adapts the pseudo-terminal to the Line interface that Serve reads and writes. It holds only a
// reference, so the pty has to outlive it; the shared_ptr captured by the serving thread keeps it
// alive.
class PtyLine final : public Line {
public:
    explicit PtyLine(platform::PseudoTerminal &pty) : pty_(pty) {}
    // A closed pty reads as -1 and is not called into.
    long Read(void *buf, std::size_t n, int ms) override { return pty_.IsOpen() ? pty_.Read(buf, n, ms) : -1; }
    // An empty write succeeds without touching the pty.
    bool Write(const std::string &bytes) override { return bytes.empty() || pty_.Write(bytes.data(), bytes.size()); }
    void Close() override { pty_.Close(); }

private:
    platform::PseudoTerminal &pty_;
};

}  // namespace

bool Peer::StartPty(Responder responder) {
    // Ends any earlier serving before the members are reused for the new one.
    Stop();
    stop_ = false;
    responder_ = std::move(responder);
    auto pty = std::make_shared<platform::PseudoTerminal>();
    if (!pty->Open()) return false;
    devicePath_ = pty->SlavePath();
    resource_ = pty;
    // The lambda captures the shared_ptr by value, so the pty stays alive for as long as Serve
    // runs, alongside resource_.
    thread_ = std::thread([this, pty] {
        PtyLine line(*pty);
        Serve(line);
    });
    return true;
}

}  // namespace linkpeer
