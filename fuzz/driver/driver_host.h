// The driver as the fuzz harnesses drive it: created as the class factory creates it, called
// only by method name through IDispatch::Invoke, and, when a harness hands it an AnswerDevice,
// enabled against that device instead of a serial port or a socket (TDriver::SetDeviceMaker).
// Every wait runs on an InstantClock installed as the default clock.
#pragma once

#include <memory>
#include <string_view>

#include "common/answer_device.h"
#include "driver/uDriver.h"
#include "host_call/host_call.h"

namespace fuzzing {

class DriverHost {
public:
    DriverHost();
    ~DriverHost();
    DriverHost(const DriverHost &) = delete;
    DriverHost &operator=(const DriverHost &) = delete;

    // Enable over connection type 0 (serial) or 1 (TCP, reconnected around every operation),
    // with a device whose answers are cut from Answers; the driver owns the device.
    PublicCall Enable(int ConnectionType, std::string_view Answers, AnswerDevice::WhenDone WhenDone);
    PublicCall Call(WideStringView Name, const Variant &InData) const;
    TDriver &Driver() const { return *driver_; }
    // The device of the last Enable (nullptr before one); owned by the driver.
    AnswerDevice *Device() const { return device_; }

private:
    InstantClock clock_;
    TDriver *driver_ = nullptr;
    AnswerDevice *device_ = nullptr;
};

// The host's call succeeded: S_OK and True.
bool Succeeded(const PublicCall &pc);

}  // namespace fuzzing
