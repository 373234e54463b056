// The text rules that turn the Windows sources of the serial-port list (the registry's
// serial-port map and the Ports devices) into numbered entries. Portable, so the rules are
// tested on every system; the sources themselves are read in win32/port_list_win32.cpp.
#include <algorithm>
#include <optional>

#include "platform/port_list.h"

namespace platform {

namespace {

constexpr std::int32_t kRemoteSessionPorts = 256;

WideString ComText(std::int32_t number) { return OLESTR("COM") + Utf8ToWide(std::to_string(number)); }

// A whole text of decimal digits as a number.
std::optional<std::int32_t> DecimalNumber(WideStringView text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::int32_t n = 0;
    for (OLECHAR c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

bool Contains(WideStringView text, WideStringView part) { return text.find(part) != WideStringView::npos; }

// A registry map value such as "COM3": the number after "COM" (at most three characters) and the
// text from "COM" on.
void AddSerialCommValue(std::vector<SerialPortEntry> &list, WideStringView data) {
    const std::size_t at = data.find(OLESTR("COM"));
    if (at == WideStringView::npos) return;
    const auto number = DecimalNumber(data.substr(at + 3, 3));
    if (!number) return;
    const WideString text(data.substr(at));
    for (const SerialPortEntry &e : list)
        if (e.name == text) return;
    list.push_back({*number, text, {}});
}

// The number of a device: three characters of its port name from the 4th on, or, without a port
// name, the text between "(COM" and the next ")" of its upper-cased name.
std::optional<std::int32_t> DeviceNumber(const PortDeviceRecord &device) {
    if (!device.portName.empty()) return DecimalNumber(WideStringView(device.portName).substr(std::min<std::size_t>(3, device.portName.size()), 3));
    const WideString upper = AsciiUpper(device.name);
    const std::size_t open = upper.find(OLESTR("(COM"));
    if (open == WideString::npos) return std::nullopt;
    const std::size_t from = open + 4;
    const std::size_t close = upper.find(OLESTR(")"), from);
    if (close == WideString::npos) return std::nullopt;
    return DecimalNumber(WideStringView(upper).substr(from, close - from));
}

void AddDevice(std::vector<SerialPortEntry> &list, const PortDeviceRecord &device) {
    const auto number = DeviceNumber(device);
    if (!number || !Contains(device.name, OLESTR("COM"))) return;  // printer ports and the rest
    for (SerialPortEntry &e : list)
        if (e.number == *number && Contains(e.name, OLESTR("COM"))) {
            e.name = device.name;
            return;
        }
    list.push_back({*number, device.name, {}});
}

}  // namespace

std::vector<SerialPortEntry> ComPortListFromSources(bool remoteSession, const std::vector<WideString> &serialCommData,
                                                    const std::vector<PortDeviceRecord> &devices) {
    std::vector<SerialPortEntry> list;
    if (remoteSession) {
        for (std::int32_t n = 1; n <= kRemoteSessionPorts; ++n) list.push_back({n, ComText(n), {}});
        return list;
    }
    for (const WideString &data : serialCommData) AddSerialCommValue(list, data);
    for (const PortDeviceRecord &device : devices) AddDevice(list, device);
    std::stable_sort(list.begin(), list.end(),
                     [](const SerialPortEntry &a, const SerialPortEntry &b) { return a.number < b.number; });
    return list;
}

}  // namespace platform
