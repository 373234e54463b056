// The fuzz harnesses' host around the driver.
#include "driver/driver_host.h"

#include "automation/variant_convert.h"

namespace fuzzing {

DriverHost::DriverHost() {
    platform::SetDefaultClock(&clock_);
    driver_ = CreateDriverObject();
}

DriverHost::~DriverHost() {
    driver_->Release();
    platform::SetDefaultClock(nullptr);
}

PublicCall DriverHost::Enable(int ConnectionType, std::string_view Answers, AnswerDevice::WhenDone WhenDone) {
    // SetSettings takes a table of (name, value) rows.
    VariantArray table = VariantArray::Table(7, 1);
    table.Put(0, 0, Variant::Str(OLESTR("ConnectionType")));
    table.Put(1, 0, Variant::Int(ConnectionType));
    VariantArray in(1);
    in.Put(0, table.ToVariant());
    const PublicCall set = Call(OLESTR("SetSettings"), in.ToVariant());
    if (!Succeeded(set)) return set;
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
