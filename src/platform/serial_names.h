// How a COM port number names a device. Windows: "\\.\COMn". Linux: the environment variable
// KESTREL_COMn when set (a full device path, e.g. KESTREL_COM7=/dev/ttyUSB0 or a
// pseudo-terminal such as /dev/pts/5), otherwise /dev/ttyS(n-1). See README.md, "Serial ports".
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The device path for COM<portNumber>; empty for a number below 1.
std::string SerialDevicePath(std::int32_t portNumber);
// The environment variable that overrides the path of COM<portNumber> ("KESTREL_COM7").
std::string SerialPortVariable(std::int32_t portNumber);
// Points COM<portNumber> at a device path for this process (sets KESTREL_COMn; an empty path
// removes it). Used by tests and tools on POSIX; false on Windows, where the name is fixed.
bool SetSerialDevicePath(std::int32_t portNumber, const std::string &path);

}  // namespace platform
