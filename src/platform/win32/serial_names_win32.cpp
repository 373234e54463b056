// COM port numbers to device names on Windows: "\\.\COMn", which also reaches COM10 and above.
#include "platform/serial_names.h"

namespace platform {

std::string SerialPortVariable(std::int32_t portNumber) { return "KESTREL_COM" + std::to_string(portNumber); }

std::string SerialDevicePath(std::int32_t portNumber) {
    if (portNumber < 1) return {};
    return "\\\\.\\COM" + std::to_string(portNumber);
}

bool SetSerialDevicePath(std::int32_t, const std::string &) { return false; }

}  // namespace platform
