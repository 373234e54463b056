// The serial-port list on POSIX, for the command-line tools and the tests: /dev/ttyS* (a port
// whose sysfs "type" is 0 has no UART behind it and is left out), /dev/ttyUSB*, /dev/ttyACM*,
// the /dev/serial/by-id names of those devices, and every device a KESTREL_COMn variable names.
// An entry carries the COM number that reaches it (serial_names.h): n for KESTREL_COMn, k+1 for
// /dev/ttySk unless KESTREL_COM(k+1) points elsewhere, 0 for a device no number reaches.
// The probe opens the device the way the driver does (exclusive) and closes it again.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/port_list.h"
#include "platform/serial_names.h"
#include "platform/serial_port.h"

namespace platform {

namespace {

constexpr std::int32_t kHighestComNumber = 256;

struct Candidate {
    std::string path;
    std::int32_t ttySIndex = -1;  // k of /dev/ttySk
};

std::string Canonical(const std::string &path) {
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

std::vector<std::string> FolderEntries(const std::string &folder) {
    std::vector<std::string> names;
    if (DIR *d = ::opendir(folder.c_str())) {
        while (const dirent *e = ::readdir(d))
            if (e->d_name[0] != '.') names.emplace_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

// "ttyUSB12" with prefix "ttyUSB": 12; -1 when the rest is not a number.
long SuffixNumber(const std::string &name, const std::string &prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
    const std::string rest = name.substr(prefix.size());
    if (rest.find_first_not_of("0123456789") != std::string::npos || rest.size() > 6) return -1;
    return std::stol(rest);
}

bool HasNoUart(const PosixPortRoots &roots, const std::string &name) {
    std::ifstream type(roots.sysTty + "/" + name + "/type");
    std::string value;
    return type && (type >> value) && value == "0";
}

std::vector<Candidate> DeviceCandidates(const PosixPortRoots &roots) {
    std::vector<Candidate> out;
    const std::vector<std::string> names = FolderEntries(roots.dev);
    for (const char *prefix : {"ttyS", "ttyUSB", "ttyACM"}) {
        std::vector<std::pair<long, std::string>> found;
        for (const std::string &n : names)
            if (const long k = SuffixNumber(n, prefix); k >= 0) found.emplace_back(k, n);
        std::sort(found.begin(), found.end());
        for (const auto &[k, n] : found) {
            const bool uart = std::string(prefix) == "ttyS";
            if (uart && HasNoUart(roots, n)) continue;
            out.push_back({roots.dev + "/" + n, uart ? static_cast<std::int32_t>(k) : -1});
        }
    }
    return out;
}

// The by-id names of each device, by the device's canonical path.
std::map<std::string, std::vector<std::string>> ByIdNames(const PosixPortRoots &roots) {
    std::map<std::string, std::vector<std::string>> names;
    const std::string folder = roots.dev + "/serial/by-id";
    std::vector<std::string> links = FolderEntries(folder);
    std::sort(links.begin(), links.end());
    for (const std::string &link : links) names[Canonical(folder + "/" + link)].push_back(link);
    return names;
}

// "lead (part, part...)", or the lead alone without parts.
std::string Described(const std::string &lead, std::vector<std::string> parts) {
    if (parts.empty()) return lead;
    std::string text = lead + " (" + parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) text += ", " + parts[i];
    return text + ")";
}

std::vector<std::string> With(const std::string &first, std::vector<std::string> rest) {
    rest.insert(rest.begin(), first);
    return rest;
}

}  // namespace

std::vector<SerialPortEntry> ListPosixSerialPorts(const PosixPortRoots &roots) {
    auto byId = ByIdNames(roots);
    std::vector<SerialPortEntry> list;
    std::map<std::string, bool> listed;  // canonical paths already in the list
    auto aliasesOf = [&](const std::string &canonical) {
        auto it = byId.find(canonical);
        return it == byId.end() ? std::vector<std::string>{} : it->second;
    };

    for (std::int32_t n = 1; n <= kHighestComNumber; ++n) {
        const char *path = std::getenv(SerialPortVariable(n).c_str());
        if (!path || !*path) continue;
        const std::string canonical = Canonical(path);
        list.push_back({n, Utf8ToWide(Described("COM" + std::to_string(n), With(path, aliasesOf(canonical)))), path});
        listed[canonical] = true;
    }
    for (const Candidate &c : DeviceCandidates(roots)) {
        const std::string canonical = Canonical(c.path);
        if (listed[canonical]) continue;
        listed[canonical] = true;
        const std::int32_t com = c.ttySIndex + 1;
        const bool reached = c.ttySIndex >= 0 && com <= kHighestComNumber && !std::getenv(SerialPortVariable(com).c_str());
        if (reached)
            list.push_back({com, Utf8ToWide(Described("COM" + std::to_string(com), With(c.path, aliasesOf(canonical)))), c.path});
        else
            list.push_back({0, Utf8ToWide(Described(c.path, aliasesOf(canonical))), c.path});
    }
    for (const auto &[canonical, aliases] : byId) {
        if (listed[canonical]) continue;
        const std::string path = roots.dev + "/serial/by-id/" + aliases.front();
        list.push_back({0, Utf8ToWide(Described(path, {canonical})), path});
    }
    std::stable_sort(list.begin(), list.end(), [](const SerialPortEntry &a, const SerialPortEntry &b) {
        return (a.number == 0 ? INT_MAX : a.number) < (b.number == 0 ? INT_MAX : b.number);
    });
    return list;
}

std::vector<SerialPortEntry> ListSerialPorts() { return ListPosixSerialPorts(PosixPortRoots{}); }

bool ProbeSerialPort(const SerialPortEntry &entry) {
    // Through the project's serial port when the entry's number reaches its device, as the driver
    // will open it.
    if (entry.number > 0 && Canonical(SerialDevicePath(entry.number)) == Canonical(entry.device)) {
        SerialPort port;
        return port.Open(entry.number);
    }
    // A device no COM number reaches: the same exclusive open as SerialPort::Open, by path.
    const int fd = ::open(entry.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

}  // namespace platform
