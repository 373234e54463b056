// Starting the virtual registrar in-process and describing it to the driver and the user.
#include "embedded_registrar.h"

#include <stdexcept>

#include "platform/serial_names.h"

namespace cli {

TEmbeddedRegistrar::TEmbeddedRegistrar(Link link, const Files &files) : link_(link) {
    emulator::EmulatorOptions options;
    // Port 0 leaves the choice of port to the emulator; Port() reports the port that was actually
    // used.
    options.port = 0;
    options.transport = link == Link::Tcp ? emulator::EmulatorOptions::Transport::Tcp
                                          : emulator::EmulatorOptions::Transport::Pty;
    options.registrar.statePath = files.state;
    options.tapePath = files.tape;
    options.journalPath = files.journal;
    emulator_ = std::make_unique<emulator::Emulator>(options);
    std::string error;
    if (!emulator_->Start(&error)) throw std::runtime_error("the virtual registrar did not start: " + error);
    // In serial mode the pseudo-terminal is reachable as COM9 only after Start, because PtyPath is
    // known only once the emulator is running.
    if (link == Link::Serial && !platform::SetSerialDevicePath(kSerialPortNumber, emulator_->PtyPath()))
        throw std::runtime_error("COM" + std::to_string(kSerialPortNumber) + " cannot be pointed at " +
                                 emulator_->PtyPath());
}

// Stops the emulator and, in serial mode, clears the COM mapping by setting an empty path.
TEmbeddedRegistrar::~TEmbeddedRegistrar() {
    emulator_->Stop();
    if (link_ == Link::Serial) platform::SetSerialDevicePath(kSerialPortNumber, "");
}

// TCP gives ConnectionType 1 with the loopback address and the emulator's port; serial gives
// ConnectionType 0 with the COM number. Both get the same two passwords, which the embedded
// registrar accepts.
TSettingValues TEmbeddedRegistrar::ConnectionSettings() const {
    TSettingValues values;
    if (link_ == Link::Tcp) {
        values.emplace_back("ConnectionType", Variant::Int(1));
        values.emplace_back("IPAddress", Variant::Str(OLESTR("127.0.0.1")));
        values.emplace_back("TCPPort", Variant::Int(emulator_->Port()));
    } else {
        values.emplace_back("ConnectionType", Variant::Int(0));
        values.emplace_back("PortNumber", Variant::Int(kSerialPortNumber));
    }
    values.emplace_back("ConnectPassword", Variant::Str(OLESTR("0000")));
    values.emplace_back("OperatorPassword", Variant::Str(OLESTR("30")));
    return values;
}

// Modes 0 to 6 get a name and any other mode shows its number alone; for example, mode 3 with a
// receipt open gives "mode 3 (Z report), receipt open".
std::string TEmbeddedRegistrar::StateText() const {
    static const char *kModes[] = {"no mode",     "registration", "reports", "Z report",
                                   "programming", "fiscal storage", "fiscal storage reports"};
    int mode = emulator_->Mode();
    std::string text = "mode " + std::to_string(mode);
    if (mode >= 0 && mode < 7) text += " (" + std::string(kModes[mode]) + ")";
    if (emulator_->ReceiptOpen()) text += ", receipt open";
    return text;
}

std::vector<std::string> TEmbeddedRegistrar::Tape() const { return emulator_->Tape(); }

std::string TEmbeddedRegistrar::Where() const {
    if (link_ == Link::Tcp) return "127.0.0.1:" + std::to_string(emulator_->Port());
    return emulator_->PtyPath() + " as COM" + std::to_string(kSerialPortNumber);
}

}  // namespace cli
