// The computer's serial ports for the port selection box, and a probe that tells whether a port
// can be opened right now.
//
// Windows (win32/port_list_win32.cpp): in a remote session COM1 to COM256; otherwise the
// registry's serial-port map, then the Ports devices of the device setup interface (SetupApi.dll
// and cfgmgr32.dll bound at run time), named by their friendly names. The text rules that turn
// those sources into numbered entries live in port_list.cpp, written once for both systems.
// POSIX (posix/port_list_posix.cpp): /dev/ttyS* (without the UART-less ones sysfs reports),
// /dev/ttyUSB*, /dev/ttyACM*, their /dev/serial/by-id names, and every device a KESTREL_COMn
// variable names; an entry has the COM number that reaches it (serial_names.h), or 0 when none
// does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wide_string.h"

namespace platform {

struct SerialPortEntry {
    std::int32_t number = 0;  // the COM number (1-256); 0 when no number reaches the device
    WideString name;          // the text the box shows
    std::string device;       // POSIX: the device path; Windows: empty
};

// One Ports-class device as the device setup interface describes it.
struct PortDeviceRecord {
    WideString name;      // friendly name, else description, class or class GUID
    WideString portName;  // the "PortName" value of the device's own key ("COM12"), may be empty
};

// The Windows list from its sources, sorted by number: the registry map's value data, then the
// devices in enumeration order. In a remote session the list is COM1 to COM256 alone.
std::vector<SerialPortEntry> ComPortListFromSources(bool remoteSession, const std::vector<WideString> &serialCommData,
                                                    const std::vector<PortDeviceRecord> &devices);

// The serial ports of this computer, sorted by number (POSIX: numbered entries first).
std::vector<SerialPortEntry> ListSerialPorts();
// True when the port can be opened for reading and writing, unshared, right now; it is closed
// again at once.
bool ProbeSerialPort(const SerialPortEntry &entry);

// POSIX only: the same list read from other roots (tests give temporary folders).
struct PosixPortRoots {
    std::string dev = "/dev";
    std::string sysTty = "/sys/class/tty";
};
std::vector<SerialPortEntry> ListPosixSerialPorts(const PosixPortRoots &roots);

}  // namespace platform
