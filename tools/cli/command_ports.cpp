// `kestrel ports`: the computer's serial ports as the settings page's port box lists them, each
// tried once (opened unshared and closed again): free, busy, or unknown when it cannot be told.
#include <iomanip>

#include "app_context.h"
#include "platform/wide_string.h"

namespace cli {

namespace {

const char *StateText(TPortState state) {
    switch (state) {
    case psFree: return "free";
    case psBusy: return "busy";
    default: return "unknown";
    }
}

}  // namespace

int CommandPorts(const TAppContext &context) {
    TPortComboBox box(context.ports);
    box.CheckPorts();
    box.WaitProbe();
    std::vector<TPortProp> entries = box.Entries();
    if (entries.empty()) {
        context.out << "No serial ports found.\n";
        return kExitSuccess;
    }
    for (const TPortProp &p : entries) {
        std::string number = p.PortNum ? "COM" + std::to_string(p.PortNum) : "-";
        context.out << std::left << std::setw(8) << number << std::setw(9) << StateText(p.PortState)
                    << platform::WideToUtf8(p.PortName);
        if (!p.PortDevice.empty() && platform::WideToUtf8(p.PortName) != p.PortDevice) context.out << "  " << p.PortDevice;
        context.out << "\n";
    }
    return kExitSuccess;
}

}  // namespace cli
