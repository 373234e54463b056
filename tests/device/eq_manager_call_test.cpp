// The equipment-manager call against both kinds of manager: a compiled one whose method takes
// only VT_BYREF|VT_BSTR arguments, and a script class that is found through IDispatchEx and
// writes Value back only through VT_BYREF|VT_VARIANT. Each must fill Value; what the manager
// leaves behind the references is freed exactly once (the sanitizer build sees leaks and double
// frees).
#include <gtest/gtest.h>

#include "device_fixture.h"
#include "device/eq_manager_call.h"
#include "eqmanager/script_eq_manager.h"
#include "test_clock.h"

namespace {

struct EqManagerCallTest : ::testing::Test {
    TTestEqManager *compiled = TTestEqManager::Create();
    TScriptEqManager *script = TScriptEqManager::Create();
    ~EqManagerCallTest() override {
        compiled->Release();
        script->Release();
    }
};

TEST_F(EqManagerCallTest, CompiledManagerFillsValueThroughByReferenceStrings) {
    compiled->SetProperty(OLESTR("DevicesFolder"), OLESTR("C:\\Devices"));
    WideString value = OLESTR("before");
    ASSERT_TRUE(CallHostGetAppProperty(compiled, OLESTR("dev1"), OLESTR("DevicesFolder"), value));
    EXPECT_EQ(value, W("C:\\Devices"));
    // The variant references were refused as a type mismatch, the strings were taken.
    EXPECT_EQ(compiled->TypeMismatches(), 1);
    ASSERT_EQ(compiled->Calls().size(), 1u);
    EXPECT_EQ(compiled->Calls()[0].DeviceID, W("dev1"));
    EXPECT_EQ(compiled->Calls()[0].PropName, W("DevicesFolder"));
}

TEST_F(EqManagerCallTest, ScriptManagerIsFoundThroughGetDispIdAndFillsValueThroughAVariantReference) {
    script->SetProperty(OLESTR("DevicesFolder"), W("C:\\Устройства"));
    WideString value;
    ASSERT_TRUE(CallHostGetAppProperty(script, OLESTR("dev1"), OLESTR("DevicesFolder"), value));
    EXPECT_EQ(value, W("C:\\Устройства"));
    ASSERT_EQ(script->Calls().size(), 1u);
    EXPECT_EQ(script->Calls()[0].DeviceID, W("dev1"));
    EXPECT_EQ(script->Calls()[0].PropName, W("DevicesFolder"));
    EXPECT_EQ(script->Calls()[0].ValueType, VT_BYREF | VT_VARIANT);
}

TEST_F(EqManagerCallTest, ScriptValueOfAnotherTypeIsTakenAsText) {
    script->SetNumberProperty(OLESTR("Language"), 42);
    WideString value;
    ASSERT_TRUE(CallHostGetAppProperty(script, OLESTR(""), OLESTR("Language"), value));
    EXPECT_EQ(value, W("42"));
}

TEST_F(EqManagerCallTest, ManagerAnsweringFalseLeavesValueAlone) {
    WideString value = OLESTR("kept");
    EXPECT_FALSE(CallHostGetAppProperty(script, OLESTR("dev1"), OLESTR("Unknown"), value));
    EXPECT_EQ(value, W("kept"));
    EXPECT_FALSE(CallHostGetAppProperty(compiled, OLESTR("dev1"), OLESTR("Unknown"), value));
    EXPECT_EQ(value, W("kept"));
}

// Init and Open with a script manager: the device folder comes from the manager's answer.
TEST(EqManagerDeviceTest, ScriptManagerGivesTheDeviceItsFolder) {
    test_support::DefaultClockGuard clockGuard;
    test_host::TTempFolder devices{"eqm"};
    TScriptEqManager *script = TScriptEqManager::Create();
    script->SetProperty(OLESTR("DevicesFolder"), devices.Wide());
    script->SetProperty(OLESTR("Language"), OLESTR("ru"));
    TTestDevice *dev = CreateAutomationObject<TTestDevice>();
    EXPECT_TRUE(VarToBool(CallPrivate(dev, OLESTR("Init"), Variant::Dispatch(script)).result));
    EXPECT_TRUE(VarToBool(CallPrivate(dev, OLESTR("Open"), Variant::Str(OLESTR("dev1"))).result));
    EXPECT_EQ(dev->Language(), W("ru"));
    EXPECT_EQ(dev->DeviceFolder(), devices.WideWithDelimiter() + W("dev1") + WideString(1, platform::PathDelimiter()));
    dev->Release();
    EXPECT_EQ(script->RefCount(), 1u);
    script->Release();
}

}  // namespace
