// The command-line host's own equipment-manager object, handed to the driver by Init. The driver
// calls it late-bound: GetAppProperty(DeviceID, PropName, Value), the property written into Value,
// the result True when the value is valid. It answers "DevicesFolder" (the host's devices folder),
// "ModelsFolder" (the folder of the kestrel program) and "Language" ("ru"); any other name is
// answered False and Value is left as it was. The object is an automation object of the driver's
// own kind (TBaseObject) with this one method, so its arguments are taken apart as the driver's
// are: through by-reference variants and strings alike, a reference chain followed a bounded
// number of links and a cycle refused before the method runs.
#pragma once

#include <map>

#include "automation/uCOMSupport.h"

namespace cli {

class THostEqManager : public TBaseObject {
public:
    // A new object holding one reference, owned by the caller (Release when done).
    static THostEqManager *Create(const WideString &devicesFolder);

    void Initialize() override;

private:
    explicit THostEqManager(const WideString &devicesFolder);

    // The private method: params holds DeviceID, PropName and Value in the host's order.
    Variant GetAppProperty(SAFEARRAY *params) const;

    std::map<WideString, WideString> properties_;
};

}  // namespace cli
