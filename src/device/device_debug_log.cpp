// The device's part of the debug log: the header written each time the log is switched on
// (driver version, device ID, every setting), and the masking that keeps secret settings
// (passwords) out of the log: the header writes *** for their values, and the call lines of
// SetSettings and GetSettings show *** in their place inside the logged settings arrays.
#include <string>

#include "automation/log_text.h"
#include "automation/variant_convert.h"
#include "device/uBaseDevice.h"
#include "platform/files.h"

namespace {

const OLECHAR kSecretMask[] = OLESTR("***");

// Rows of a settings table (GetSettings layout) that hold a setting's value or default.
constexpr LONG kIdRow = 0;
constexpr LONG kValueRows[] = {1, 3};

WideString VersionNumbers(const std::array<std::uint16_t, 4> &v) {
    return platform::Utf8ToWide(std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[3]));
}

// The ID in column j of a settings table, or "" when that cell is no string. References are
// followed, as SetSettings follows them when it reads the ID.
WideString TableId(SAFEARRAY *table, LONG j) {
    VARIANT *cell = nullptr;
    LONG idx[2] = {kIdRow, j};
    if (FAILED(SafeArrayPtrOfIndex(table, idx, reinterpret_cast<void **>(&cell))) || !cell) return {};
    Variant id = Deref(*cell);
    if (!IsStringType(id.vt())) return {};
    return VarToStr(id);
}

// Overwrites the value and default cells of every secret setting in a table this code owns.
void MaskTable(SAFEARRAY *table, const TBaseObject &object) {
    ArrayView view(table);
    if (view.Dims() != 2 || view.ElementType() != VT_VARIANT) return;
    if (view.Lower(1) > kIdRow || view.Upper(1) < kIdRow) return;
    Variant mask = Variant::Str(kSecretMask);
    for (std::int64_t column = view.Lower(2); column <= view.Upper(2); ++column) {
        const LONG j = static_cast<LONG>(column);
        if (!object.IsSettingSecret(TableId(table, j))) continue;
        for (LONG row : kValueRows) {
            if (row < view.Lower(1) || row > view.Upper(1)) continue;
            LONG idx[2] = {row, j};
            SafeArrayPutElement(table, idx, mask.ptr());
        }
    }
}

// A copy of a logged settings array (a one-element array holding the table) with secrets masked.
Variant MaskedSettingsData(const Variant &data, const TBaseObject &object) {
    Variant copy = Deref(data.get());
    SAFEARRAY *outer = copy.Array();
    if (!outer || SafeArrayGetDim(outer) != 1) return copy;
    ArrayView view(outer);
    if (view.ElementType() != VT_VARIANT) return copy;
    for (std::int64_t index = view.Lower(1); index <= view.Upper(1); ++index) {
        LONG i = static_cast<LONG>(index);
        // A ref-free copy of the element: masking never writes through to the host's variables.
        Variant table = Deref(view.Get(i).get());
        if (!table.Array()) continue;
        MaskTable(table.Array(), object);
        SafeArrayPutElement(outer, &i, table.ptr());
    }
    return copy;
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
        return ArrayToLogText(MaskedSettingsData(data, *this));
    } catch (...) {
        // An array too odd to mask is not written at all: it may hold a password.
        return kSecretMask;
    }
}
