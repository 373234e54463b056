// COM port numbers to device paths on POSIX: KESTREL_COMn when set, else /dev/ttyS(n-1).
#include <cstdlib>

#include "platform/serial_names.h"

namespace platform {

std::string SerialPortVariable(std::int32_t portNumber) { return "KESTREL_COM" + std::to_string(portNumber); }

std::string SerialDevicePath(std::int32_t portNumber) {
    if (portNumber < 1) return {};
    if (const char *path = std::getenv(SerialPortVariable(portNumber).c_str()); path && *path) return path;
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

bool SetSerialDevicePath(std::int32_t portNumber, const std::string &path) {
    const std::string name = SerialPortVariable(portNumber);
    return (path.empty() ? ::unsetenv(name.c_str()) : ::setenv(name.c_str(), path.c_str(), 1)) == 0;
}

}  // namespace platform
