// The virtual registrar inside the kestrel process (--emulator, and always for `kestrel demo`):
// started on a free loopback TCP port, or on a pseudo-terminal reached as a COM port (--serial),
// with the driver settings that point at it and its state and paper tape for the host to show.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "host_session.h"

namespace cli {

class TEmbeddedRegistrar {
public:
    enum class Link { Tcp, Serial };
    // The COM port number the pseudo-terminal is given in serial mode.
    static constexpr int kSerialPortNumber = 9;

    struct Files {
        std::string state;    // kept across runs when given
        std::string tape;     // the paper tape, appended ("" in memory only)
        std::string journal;  // the fiscal journal, JSON lines, appended ("" in memory only)
    };
    // Starts it; throws std::runtime_error when it cannot.
    explicit TEmbeddedRegistrar(Link link, const Files &files = {});
    ~TEmbeddedRegistrar();

    // ConnectionType, address or port, and the passwords the virtual registrar accepts.
    TSettingValues ConnectionSettings() const;
    // "mode 3, shift open" and the like, for progress lines.
    std::string StateText() const;
    std::vector<std::string> Tape() const;
    std::string Where() const;  // "127.0.0.1:40211" or "/dev/pts/5 as COM9"

private:
    Link link_;
    std::unique_ptr<emulator::Emulator> emulator_;
};

}  // namespace cli
