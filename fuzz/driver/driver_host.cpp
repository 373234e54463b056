// The fuzz harnesses' host around the driver.
#include "driver/driver_host.h"

#include "automation/variant_convert.h"

namespace fuzzing {

// The clock is installed before the driver is created, so every wait the driver starts runs on the
// InstantClock; the destructor releases the driver before it removes the clock.
DriverHost::DriverHost() {
    platform::SetDefaultClock(&clock_);
    driver_ = CreateDriverObject();
}

DriverHost::~DriverHost() {
    driver_->Release();
    platform::SetDefaultClock(nullptr);
}

PublicCall DriverHost::Enable(int ConnectionType, std::string_view Answers, AnswerDevice::WhenDone WhenDone) {
    const PublicCall set =
        Call(OLESTR("SetSettings"), SettingsInData({{OLESTR("ConnectionType"), Variant::Int(ConnectionType)}}));
    // If SetSettings fails, no device maker is installed and Enable is never called.
    if (!Succeeded(set)) return set;
    // The maker keeps Answers as a view, so its bytes must outlive every device made; each new
    // device replaces device_.
    driver_->SetDeviceMaker([this, Answers, WhenDone](std::int32_t) {
        auto device = std::make_unique<AnswerDevice>(Answers, WhenDone);
        device->SetClock(&clock_);
        device_ = device.get();
        return device;
    });
    return Call(OLESTR("Enable"), Variant());
}

PublicCall DriverHost::Call(WideStringView Name, const Variant &InData) const {
    return CallPublic(driver_, Name, InData);
}

bool Succeeded(const PublicCall &pc) { return pc.call.hr == S_OK && VarToBool(pc.call.result); }

}  // namespace fuzzing
