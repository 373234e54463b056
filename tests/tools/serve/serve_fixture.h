// The service as its clients meet it: started in-process on an ephemeral loopback port, its
// devices pointed at virtual registrars started in-process, reached through a real HTTP client
// (httplib::Client). The driver's waits run on a clock ten times faster than real time, so lost
// answers and silent registrars cost tenths of a second; the time that expires keys is injected.
// The driver objects can be wrapped by a gate that holds a chosen method's Invoke until the test
// lets it go, to see what the service does while a call is in progress.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver/uDriver.h"
#include "emulator/emulator.h"
#include "eqmanager/test_host.h"
#include "http_service.h"
#include "platform/clock.h"

namespace serve_test {

using nlohmann::json;

// Real time, with ticks and sleeps ten times faster: a 5 s answer time-out lasts 0.5 s.
class TFastClock : public platform::Clock {
public:
    static constexpr std::uint64_t kSpeedUp = 10;
    platform::LocalTime Now() override { return platform::SystemClock().Now(); }
    std::uint64_t TickMs() override { return platform::SystemClock().TickMs() * kSpeedUp; }
    void SleepMs(std::uint32_t ms) override;
};

// Holds the Invoke of one method (by name) of every object it wraps until Open; counts the calls.
class TGate {
public:
    explicit TGate(std::string method) : method_(std::move(method)) {}
    // Wraps a driver object (takes over its reference).
    IDispatch *Wrap(IDispatch *inner);
    // Blocks until a held call has entered the gate.
    void WaitEntered();
    void Open();
    int Invocations(const std::string &method) const;

    // Used by the wrapper.
    void Pass(const std::string &method);

private:
    std::string method_;
    mutable std::mutex mu_;
    std::condition_variable changed_;
    bool open_ = false, entered_ = false;
    std::map<std::string, int> invocations_;
};

// The JSON body of a cash receipt with one item at the price, paid in cash.
json ReceiptBody(const std::string &itemName, const std::string &price = "100");

class TServeFixture : public ::testing::Test {
protected:
    TServeFixture();
    ~TServeFixture() override;

    // A virtual registrar and the device file pointing at it (ConnectPassword kAccessPassword).
    emulator::Emulator &AddEmulatedDevice(const std::string &id);
    // Starts the service over the device files written so far.
    void StartService(serve::TServiceOptions options = {});
    void StopService();
    serve::TServeService &Service() { return *service_; }
    // Wraps the driver objects made from now on in a gate holding the method's calls; the gate is
    // opened before the service stops.
    TGate &Gate(const std::string &method);

    httplib::Client Client() const;
    httplib::Result Post(const std::string &device, const std::string &method, const json &body,
                         const std::string &key = "");
    httplib::Result Get(const std::string &path);

    // The documents of a device's fiscal journal (of one type when given).
    std::vector<json> Documents(const std::string &device, const std::string &type = "") const;
    std::vector<std::string> LogLines() const;
    std::string DevicesFolder() const { return devices_.Path().string(); }

    static constexpr const char *kAccessPassword = "7319";
    std::atomic<std::int64_t> now_{1800000000};   // unix seconds seen by the key memory
    cli::TObjectFactory factory_;                  // CreateDriverObject unless a test gives another
    std::map<std::string, std::unique_ptr<emulator::Emulator>> emulators_;

private:
    TFastClock clock_;
    std::unique_ptr<TGate> gate_;
    test_host::TTempFolder devices_{"serve"};
    std::unique_ptr<serve::TServeService> service_;
    mutable std::mutex logMu_;
    std::vector<std::string> log_;
};

json Parse(const httplib::Result &r);

}  // namespace serve_test
