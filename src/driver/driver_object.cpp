// TDriver's creation: the limits of the argument checks, the driver's twelve settings after those
// of TBaseFR (the two passwords marked secret), the device information, and the model property.
#include "automation/result_codes.h"
#include "driver/uDriver.h"
#include "registrar/default_passwords.h"

// Builds the TDriver automation object and fills in what it takes over from TBaseFR. Each override
// calls its base version first and then writes its own values, so any field both of them set ends
// with the driver's value. The device object in FDevice is the state these methods share.
// MakeDevice chooses its class by connection type, GetModel reads it and answers -1 while none
// exists, and FreeDevice drops it, which the destructor does before the base classes go.
TDriver::TDriver() = default;

// The registrar object is freed before the base classes go; the last Release has already disabled
// the device.
TDriver::~TDriver() { FreeDevice(); }

TDriver *CreateDriverObject() { return CreateAutomationObject<TDriver>(); }

void TDriver::InitDefaults() {
    // Base defaults come first, so the assignments below overwrite any base value of the same
    // fields.
    TBaseFR::InitDefaults();
    FMinDept = 0;
    FMaxDept = 16;
    FMinTax = -1;
    FMaxTax = 6;
    FMinPaymentType = 0;
    FMaxPaymentType = 9;
    // The serial number starts empty, with nothing kept from an earlier device.
    FECRSerialNum.clear();
}

void TDriver::RegisterSettings() {
    TBaseFR::RegisterSettings();
    // Widens each byte to one OLECHAR with no code-page conversion, so only 7-bit text comes
    // through unchanged: "ab" becomes the two characters 'a' and 'b'. The default passwords are
    // turned into setting values this way.
    const auto text = [](const char *ascii) {
        WideString w;
        for (const char *c = ascii; *c; ++c) w.push_back(static_cast<OLECHAR>(*c));
        return Variant::Str(w);
    };
    // MakeDevice reads 0 here as the COM device and any other number as the socket device.
    AddSetting(OLESTR("ConnectionType"), dtNumber, Variant::Int(0), false, OLESTR("Тип подключения к ФР"),
               OLESTR("Тип подключения к ФР (0 - локально, 1 - по сети)"));
    AddSetting(OLESTR("TCPPort"), dtNumber, Variant::Int(7778), false, OLESTR("Порт TCP"), OLESTR("Порт TCP"));
    AddSetting(OLESTR("IPAddress"), dtString, Variant::Str(OLESTR("0.0.0.0")), false, OLESTR("IP адрес"),
               OLESTR("IP адрес"));
    AddSetting(OLESTR("OperatorPassword"), dtString, text(registrar::kDefaultOperatorPassword), false,
               OLESTR("Пароль оператора"), OLESTR("Пароль оператора ФР"));
    AddSetting(OLESTR("ConnectPassword"), dtString, text(registrar::kDefaultConnectPassword), false,
               OLESTR("Пароль связи"), OLESTR("Пароль для связи с ФР"));
    AddSetting(OLESTR("PortNumber"), dtNumber, Variant::Int(1), false, OLESTR("Порт"), OLESTR("Номер COM-порта"));
    AddSetting(OLESTR("BaudRate"), dtNumber, Variant::Int(115200), false, OLESTR("Скорость"),
               OLESTR("Скорость обмена"));
    AddSetting(OLESTR("PaymentTypeNameConformity"), dtString,
               Variant::Str(OLESTR("1=Наличными;2=Платежной картой;3=Безнал")), false,
               OLESTR("Соответствие наименований видов оплат"),
               OLESTR("Соответствие наименований видов оплат их номерам. Строка типа "
                      "\"0=Наличные;1=Плат. картой;2=Кредит\""));
    AddSetting(OLESTR("DefTaxCode"), dtNumber, Variant::Int(1), false, OLESTR("Код налога по умолчанию"),
               OLESTR("Данное значение используется в случае, если ставка налога не задана или равно 0"));
    AddSetting(OLESTR("IndexName"), dtBoolean, Variant::Bool(false), false,
               OLESTR("Отображать индекс товарной позиции"), OLESTR("Отображать индекс товарной позиции"));
    AddSetting(OLESTR("DisableCut"), dtBoolean, Variant::Bool(false), false, OLESTR("Отключить отрезку"),
               OLESTR("Отключить отрезку"));
    AddSetting(OLESTR("WriteProtocolLog"), dtBoolean, Variant::Bool(false), false,
               OLESTR("Лог протокола нижнего уровня"), OLESTR("Вести лог протокола нижнего уровня"));
    // Both marks are applied by name, after both settings have been added.
    SetSettingSecret(OLESTR("OperatorPassword"), true);
    SetSettingSecret(OLESTR("ConnectPassword"), true);
}

void TDriver::OnSetDeviceInfo() {
    TBaseFR::OnSetDeviceInfo();
    // These fields overwrite what the base OnSetDeviceInfo just filled in.
    FDeviceInfo.ModelID = OLESTR("B24CA5ED-C15A-436D-A213-3932056D070B");
    FDeviceInfo.ModelName = OLESTR("Zenmark: Фискальные регистраторы Kestrel DADIVA");
    FDeviceInfo.ProcessorName = OLESTR("TavraEq.KestrelONLINE");
    FDeviceInfo.IsSettingsDlgExist = true;
    FDeviceInfo.Description = OLESTR("Драйвер фискальных регистраторов Kestrel DADIVA");
}

std::int32_t TDriver::GetModel() const { return FDevice ? FDevice->GetModel() : -1; }

void TDriver::FreeDevice() { FDevice.reset(); }

// A set FDeviceMaker takes the place of the built-in choice for every connection type. Otherwise 0
// gives the COM device and any other value, 1 or something out of range such as 5, gives the
// socket device.
std::unique_ptr<TDevice> TDriver::MakeDevice(std::int32_t ConnectionType) const {
    if (FDeviceMaker) return FDeviceMaker(ConnectionType);
    if (ConnectionType == 0) return std::make_unique<TComDevice>();
    return std::make_unique<TSocketDevice>();
}
