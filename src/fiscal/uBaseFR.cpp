// TBaseFR: the defaults, the table of the 21 fiscal methods and their registration after the
// standard methods, the ten fiscal common settings after the base settings, the device type, and
// the device test that prints the maker, the model and the version.
#include "fiscal/uBaseFR.h"

#include "automation/result_codes.h"

namespace {

using TFiscalHandler = std::int32_t (TBaseFR::*)(Variant &, Variant &, WideString &);

// One row of the fiscal method table: the host name and the member handler that unpacks that
// method's InData.
struct TFiscalMethodEntry {
    const OLECHAR *name;
    TFiscalHandler handler;
};

}  // namespace

// The base defaults come first, then the fiscal ones. The -1 bounds leave the department, tax and
// payment-type checks off until a driver sets both bounds of a range to 0 or more.
void TBaseFR::InitDefaults() {
    TBaseDevice::InitDefaults();
    // The same value as the MaxReceiptRowLength default below.
    FLineLen = 48;
    FMinDept = FMaxDept = -1;
    FMinTax = FMaxTax = -1;
    FMinPaymentType = FMaxPaymentType = -1;

    // In this order the methods take DISPIDs 10 to 30, after the ten standard methods.
    const TFiscalMethodEntry methods[] = {
        {OLESTR("OpenDay"), &TBaseFR::OpenDayCall},
        {OLESTR("PrintReceipt"), &TBaseFR::PrintReceiptCall},
        {OLESTR("Encash"), &TBaseFR::EncashCall},
        {OLESTR("PrintXReport"), &TBaseFR::PrintXReportCall},
        {OLESTR("PrintExtReport"), &TBaseFR::PrintExtReportCall},
        {OLESTR("PrintZReport"), &TBaseFR::PrintZReportCall},
        {OLESTR("PrintTemplateDocument"), &TBaseFR::PrintTemplateDocumentCall},
        {OLESTR("GetCountersInfo"), &TBaseFR::GetCountersInfoCall},
        {OLESTR("GetLastDocInfo"), &TBaseFR::GetLastDocInfoCall},
        {OLESTR("OpenDrawer"), &TBaseFR::OpenDrawerCall},
        {OLESTR("GetFPStateInfo"), &TBaseFR::GetFPStateInfoCall},
        {OLESTR("GetDateTime"), &TBaseFR::GetDateTimeCall},
        {OLESTR("SetDateTime"), &TBaseFR::SetDateTimeCall},
        {OLESTR("PrintText"), &TBaseFR::PrintTextCall},
        {OLESTR("UploadTemplate"), &TBaseFR::UploadTemplateCall},
        {OLESTR("DownloadTemplate"), &TBaseFR::DownloadTemplateCall},
        {OLESTR("PrintEGAISSubReport"), &TBaseFR::PrintEGAISSubReportCall},
        {OLESTR("PrintSettlementsCurrentStatus"), &TBaseFR::PrintSettlementsCurrentStatusCall},
        {OLESTR("CheckUnsentDocuments"), &TBaseFR::CheckUnsentDocumentsCall},
        {OLESTR("PrintDocumentCopy"), &TBaseFR::PrintDocumentCopyCall},
        {OLESTR("PrintCorrectionReceipt"), &TBaseFR::PrintCorrectionReceiptCall},
    };
    // Cleared first so a second InitDefaults rebuilds the list instead of doubling it.
    FFrMethods.clear();
    for (const TFiscalMethodEntry &m : methods) {
        TFiscalHandler handler = m.handler;
        // Each lambda copies its entry's handler, captures this and drops the integer argument, so
        // an entry must not be called after the object is gone.
        FFrMethods.push_back({m.name, [this, handler](Variant &in, Variant &out, std::int32_t, WideString &d) {
                                  return (this->*handler)(in, out, d);
                              }});
    }
}

// Relies on InitDefaults having filled FFrMethods. If it has not run, only the standard methods
// are registered.
void TBaseFR::RegisterMethods() {
    TBaseDevice::RegisterMethods();
    for (const TSpecificMethod &m : FFrMethods) RegisterSpecificMethod(m.Name, m.Method);
}

// The base settings come first, then the ten fiscal ones. The numeric defaults are one-byte
// variants, for example 48 for MaxReceiptRowLength.
void TBaseFR::RegisterSettings() {
    TBaseDevice::RegisterSettings();
    const Variant noText = Variant::Str(OLESTR(""));
    AddSetting(OLESTR("MaxReceiptRowLength"), dtNumber, Variant::Byte(48), false, OLESTR("Длина строки чека"),
               OLESTR("Максимальное количество символов, помещающихся в строке чековой ленты"));
    AddSetting(OLESTR("MaxSlipRowLength"), dtNumber, Variant::Byte(100), false,
               OLESTR("Длина строки подкладного документа"),
               OLESTR("Максимальное количество символов, помещающихся в строке подкладного документа"));
    AddSetting(OLESTR("SlipRows"), dtNumber, Variant::Byte(0), false, OLESTR("Строк в странице подкладного документа"),
               OLESTR("Максимальное количество строк, страницы подкладного документа"));
    AddSetting(OLESTR("HeaderText"), dtString, noText, false, OLESTR("Заголовок документа"),
               OLESTR("Текст заголовка (шапки) документа"));
    AddSetting(OLESTR("FooterText"), dtString, noText, false, OLESTR("Подвал документа"),
               OLESTR("Текст подвала документа"));
    AddSetting(OLESTR("FullCutCode"), dtNumber, Variant::Byte(21), false, OLESTR("Код символа отреза"),
               OLESTR("Код символа полного отреза бумаги в кодировке ASCII"));
    AddSetting(OLESTR("PartialCutCode"), dtNumber, Variant::Byte(22), false, OLESTR("Код символа частичного отреза"),
               OLESTR("Код символа частичного отреза бумаги в кодировке ASCII"));
    AddSetting(OLESTR("INN"), dtString, noText, false, OLESTR("ИНН"), OLESTR("ИНН организации"));
    AddSetting(OLESTR("KPP"), dtString, noText, false, OLESTR("КПП"), OLESTR("КПП организации"));
    AddSetting(OLESTR("CutString"), dtString, noText, false, OLESTR("Маркер отреза"),
               OLESTR("Маркер отреза бумаги. Для оборудования Tavra:Совместимо, должен содержать строку \"[cut]\". "
                      "Имеет приоритет перед кодом символа отреза (устаревшая настройка)"));
}

// Takes the base device info and replaces only TypeName.
void TBaseFR::OnSetDeviceInfo() {
    TBaseDevice::OnSetDeviceInfo();
    FDeviceInfo.TypeName = OLESTR("FiscalPrinter");
}

// Cleared first so the check after PrintText can tell whether the operation wrote a description of
// its own.
bool TBaseFR::DeviceTest(WideString &ResultDescription) {
    ResultDescription.clear();
    const WideString text = FDeviceInfo.DeveloperName + OLESTR("\r\n") + FDeviceInfo.ModelName + OLESTR("\r\n") +
                            VersionText(FDeviceInfo);
    std::int32_t code = PrintText(text, false, 0, ResultDescription);
    // When the operation left no description, the standard text of its code is used, for example
    // the text of 1003 when PrintText is not overridden.
    if (ResultDescription.empty()) ResultDescription = GetResultText(code);
    // Success only when PrintText returned kResultOk.
    return code == kResultOk;
}
