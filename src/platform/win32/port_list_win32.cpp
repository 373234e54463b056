// The serial-port list on Windows: COM1 to COM256 in a remote session; otherwise the values of
// the registry's serial-port map (HKLM\hardware\devicemap\serialcomm) and the present devices of
// the Ports setup class, named by their friendly names. SetupApi.dll and cfgmgr32.dll are bound by
// name at run time, so a system without them still gets the registry's list. The text rules that
// number the entries are in ../port_list.cpp. The probe opens "\\.\COMn" unshared and overlapped
// and closes it at once.
#include <windows.h>
#include <setupapi.h>

#include <string>

#include "platform/port_list.h"

namespace platform {

namespace {

// {4D36E978-E325-11CE-BFC1-08002BE10318}, the Ports (COM and LPT) setup class.
const GUID kPortsClass = {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
constexpr ULONG kDevNodeHiddenFromDeviceManager = 0x40000000;  // DN_NO_SHOW_IN_DM
// 256 bytes hold 128 UTF-16 units for a device name.
constexpr DWORD kNameBufferBytes = 256;

using GetClassDevsW = HDEVINFO(WINAPI *)(const GUID *, PCWSTR, HWND, DWORD);
using EnumDeviceInfo = BOOL(WINAPI *)(HDEVINFO, DWORD, PSP_DEVINFO_DATA);
using GetDeviceRegistryPropertyW = BOOL(WINAPI *)(HDEVINFO, PSP_DEVINFO_DATA, DWORD, PDWORD, PBYTE, DWORD, PDWORD);
using OpenDevRegKey = HKEY(WINAPI *)(HDEVINFO, PSP_DEVINFO_DATA, DWORD, DWORD, DWORD, REGSAM);
using OpenClassRegKey = HKEY(WINAPI *)(const GUID *, REGSAM);
using DestroyDeviceInfoList = BOOL(WINAPI *)(HDEVINFO);
using GetDevNodeStatus = DWORD(WINAPI *)(PULONG, PULONG, DWORD, ULONG);

// A null module gives a null pointer, so a missing DLL leaves all its functions unbound rather
// than failing to load. The cast goes through void * to reach the function type.
template <class F>
F Bind(HMODULE module, const char *name) {
    return module ? reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module, name))) : nullptr;
}

// A REG_SZ value of an open key; empty when absent.
std::wstring StringValue(HKEY key, const wchar_t *name) {
    // The size passed leaves the last unit of the zeroed buffer untouched, so the text stays
    // terminated even when the value fills the rest. Other value types, or a missing value, give
    // empty.
    wchar_t buf[512] = {};
    DWORD type = 0, size = sizeof buf - sizeof(wchar_t);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE *>(buf), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    return buf;
}

// Enumerates by index until ERROR_NO_MORE_ITEMS. An entry that fails for another reason, or holds
// non-REG_SZ data, is skipped without ending the loop. Value names are ignored, and a missing key
// gives an empty list.
std::vector<WideString> SerialCommValues() {
    std::vector<WideString> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"hardware\\devicemap\\serialcomm", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return values;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        wchar_t data[256] = {};
        DWORD nameLen = 256, type = 0, size = sizeof data - sizeof(wchar_t);
        const LONG r = RegEnumValueW(key, i, name, &nameLen, nullptr, &type, reinterpret_cast<BYTE *>(data), &size);
        if (r == ERROR_NO_MORE_ITEMS) break;
        if (r == ERROR_SUCCESS && type == REG_SZ) values.emplace_back(data);
    }
    RegCloseKey(key);
    return values;
}

// Owns the two DLLs it loads and frees them in the destructor. Copying is deleted so each library
// is freed once. All calls go through the pointers bound in the constructor.
class SetupApi {
public:
    SetupApi()
        : setupApi_(LoadLibraryW(L"SetupApi.dll")), cfgMgr_(LoadLibraryW(L"cfgmgr32.dll")),
          getClassDevs_(Bind<GetClassDevsW>(setupApi_, "SetupDiGetClassDevsW")),
          enumDevice_(Bind<EnumDeviceInfo>(setupApi_, "SetupDiEnumDeviceInfo")),
          getProperty_(Bind<GetDeviceRegistryPropertyW>(setupApi_, "SetupDiGetDeviceRegistryPropertyW")),
          openDevKey_(Bind<OpenDevRegKey>(setupApi_, "SetupDiOpenDevRegKey")),
          openClassKey_(Bind<OpenClassRegKey>(setupApi_, "SetupDiOpenClassRegKey")),
          destroyList_(Bind<DestroyDeviceInfoList>(setupApi_, "SetupDiDestroyDeviceInfoList")),
          devNodeStatus_(Bind<GetDevNodeStatus>(cfgMgr_, "CM_Get_DevNode_Status")) {}
    ~SetupApi() {
        if (cfgMgr_) FreeLibrary(cfgMgr_);
        if (setupApi_) FreeLibrary(setupApi_);
    }
    SetupApi(const SetupApi &) = delete;
    SetupApi &operator=(const SetupApi &) = delete;

    // openClassKey_ is not required, because ClassHidden treats its absence as "not hidden".
    bool Bound() const {
        return getClassDevs_ && enumDevice_ && getProperty_ && openDevKey_ && destroyList_ && devNodeStatus_;
    }

    // The present Ports devices in enumeration order, up to the first one the device manager
    // hides or whose status cannot be read.
    std::vector<PortDeviceRecord> PortDevices() const {
        std::vector<PortDeviceRecord> devices;
        // DIGCF_PRESENT limits the list to devices attached now.
        HDEVINFO list = getClassDevs_(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
        if (list == INVALID_HANDLE_VALUE) return devices;
        // Read once for the whole class. When the class is hidden, the loop stops at the first
        // device and the list is empty.
        const bool classHidden = ClassHidden();
        SP_DEVINFO_DATA info{};
        info.cbSize = sizeof info;
        // SetupDiEnumDeviceInfo returns false past the last index, which ends the loop.
        for (DWORD i = 0; enumDevice_(list, i, &info); ++i) {
            ULONG status = 0, problem = 0;
            // A non-zero configuration-manager result stops the whole enumeration, not just this
            // device.
            if (devNodeStatus_(&status, &problem, info.DevInst, 0) != 0) break;
            if ((status & kDevNodeHiddenFromDeviceManager) != 0 || classHidden) break;
            // Each record pairs the display name with the device's "PortName" value. Either may be
            // empty.
            devices.push_back({DeviceName(list, info), DevicePortName(list, info)});
        }
        // The device list is released on every path that got a valid list.
        destroyList_(list);
        return devices;
    }

private:
    // Only the presence of a "NoDisplayClass" value is checked, of any type and any data.
    bool ClassHidden() const {
        if (!openClassKey_) return false;
        HKEY key = openClassKey_(&kPortsClass, KEY_READ);
        if (key == INVALID_HANDLE_VALUE || !key) return false;
        const bool hidden = RegQueryValueExW(key, L"NoDisplayClass", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(key);
        return hidden;
    }

    // Tries the friendly name, then the description, the class name and the class GUID text,
    // returning the first one read. Passing two bytes less than the buffer keeps its last unit as
    // a terminator.
    WideString DeviceName(HDEVINFO list, SP_DEVINFO_DATA &info) const {
        for (DWORD property : {SPDRP_FRIENDLYNAME, SPDRP_DEVICEDESC, SPDRP_CLASS, SPDRP_CLASSGUID}) {
            wchar_t buf[kNameBufferBytes / sizeof(wchar_t)] = {};
            if (getProperty_(list, &info, property, nullptr, reinterpret_cast<BYTE *>(buf), kNameBufferBytes - 2, nullptr))
                return buf;
        }
        return {};
    }

    // Reads "PortName" from the device's hardware key. A key that cannot be opened gives empty.
    WideString DevicePortName(HDEVINFO list, SP_DEVINFO_DATA &info) const {
        HKEY key = openDevKey_(list, &info, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE || !key) return {};
        const std::wstring name = StringValue(key, L"PortName");
        RegCloseKey(key);
        return name;
    }

    HMODULE setupApi_;
    HMODULE cfgMgr_;
    GetClassDevsW getClassDevs_;
    EnumDeviceInfo enumDevice_;
    GetDeviceRegistryPropertyW getProperty_;
    OpenDevRegKey openDevKey_;
    OpenClassRegKey openClassKey_;
    DestroyDeviceInfoList destroyList_;
    GetDevNodeStatus devNodeStatus_;
};

}  // namespace

// In a remote session neither the registry nor the devices are read. The registry values are read
// before the setup libraries load, and if any required function is missing, the device list passed
// on is empty.
std::vector<SerialPortEntry> ListSerialPorts() {
    if (GetSystemMetrics(SM_REMOTESESSION) != 0) return ComPortListFromSources(true, {}, {});
    const std::vector<WideString> values = SerialCommValues();
    SetupApi api;
    return ComPortListFromSources(false, values, api.Bound() ? api.PortDevices() : std::vector<PortDeviceRecord>{});
}

// The "\\.\COM" prefix also reaches COM10 and above: number 12 gives "\\.\COM12". Share mode 0
// makes the open fail while another holder has the port, so true means the port exists and is free
// at this moment.
bool ProbeSerialPort(const SerialPortEntry &entry) {
    const std::wstring name = L"\\\\.\\COM" + std::to_wstring(entry.number);
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

}  // namespace platform
