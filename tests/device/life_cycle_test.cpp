// The device's life with the host, driven through IDispatch: Init, Open, SetSettings, Enable,
// CheckHealth, Disable, Close; the standard method table; Init and Open with wrong arguments;
// host properties from an equipment manager that answers False; destruction.
#include "device_fixture.h"

namespace {

using LifeCycleTest = DeviceFixture;

TEST_F(LifeCycleTest, StandardMethodsHoldDispids0To9InOrderWithTheirKinds) {
    struct Row {
        const OLECHAR *name;
        bool isPublic;
    };
    const Row expected[] = {{OLESTR("Init"), false},          {OLESTR("Open"), false},
                            {OLESTR("Close"), false},         {OLESTR("ShowSettingsDlg"), true},
                            {OLESTR("GetDeviceInfo"), true},  {OLESTR("Enable"), true},
                            {OLESTR("Disable"), true},        {OLESTR("GetSettings"), true},
                            {OLESTR("SetSettings"), true},    {OLESTR("CheckHealth"), true}};
    // The size check is an ASSERT so that a shorter table stops the test before the loop below
    // indexes past its end; the loop then walks all ten fixed entries.
    ASSERT_EQ(dev->Methods().size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dev->Methods()[i].Name, WideString(expected[i].name));
        EXPECT_EQ(dev->Methods()[i].IsPublic, expected[i].isPublic);
        EXPECT_FALSE(dev->Methods()[i].IsSpecific);
        // GetIDsOfNames takes non-const name pointers, so each expected name is copied into a
        // mutable WideString whose buffer is passed; n must stay alive until the call returns.
        WideString n(expected[i].name);
        LPOLESTR names[1] = {n.data()};
        // The id starts at -1 (DISPID_UNKNOWN), so a call that reports S_OK without writing the id
        // still fails the comparison with i.
        DISPID id = -1;
        EXPECT_EQ(dev->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        EXPECT_EQ(id, static_cast<DISPID>(i));
    }
    // Reading the method table and resolving names do not move a fresh device out of dsCreated.
    EXPECT_EQ(dev->DeviceState(), dsCreated);
}

TEST_F(LifeCycleTest, WholeLifeCycleAsTheHostDrivesIt) {
    PrivateCall init = CallPrivate(dev, OLESTR("Init"), Variant::Dispatch(eqm));
    ASSERT_EQ(init.hr, S_OK);
    EXPECT_TRUE(VarToBool(init.result));
    // Even on success the host's by-reference second argument is filled, here with the no-error
    // text, so the host always finds a description there.
    EXPECT_EQ(VarToStr(init.description), W("Нет ошибок"));
    EXPECT_EQ(dev->DeviceState(), dsInited);
    // A delimiter is appended to the manager's answer: "models" becomes "models" followed by one
    // path delimiter.
    EXPECT_EQ(dev->ModelsFolder(), W("models") + WideString(1, platform::PathDelimiter()));
    EXPECT_EQ(dev->Language(), W("ru"));

    PrivateCall open = CallPrivate(dev, OLESTR("Open"), Variant::Str(OLESTR("dev1")));
    ASSERT_EQ(open.hr, S_OK);
    EXPECT_TRUE(VarToBool(open.result));
    EXPECT_EQ(VarToStr(open.description), W("Нет ошибок"));
    EXPECT_EQ(dev->DeviceID(), W("dev1"));
    // The folder is built as devices folder with delimiter, then the ID, then a closing delimiter,
    // e.g. "<temp>/dev1/" when the delimiter is a slash.
    EXPECT_EQ(dev->DeviceFolder(), devices.WideWithDelimiter() + W("dev1") + WideString(1, platform::PathDelimiter()));
    EXPECT_EQ(dev->DeviceState(), dsInited);

    // Every host query went through GetAppProperty with by-reference BSTRs and the device ID.
    ASSERT_EQ(eqm->Calls().size(), 3u);
    EXPECT_EQ(eqm->BadCalls(), 0);
    EXPECT_EQ(eqm->Calls()[0].PropName, W("ModelsFolder"));
    // ModelsFolder is asked with an empty device ID, because Init runs before any ID is known;
    // only DevicesFolder, asked during Open, carries "dev1".
    EXPECT_EQ(eqm->Calls()[0].DeviceID, W(""));
    EXPECT_EQ(eqm->Calls()[1].PropName, W("Language"));
    EXPECT_EQ(eqm->Calls()[2].PropName, W("DevicesFolder"));
    EXPECT_EQ(eqm->Calls()[2].DeviceID, W("dev1"));

    // One SetSettings call carrying one setting yields exactly one change notification, which
    // settingsChanged counts.
    EXPECT_TRUE(Succeeded(Call(OLESTR("SetSettings"), SettingsInData({{W("DefaultTimeOut"), Variant::Int(30)}}))));
    EXPECT_EQ(VarToInt(dev->GetSettingValue(OLESTR("DefaultTimeOut"))), 30);
    EXPECT_EQ(dev->settingsChanged, 1);

    PublicCall enable = Call(OLESTR("Enable"));
    EXPECT_TRUE(Succeeded(enable));
    // A successful Enable leaves the output argument empty rather than filling it with a code and
    // a text.
    EXPECT_EQ(enable.outData.vt(), VT_EMPTY);
    EXPECT_EQ(dev->DeviceState(), dsEnabled);
    EXPECT_EQ(dev->connects, 1);

    EXPECT_TRUE(Succeeded(Call(OLESTR("CheckHealth"))));
    // CheckHealth on an enabled device uses the existing connection, so the connect count stays at
    // the one from Enable.
    EXPECT_EQ(dev->connects, 1);

    EXPECT_TRUE(Succeeded(Call(OLESTR("Disable"))));
    EXPECT_EQ(dev->DeviceState(), dsInited);
    EXPECT_EQ(dev->disconnects, 1);

    // The count is taken just before Close so the later check proves Close releases exactly one
    // reference, the one Init took on the manager.
    const ULONG refsBeforeClose = eqm->RefCount();
    // Close takes no arguments, so an empty HostArgs is passed directly instead of going through
    // CallPrivate, which always adds two.
    HostArgs none;
    HostCallResult close = CallByName(dev, OLESTR("Close"), none);
    EXPECT_EQ(close.hr, S_OK);
    EXPECT_TRUE(VarToBool(close.result));
    EXPECT_EQ(dev->DeviceID(), W(""));
    EXPECT_EQ(dev->EqManager().vt(), VT_EMPTY);
    EXPECT_EQ(eqm->RefCount(), refsBeforeClose - 1);
    EXPECT_EQ(dev->disconnects, 1);  // Close does not disconnect
    // The journal records the order across the whole life: Enable's connect, Disable's disconnect,
    // then Close's two hooks; CheckHealth adds nothing while enabled.
    EXPECT_EQ(dev->journal->steps, (std::vector<std::string>{"connect", "disconnect", "beforeClose", "afterClose"}));
}

TEST_F(LifeCycleTest, InitWithoutAnObjectFailsWith1004AndDropsTheEarlierHost) {
    ASSERT_TRUE(VarToBool(CallPrivate(dev, OLESTR("Init"), Variant::Dispatch(eqm)).result));
    dev->Disable();  // back to a known state: dsInited
    const ULONG refs = eqm->RefCount();
    // Three arguments that are not objects (a string, an integer and an empty variant) must all
    // fail the same way, with S_OK, result False and the input-parameters text.
    for (const Variant &arg : {Variant::Str(OLESTR("EqManager")), Variant::Int(1), Variant()}) {
        PrivateCall init = CallPrivate(dev, OLESTR("Init"), arg);
        ASSERT_EQ(init.hr, S_OK);
        EXPECT_FALSE(VarToBool(init.result));
        EXPECT_EQ(VarToStr(init.description), W("Ошибка входных параметров команды"));
    }
    EXPECT_EQ(dev->EqManager().vt(), VT_EMPTY);
    // Across three failing calls the count drops by exactly one: the first failure releases the
    // manager held since Init, and the later failures have nothing left to release.
    EXPECT_EQ(eqm->RefCount(), refs - 1);
    EXPECT_EQ(dev->DeviceState(), dsInited);
}

// A failed Init on a fresh device keeps it in dsCreated; it does not advance to dsInited.
TEST_F(LifeCycleTest, InitWithAStringLeavesAFreshDeviceInCreatedState) {
    PrivateCall init = CallPrivate(dev, OLESTR("Init"), Variant::Str(OLESTR("x")));
    EXPECT_FALSE(VarToBool(init.result));
    EXPECT_EQ(VarToStr(init.description), W("Ошибка входных параметров команды"));
    EXPECT_EQ(dev->DeviceState(), dsCreated);
}

TEST_F(LifeCycleTest, OpenWithoutAStringFailsWith1004) {
    ASSERT_TRUE(VarToBool(CallPrivate(dev, OLESTR("Init"), Variant::Dispatch(eqm)).result));
    ASSERT_TRUE(VarToBool(CallPrivate(dev, OLESTR("Open"), Variant::Str(OLESTR("dev1"))).result));
    PrivateCall open = CallPrivate(dev, OLESTR("Open"), Variant::Int(5));
    EXPECT_EQ(open.hr, S_OK);
    EXPECT_FALSE(VarToBool(open.result));
    EXPECT_EQ(VarToStr(open.description), W("Ошибка входных параметров команды"));
    // A rejected Open also clears the ID that the earlier successful Open had set.
    EXPECT_EQ(dev->DeviceID(), W(""));
}

// Without a manager Open does not return False: the call ends in DISP_E_EXCEPTION with a text, and
// the direct C++ query throws instead.
TEST_F(LifeCycleTest, OpenBeforeInitIsAnExceptionNamingTheMissingManager) {
    PrivateCall open = CallPrivate(dev, OLESTR("Open"), Variant::Str(OLESTR("dev1")));
    EXPECT_EQ(open.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(open.exception, W("Менеджер оборудования недоступен"));
    EXPECT_THROW(dev->GetAppProperty(OLESTR("Language")), std::exception);
}

TEST_F(LifeCycleTest, HostAnsweringFalseGivesEmptyProperties) {
    // This manager answers False to every query, yet Init and Open still succeed; each property
    // simply stays empty.
    TTestEqManager *silent = TTestEqManager::Create(false);
    silent->SetProperty(OLESTR("Language"), OLESTR("ru"));
    silent->SetProperty(OLESTR("DevicesFolder"), devices.Wide());
    EXPECT_TRUE(VarToBool(CallPrivate(dev, OLESTR("Init"), Variant::Dispatch(silent)).result));
    EXPECT_TRUE(VarToBool(CallPrivate(dev, OLESTR("Open"), Variant::Str(OLESTR("dev1"))).result));
    EXPECT_EQ(dev->Language(), W(""));
    // The delimiter is appended even to an empty answer, so ModelsFolder is a lone delimiter,
    // while DeviceFolder stays fully empty.
    EXPECT_EQ(dev->ModelsFolder(), WideString(1, platform::PathDelimiter()));
    EXPECT_EQ(dev->DeviceFolder(), W(""));
    EXPECT_EQ(silent->Calls().size(), 3u);
    HostArgs none;
    // Close drops the device's reference to silent before the test releases its own.
    CallByName(dev, OLESTR("Close"), none);
    silent->Release();
}

TEST_F(LifeCycleTest, DeviceFolderIsEmptyForAnEmptyDeviceId) {
    ASSERT_TRUE(VarToBool(CallPrivate(dev, OLESTR("Init"), Variant::Dispatch(eqm)).result));
    // An empty ID is accepted, but it produces an empty folder instead of the devices folder plus
    // a delimiter.
    EXPECT_TRUE(VarToBool(CallPrivate(dev, OLESTR("Open"), Variant::Str(OLESTR(""))).result));
    EXPECT_EQ(dev->DeviceFolder(), W(""));
}

TEST_F(LifeCycleTest, ReleaseDisablesAndFinalizesThroughTheSubclassThenFreesTheHost) {
    InitAndOpen();
    ASSERT_TRUE(Succeeded(Call(OLESTR("Enable"))));
    auto journal = dev->journal;
    const ULONG refs = eqm->RefCount();
    dev->AddRef();
    // A release that is not the last one returns the remaining count and runs no teardown.
    EXPECT_EQ(dev->Release(), 1u);
    EXPECT_EQ(journal->steps, (std::vector<std::string>{"connect"}));  // not the last reference
    EXPECT_EQ(dev->Release(), 0u);
    // Clearing dev keeps the fixture's destructor from releasing the freed object a second time.
    dev = nullptr;
    EXPECT_EQ(journal->steps, (std::vector<std::string>{"connect", "disconnect", "finalize"}));
    EXPECT_EQ(eqm->RefCount(), refs - 1);
}

// SetEnabled connects or disconnects only when the value changes, so each repeated call adds
// nothing; Enable itself, by contrast, connects on every call.
TEST_F(LifeCycleTest, EnabledPropertyConnectsAndDisconnectsOnlyOnChange) {
    dev->SetEnabled(true);
    dev->SetEnabled(true);
    EXPECT_EQ(dev->connects, 1);
    EXPECT_TRUE(dev->Enabled());
    dev->SetEnabled(false);
    dev->SetEnabled(false);
    EXPECT_EQ(dev->disconnects, 1);
    EXPECT_FALSE(dev->Enabled());
}

}  // namespace
