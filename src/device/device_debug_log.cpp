// The device's part of the debug log: the header written each time the log is switched on
// (driver version, device ID, every setting), and the masking that keeps secret settings
// (passwords) out of the log: the header writes *** for their values, and the call lines of
// SetSettings and GetSettings show *** in their place inside the logged settings arrays, in any
// shape (settings_mask.h).
#include <string>

#include "automation/log_text.h"
#include "automation/variant_convert.h"
#include "device/settings_mask.h"
#include "device/uBaseDevice.h"
#include "platform/files.h"

namespace {

WideString VersionNumbers(const std::array<std::uint16_t, 4> &v) {
    return platform::Utf8ToWide(std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[3]));
}

bool IsSettingsCall(const TMethodStruct &method) {
    return platform::SameTextAscii(method.Name, OLESTR("SetSettings")) ||
           platform::SameTextAscii(method.Name, OLESTR("GetSettings"));
}

}  // namespace

void TBaseDevice::BeginDebugLog() {
    WriteDebugLog(WideString(40, OLESTR(' ')), {}, true);
    WriteDebugLog(OLESTR("============Begin debug log============="), {}, true);
    WriteDebugLog(OLESTR("driver ver."), VersionNumbers(platform::FileVersion({})));
    WriteDebugLog(OLESTR("device ID"), FDeviceID);
    WriteDebugLog(OLESTR("----------------Settings----------------"), {}, true);
    for (const TSettingStruct &s : FSettingList)
        WriteDebugLog(s.ID, s.Secret ? WideString(kSecretMask) : VariantToLogText(s.Value));
    WriteDebugLog(OLESTR("----------------------------------------"), {}, true);
}

WideString TBaseDevice::CallDataLogText(const TMethodStruct &method, const Variant &data) {
    if (!IsSettingsCall(method)) return TBaseObject::CallDataLogText(method, data);
    try {
        return ArrayToLogText(MaskedSecrets(data, *this));
    } catch (...) {
        // An array too odd to mask is not written at all: it may hold a password.
        return kSecretMask;
    }
}
