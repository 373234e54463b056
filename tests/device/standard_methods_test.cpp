// The public standard methods: GetSettings (shape, order, types), SetSettings (unknown IDs, case,
// read-only, wrong input), CheckHealth on a disabled and an enabled device, ShowSettingsDlg,
// GetDeviceInfo, Disable from the created state; and the settings window's backup.
#include "automation/result_codes.h"
#include "device/maker_info.h"
#include "device_fixture.h"

namespace {

using StandardMethodsTest = DeviceFixture;

// The 7 x N table inside GetSettings' one-element output.
Variant SettingsTable(const PublicCall &pc) {
    // GetSettings' output is a one-dimensional array holding only index 0, and that element is the
    // settings table.
    ArrayView outer(pc.outData.Array());
    EXPECT_EQ(outer.Dims(), 1u);
    EXPECT_EQ(outer.Lower(1), 0);
    EXPECT_EQ(outer.Upper(1), 0);
    return outer.Get(0);
}

TEST_F(StandardMethodsTest, GetSettingsListsTheBaseSettingsFirstWithTheirTypes) {
    PublicCall pc = Call(OLESTR("GetSettings"));
    ASSERT_TRUE(Succeeded(pc));
    Variant table = SettingsTable(pc);
    // The first dimension holds the seven fields per setting: ID, value, type name, default,
    // read-only, name, description; the second dimension runs over the settings.
    ArrayView t(table.Array());
    ASSERT_EQ(t.Dims(), 2u);
    EXPECT_EQ(t.Lower(1), 0);
    EXPECT_EQ(t.Upper(1), 6);
    ASSERT_EQ(t.Count(2), 5);  // three base settings and the test device's two passwords

    struct Row {
        const char *id, *typeName, *name;
        VARTYPE valueType;
        int value;
        bool readOnly;
    };
    // DefaultTimeOut's value and default are a VT_UI1 byte of 120; the two logging flags start as
    // False; only ConnectPassword is read-only.
    const Row rows[] = {{"DefaultTimeOut", "Number", "Таймаут по умолчанию", VT_UI1, 120, false},
                        {"EventLogEnabled", "Boolean", "Журнал событий", VT_BOOL, 0, false},
                        {"DebugLogEnabled", "Boolean", "Отладочный лог", VT_BOOL, 0, false},
                        {"OperatorPassword", "String", "Пароль оператора", VT_BSTR, 0, false},
                        {"ConnectPassword", "String", "Пароль связи", VT_BSTR, 0, true}};
    for (LONG i = 0; i < 5; ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(VarToStr(t.Get(0, i)), W(rows[i].id));
        EXPECT_EQ(t.Get(1, i).vt(), rows[i].valueType);
        EXPECT_EQ(t.Get(3, i).vt(), rows[i].valueType);
        // For the string rows only the type is checked, since turning a password string into an
        // integer would prove nothing.
        if (rows[i].valueType != VT_BSTR) {
            EXPECT_EQ(VarToInt(t.Get(1, i)), rows[i].value);
        }
        EXPECT_EQ(VarToStr(t.Get(2, i)), W(rows[i].typeName));
        EXPECT_EQ(t.Get(4, i).vt(), VT_BOOL);
        EXPECT_EQ(VarToBool(t.Get(4, i)), rows[i].readOnly);
        EXPECT_EQ(VarToStr(t.Get(5, i)), W(rows[i].name));
    }
    // Descriptions are checked only for the three base settings, not for the test device's two
    // passwords.
    EXPECT_EQ(VarToStr(t.Get(6, 0)),
              W("Таймаут по умолчанию. Используется в случае, если при вызове метода параметр Timeout равен 0"));
    EXPECT_EQ(VarToStr(t.Get(6, 1)), W("Если равно True, ведется журнал критических событий и ошибок"));
    EXPECT_EQ(VarToStr(t.Get(6, 2)), W("Если равно True, ведется отладочный лог"));
}

TEST_F(StandardMethodsTest, DefaultTimeOutStaysAByteUntilTheHostSetsAnotherType) {
    EXPECT_TRUE(Succeeded(Call(OLESTR("SetSettings"), SettingsInData({{W("DefaultTimeOut"), Variant::Int(200)}}))));
    Variant table = SettingsTable(Call(OLESTR("GetSettings")));
    ArrayView t(table.Array());
    // SetSettings stores the host's value as given, so an integer of 200 becomes VT_I4, while
    // column 3, the default, keeps VT_UI1.
    EXPECT_EQ(t.Get(1, 0).vt(), VT_I4);
    EXPECT_EQ(VarToInt(t.Get(1, 0)), 200);
    EXPECT_EQ(t.Get(3, 0).vt(), VT_UI1);  // the default keeps its type
}

TEST_F(StandardMethodsTest, SetSettingsMatchesIdsCaseInsensitivelySkipsUnknownAndChangesReadOnly) {
    Variant in = SettingsInData({{W("NoSuchSetting"), Variant::Int(1)},
                                 {W("debuglogenabled"), Variant::Str(OLESTR("True"))},
                                 {W("ConnectPassword"), Variant::Str(OLESTR("7"))}});
    // An unknown ID is skipped without failing the call; IDs match regardless of case; and the
    // read-only flag does not block the change.
    EXPECT_TRUE(Succeeded(Call(OLESTR("SetSettings"), in)));
    // Stored as given, not converted to the setting's type.
    EXPECT_EQ(dev->GetSettingValue(OLESTR("DebugLogEnabled")).vt(), VT_BSTR);
    // The stored string "True" still reads as true through GetSettingValueBool.
    EXPECT_TRUE(dev->GetSettingValueBool(OLESTR("DebugLogEnabled")));
    EXPECT_EQ(dev->GetSettingValueStr(OLESTR("ConnectPassword")), W("7"));
    EXPECT_EQ(dev->FindSetting(OLESTR("NoSuchSetting")), nullptr);
    EXPECT_EQ(dev->Settings().size(), 5u);
}

TEST_F(StandardMethodsTest, SetSettingsReadsAColumnAtTheLargestIndexOnce) {
    constexpr LONG kLast = 0x7FFFFFFF;
    // Seven fields starting at index 0, and a single column whose lower bound is LONG's maximum,
    // so that column is both the first index and the last.
    SAFEARRAYBOUND bounds[2] = {{7, 0}, {1, kLast}};
    Variant table;
    table.get().vt = VT_ARRAY | VT_VARIANT;
    table.get().parray = SafeArrayCreate(VT_VARIANT, 2, bounds);
    Variant id = Variant::Str(OLESTR("DefaultTimeOut")), value = Variant::Int(45);
    LONG idIndex[2] = {0, kLast}, valueIndex[2] = {1, kLast};
    // Windows' own array functions cannot address that element.
    if (FAILED(SafeArrayPutElement(table.get().parray, idIndex, id.ptr())))
        GTEST_SKIP() << "this system's arrays cannot address an element at the largest index";
    SafeArrayPutElement(table.get().parray, valueIndex, value.ptr());
    // The table is wrapped in a one-element outer array, the same shape GetSettings returns; the
    // setting is applied only if that single column is read exactly once.
    EXPECT_TRUE(Succeeded(Call(OLESTR("SetSettings"), VariantArray::Of({table}).ToVariant())));
    EXPECT_EQ(VarToInt(dev->GetSettingValue(OLESTR("DefaultTimeOut"))), 45);
}

TEST_F(StandardMethodsTest, SetSettingsAcceptsWhatGetSettingsReturned) {
    dev->SetSettingValue(OLESTR("EventLogEnabled"), Variant::Bool(true));
    PublicCall got = Call(OLESTR("GetSettings"));
    // Resetting to defaults means only the round-tripped output can make EventLogEnabled true
    // again.
    dev->SetAllSettingsDefault();
    EXPECT_TRUE(Succeeded(Call(OLESTR("SetSettings"), got.outData)));
    EXPECT_TRUE(dev->GetSettingValueBool(OLESTR("EventLogEnabled")));
}

TEST_F(StandardMethodsTest, SetSettingsWithWrongInput) {
    struct Case {
        const char *what;
        Variant in;
        std::int32_t code;
    };
    // Input that is not an array, or is empty, gives 1004; an array whose element 0 is not a
    // two-dimensional table gives 1001.
    const Case cases[] = {
        {"not an array", Variant::Str(OLESTR("x")), 1004},
        {"empty", Variant(), 1004},
        {"element 0 not two-dimensional", VariantArray::Of({Variant::Int(1)}).ToVariant(), 1001},
        {"element 0 a one-dimensional array",
         VariantArray::Of({VariantArray::Of({Variant::Str(OLESTR("DefaultTimeOut"))}).ToVariant()}).ToVariant(), 1001},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PublicCall pc = Call(OLESTR("SetSettings"), c.in);
        ASSERT_EQ(pc.call.hr, S_OK);
        EXPECT_FALSE(VarToBool(pc.call.result));
        EXPECT_EQ(ArrayGetInt(pc.outData, 0, -1), c.code);
        // On failure the output carries the code at index 0 and a non-empty text at index 1.
        EXPECT_FALSE(ArrayGetStr(pc.outData, 1, OLESTR("")).empty());
    }
    // No failing case reaches the change notification.
    EXPECT_EQ(dev->settingsChanged, 0);
}

TEST_F(StandardMethodsTest, CheckHealthOnADisabledDeviceConnectsAndDisconnectsAgain) {
    InitAndOpen();
    PublicCall pc = Call(OLESTR("CheckHealth"));
    // On a disabled device CheckHealth connects, checks and disconnects again, returning the
    // device to dsInited with no output.
    EXPECT_TRUE(Succeeded(pc));
    EXPECT_EQ(pc.outData.vt(), VT_EMPTY);
    EXPECT_EQ(dev->connects, 1);
    EXPECT_EQ(dev->disconnects, 1);
    EXPECT_EQ(dev->DeviceState(), dsInited);
    WideString d;
    EXPECT_EQ(dev->DoCheckHealth(d), 0);
    EXPECT_EQ(d, W("Нет ошибок"));
}

TEST_F(StandardMethodsTest, CheckHealthWhoseConnectionFailsStillDisconnects) {
    InitAndOpen();
    dev->connectCode = 1007;
    dev->connectDescription = W("нет ответа от ККТ");
    PublicCall pc = Call(OLESTR("CheckHealth"));
    // The connection's own description is ignored here; contrast Enable, which reports a
    // connection's description once one is set.
    EXPECT_FALSE(VarToBool(pc.call.result));
    EXPECT_EQ(ArrayGetInt(pc.outData, 0, -1), 1007);
    // The description is the driver's text of the code, not the connection's own words.
    EXPECT_EQ(ArrayGetStr(pc.outData, 1, OLESTR("")), W("Устройство не отвечает"));
    // The disconnect still runs after a failed connect, so the device ends in dsInited.
    EXPECT_EQ(dev->disconnects, 1);
    EXPECT_EQ(dev->DeviceState(), dsInited);
}

TEST_F(StandardMethodsTest, CheckHealthOnAnEnabledDeviceDoesNotConnectAgain) {
    InitAndOpen();
    ASSERT_TRUE(Succeeded(Call(OLESTR("Enable"))));
    EXPECT_TRUE(Succeeded(Call(OLESTR("CheckHealth"))));
    EXPECT_EQ(dev->connects, 1);
    EXPECT_EQ(dev->disconnects, 0);
    EXPECT_EQ(dev->DeviceState(), dsEnabled);
}

TEST_F(StandardMethodsTest, EnableFailureKeepsTheStateAndGivesTheDriversText) {
    InitAndOpen();
    dev->connectCode = 1011;
    PublicCall pc = Call(OLESTR("Enable"));
    EXPECT_FALSE(VarToBool(pc.call.result));
    EXPECT_EQ(ArrayGetInt(pc.outData, 0, -1), 1011);
    // With no description from the connection, Enable reports the driver's text for 1011; once one
    // is set, the connection's words win.
    EXPECT_EQ(ArrayGetStr(pc.outData, 1, OLESTR("")), W("Порт недоступен"));
    EXPECT_EQ(dev->DeviceState(), dsInited);
    dev->connectDescription = W("COM7 занят");
    pc = Call(OLESTR("Enable"));
    EXPECT_EQ(ArrayGetStr(pc.outData, 1, OLESTR("")), W("COM7 занят"));
}

TEST_F(StandardMethodsTest, SecondEnableConnectsAgain) {
    // Enable called directly, even without Init, connects on each call, so two calls count two
    // connects.
    EXPECT_EQ(dev->Enable(), 0);
    EXPECT_EQ(dev->Enable(), 0);
    EXPECT_EQ(dev->connects, 2);
}

TEST_F(StandardMethodsTest, DisableFromCreatedMovesToInitedUnlessTheDisconnectFails) {
    ASSERT_EQ(dev->DeviceState(), dsCreated);
    // A failing disconnect returns 1014 and keeps dsCreated; only a successful Disable moves the
    // device to dsInited.
    dev->disconnectCode = 1014;
    PublicCall failed = Call(OLESTR("Disable"));
    EXPECT_FALSE(VarToBool(failed.call.result));
    EXPECT_EQ(ArrayGetInt(failed.outData, 0, -1), 1014);
    EXPECT_EQ(dev->DeviceState(), dsCreated);
    dev->disconnectCode = 0;
    EXPECT_TRUE(Succeeded(Call(OLESTR("Disable"))));
    EXPECT_EQ(dev->DeviceState(), dsInited);
}

TEST_F(StandardMethodsTest, ShowSettingsDlgCodes) {
    struct Case {
        bool hasDialog, confirmed;
        std::int32_t code;
    };
    // No dialog gives 1003, a confirmed dialog gives 0, and a cancelled one gives 201; each
    // failure text is GetResultText of its code.
    for (const Case &c : {Case{false, true, 1003}, Case{true, true, 0}, Case{true, false, 201}}) {
        dev->SetHasDialog(c.hasDialog);
        dev->dialogResult = c.confirmed;
        PublicCall pc = Call(OLESTR("ShowSettingsDlg"));
        EXPECT_EQ(VarToBool(pc.call.result), c.code == 0);
        if (c.code != 0) {
            EXPECT_EQ(ArrayGetInt(pc.outData, 0, -1), c.code);
            EXPECT_EQ(ArrayGetStr(pc.outData, 1, OLESTR("")), GetResultText(c.code));
        }
    }
}

TEST_F(StandardMethodsTest, GetDeviceInfoGivesExactly15ValuesWithTheMakersData) {
    PublicCall pc = Call(OLESTR("GetDeviceInfo"));
    ASSERT_TRUE(Succeeded(pc));
    ArrayView v(pc.outData.Array());
    ASSERT_EQ(v.Dims(), 1u);
    EXPECT_EQ(v.Lower(1), 0);
    EXPECT_EQ(v.Count(1), 15);
    auto version = platform::FileVersion({});
    const VARTYPE types[15] = {VT_BSTR, VT_BSTR, VT_BSTR, VT_I4,   VT_I4,   VT_I4,   VT_BSTR, VT_I4,
                               VT_BOOL, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR};
    for (LONG i = 0; i < 15; ++i) EXPECT_EQ(v.Get(i).vt(), types[i]) << i;
    EXPECT_EQ(VarToStr(v.Get(0)), W("Unknown"));
    // Indexes 3, 4 and 5 take version parts 0, 1 and 3; part 2 is not used.
    EXPECT_EQ(VarToInt(v.Get(3)), version[0]);
    EXPECT_EQ(VarToInt(v.Get(4)), version[1]);
    EXPECT_EQ(VarToInt(v.Get(5)), version[3]);
    EXPECT_EQ(VarToInt(v.Get(7)), 1);
    EXPECT_FALSE(VarToBool(v.Get(8)));
    EXPECT_EQ(VarToStr(v.Get(10)), WideString(maker::kDeveloperName));
    EXPECT_EQ(VarToStr(v.Get(11)), WideString(maker::kEmail));
    EXPECT_EQ(VarToStr(v.Get(12)), WideString(maker::kWww));
    EXPECT_EQ(VarToStr(v.Get(13)), WideString(maker::kPhones));
    EXPECT_EQ(VarToStr(v.Get(14)), WideString(maker::kAddress));
}

TEST_F(StandardMethodsTest, RestoreBringsBackOnlyBackedUpSettingsThatExist) {
    dev->SetSettingValue(OLESTR("DebugLogEnabled"), Variant::Bool(true));
    // Backing up by name also records the unknown "A", with an empty value; Restore then writes
    // back only names that exist and clears the buffer.
    dev->StoreSettings({W("A"), W("DebugLogEnabled")});
    ASSERT_EQ(dev->BufSettings().size(), 2u);
    EXPECT_EQ(dev->BufSettings()[0].Value.vt(), VT_EMPTY);
    dev->SetSettingValue(OLESTR("DebugLogEnabled"), Variant::Bool(false));
    dev->SetSettingValue(OLESTR("EventLogEnabled"), Variant::Bool(true));
    dev->RestoreSettings();
    EXPECT_TRUE(dev->GetSettingValueBool(OLESTR("DebugLogEnabled")));
    EXPECT_TRUE(dev->GetSettingValueBool(OLESTR("EventLogEnabled")));  // not backed up
    EXPECT_EQ(dev->FindSetting(OLESTR("A")), nullptr);
    EXPECT_TRUE(dev->BufSettings().empty());

    // StoreSettings with no names backs up every setting.
    dev->StoreSettings();
    ASSERT_EQ(dev->BufSettings().size(), dev->Settings().size());
    dev->SetAllSettingsDefault();
    dev->RestoreSettings();
    EXPECT_TRUE(dev->GetSettingValueBool(OLESTR("EventLogEnabled")));
    EXPECT_EQ(dev->GetAddActionsCount(), 0u);
    EXPECT_EQ(dev->GetAddAction(0), nullptr);
    EXPECT_EQ(dev->GetSetting(1)->ID, W("EventLogEnabled"));
    // GetSetting reads by position, so index 1 is EventLogEnabled, and an out-of-range index gives
    // nullptr rather than throwing.
    EXPECT_EQ(dev->GetSetting(99), nullptr);
}

}  // namespace
