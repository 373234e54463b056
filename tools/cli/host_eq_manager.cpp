// The host's equipment-manager object: GetAppProperty entered as a private method, answered from a
// small table of properties through the third argument.
#include "host_eq_manager.h"

#include "automation/variant_convert.h"
#include "platform/files.h"

namespace cli {

// GetAppProperty is registered by Initialize, not by the constructor, so the object answers it
// only once Create has called both.
THostEqManager *THostEqManager::Create(const WideString &devicesFolder) {
    THostEqManager *manager = new THostEqManager(devicesFolder);
    manager->Initialize();
    return manager;
}

// ModelsFolder is the folder of the running module, and Language is fixed to "ru".
THostEqManager::THostEqManager(const WideString &devicesFolder) {
    properties_[OLESTR("DevicesFolder")] = devicesFolder;
    properties_[OLESTR("ModelsFolder")] = platform::ExtractFilePath(platform::ModuleFileName());
    properties_[OLESTR("Language")] = OLESTR("ru");
}

void THostEqManager::Initialize() {
    TBaseObject::Initialize();
    RegisterPrivateMethod(OLESTR("GetAppProperty"), [this](SAFEARRAY *params) { return GetAppProperty(params); });
}

// Requires exactly three parameters: element 1 is the property name, matched ignoring ASCII case.
// The value is written into element 2 of the caller's array and the result is true. A wrong count
// or an unknown name returns false and leaves the array untouched.
Variant THostEqManager::GetAppProperty(SAFEARRAY *params) const {
    ArrayView arguments(params);
    if (arguments.Count() != 3) return Variant::Bool(false);
    const WideString name = VarToStr(arguments.Get(1));
    for (const auto &[id, text] : properties_) {
        if (!platform::SameTextAscii(id, name)) continue;
        LONG valueIndex = 2;
        Variant value = Variant::Str(text);
        SafeArrayPutElement(params, &valueIndex, value.ptr());
        return Variant::Bool(true);
    }
    return Variant::Bool(false);
}

}  // namespace cli
