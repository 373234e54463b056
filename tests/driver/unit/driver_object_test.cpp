// The driver object as the class factory creates it: the settings registry after TBaseFR's (order,
// types, defaults, the secret passwords), the device information, and the argument limits.
#include <gtest/gtest.h>

#include "automation/variant_convert.h"
#include "driver/uDriver.h"

namespace {

// Each test gets the object from the class factory; the destructor's Release balances that
// creation.
struct DriverObject : ::testing::Test {
    TDriver *d = CreateDriverObject();
    ~DriverObject() override { d->Release(); }
};

// 25 settings: TBaseFR's 13 at indices 0 to 12, then the driver's twelve from index 13 in the
// listed order.
TEST_F(DriverObject, TwelveSettingsFollowTheFiscalOnesInOrderWithTheirDefaults) {
    const auto &settings = d->Settings();
    ASSERT_EQ(settings.size(), 25u);
    struct Expected {
        const OLECHAR *id;
        TDataType type;
        const OLECHAR *value;  // the default as text
        bool secret;
    };
    const Expected expected[] = {
        {OLESTR("ConnectionType"), dtNumber, OLESTR("0"), false},
        {OLESTR("TCPPort"), dtNumber, OLESTR("7778"), false},
        {OLESTR("IPAddress"), dtString, OLESTR("0.0.0.0"), false},
        {OLESTR("OperatorPassword"), dtString, OLESTR("30"), true},
        {OLESTR("ConnectPassword"), dtString, OLESTR("0000"), true},
        {OLESTR("PortNumber"), dtNumber, OLESTR("1"), false},
        {OLESTR("BaudRate"), dtNumber, OLESTR("115200"), false},
        {OLESTR("PaymentTypeNameConformity"), dtString, OLESTR("1=Наличными;2=Платежной картой;3=Безнал"), false},
        {OLESTR("DefTaxCode"), dtNumber, OLESTR("1"), false},
        {OLESTR("IndexName"), dtBoolean, nullptr, false},
        {OLESTR("DisableCut"), dtBoolean, nullptr, false},
        {OLESTR("WriteProtocolLog"), dtBoolean, nullptr, false},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // The driver's settings start right after TBaseFR's last one, so case i sits at index 13 +
        // i.
        const TSettingStruct &s = settings[13 + i];
        EXPECT_EQ(s.ID, expected[i].id) << i;
        EXPECT_EQ(s.ValueType, expected[i].type) << i;
        EXPECT_EQ(s.Secret, expected[i].secret) << i;
        EXPECT_FALSE(s.ReadOnly) << i;
        // A null expected value marks a Boolean setting, whose default is checked as false rather
        // than as text.
        if (expected[i].value)
            EXPECT_EQ(VarToStr(s.Default), expected[i].value) << i;
        else
            EXPECT_FALSE(VarToBool(s.Default)) << i;
    }
    EXPECT_EQ(settings[12].ID, OLESTR("CutString"));  // the last of TBaseFR's
    // Index 20 is 13 + 7, the PaymentTypeNameConformity entry.
    EXPECT_EQ(settings[20].Description,
              WideString(OLESTR("Соответствие наименований видов оплат их номерам. Строка типа "
                                "\"0=Наличные;1=Плат. картой;2=Кредит\"")));
}

TEST_F(DriverObject, DeviceInformationNamesTheRegistrarDriver) {
    const TDeviceInfoStruct &info = d->DeviceInfo();
    EXPECT_EQ(info.TypeName, OLESTR("FiscalPrinter"));
    EXPECT_EQ(info.ModelID, OLESTR("B24CA5ED-C15A-436D-A213-3932056D070B"));
    EXPECT_EQ(info.ModelName, OLESTR("Zenmark: Фискальные регистраторы Kestrel DADIVA"));
    EXPECT_EQ(info.ProcessorName, OLESTR("TavraEq.KestrelONLINE"));
    EXPECT_TRUE(info.IsSettingsDlgExist);
    EXPECT_EQ(info.Description, OLESTR("Драйвер фискальных регистраторов Kestrel DADIVA"));
}

// No registrar object was given. Each call answers kResultNoDevice, Model reports -1, and the
// state report still gets its not-found text.
TEST_F(DriverObject, WithoutARegistrarObjectEveryOperationAnswers1005) {
    EXPECT_EQ(d->Device(), nullptr);
    EXPECT_EQ(d->Model(), -1);
    EXPECT_EQ(d->EnterMode(4), kResultNoDevice);
    bool b = true;
    EXPECT_EQ(d->GetCommonValueBool(24, b), kResultNoDevice);
    std::string text;
    EXPECT_EQ(d->GetHeaderFooter(1, text), kResultNoDevice);
    WideString report;
    EXPECT_EQ(d->GetStateReport(report), kResultNoDevice);
    EXPECT_EQ(report, OLESTR("Устройство не найдено или не проинициализировано"));
}

}  // namespace
