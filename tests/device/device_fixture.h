// The fixture of the base-device tests: a device object created as the class factory creates it,
// a test host (equipment manager, devices folder in a temporary folder, fixed clock), and helpers
// that call the device through IDispatch exactly as the host does.
#pragma once

#include <gtest/gtest.h>

#include "automation/array_readers.h"
#include "automation/variant_convert.h"
#include "eqmanager/eq_manager.h"
#include "eqmanager/test_host.h"
#include "host_call/host_call.h"
#include "platform/files.h"
#include "test_device.h"

struct PrivateCall {
    HRESULT hr = S_OK;
    Variant result;
    Variant description;  // what the host's second argument holds afterwards
    WideString exception;
};

inline PrivateCall CallPrivate(IDispatch *object, WideStringView name, const Variant &arg) {
    HostArgs args;
    args.Value(arg);
    VARIANT &description = args.ByRef();
    HostCallResult r = CallByName(object, name, args);
    return {r.hr, r.result, Variant(description), r.excepDescription};
}

inline WideString W(const char *utf8) { return platform::Utf8ToWide(utf8); }

struct DeviceFixture : ::testing::Test {
    test_support::DefaultClockGuard clockGuard;
    test_host::TTempFolder devices{"dev"};
    TTestEqManager *eqm = TTestEqManager::Create();
    TTestDevice *dev = CreateAutomationObject<TTestDevice>();

    DeviceFixture() {
        TLog::ResetForTests();
        eqm->SetProperty(OLESTR("ModelsFolder"), OLESTR("models"));
        eqm->SetProperty(OLESTR("Language"), OLESTR("ru"));
        eqm->SetProperty(OLESTR("DevicesFolder"), devices.Wide());
        std::filesystem::create_directories(devices.Path() / "dev1");
    }
    ~DeviceFixture() override {
        if (dev) dev->Release();
        eqm->Release();
        TLog::ResetForTests();
    }
    std::filesystem::path DeviceDir() const { return devices.Path() / "dev1"; }

    void InitAndOpen() {
        ASSERT_TRUE(VarToBool(CallPrivate(dev, OLESTR("Init"), Variant::Dispatch(eqm)).result));
        ASSERT_TRUE(VarToBool(CallPrivate(dev, OLESTR("Open"), Variant::Str(OLESTR("dev1"))).result));
    }
    PublicCall Call(WideStringView name, const Variant &in = Variant()) { return CallPublic(dev, name, in); }
    bool Succeeded(const PublicCall &pc) const { return pc.call.hr == S_OK && VarToBool(pc.call.result); }
};
