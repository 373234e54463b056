// Setting values from text, device type names, data type names, version and contact texts.
#include "automation/value_texts.h"

#include <cstdio>

#include "automation/device_info.h"
#include "automation/variant_convert.h"

namespace {

// Pairs a device type key with its display name; both point at string literals, so the table owns
// no memory.
struct KeyName {
    const OLECHAR *key;
    const OLECHAR *name;
};

// DeviceTypeDisplayName scans this table from the top and compares exactly, so a key missing here
// is shown to the user as typed.
const KeyName kDeviceTypes[] = {
    {OLESTR("Unknown"), OLESTR("Неизвестный тип")},
    {OLESTR("Template"), OLESTR("Шаблон")},
    {OLESTR("Scanner"), OLESTR("Сканер штрихкодов")},
    {OLESTR("FiscalPrinter"), OLESTR("Фискальный регистратор")},
    {OLESTR("EcrOnline"), OLESTR("ККТ с функцией передачи в ОФД")},
    {OLESTR("AcquiringTerminal"), OLESTR("Эквайринг-терминал")},
    {OLESTR("DataCollectionTerminal"), OLESTR("Терминал сбора данных")},
    {OLESTR("LineDisplay"), OLESTR("Дисплей покупателя")},
    {OLESTR("CardReader"), OLESTR("Считыватель карт")},
    {OLESTR("Scale"), OLESTR("Электронные весы")},
    {OLESTR("ServicePrinter"), OLESTR("Сервисный принтер")},
    {OLESTR("AccessController"), OLESTR("Контроллер доступа")},
    {OLESTR("LabelPrinter"), OLESTR("Принтер этикеток")},
    {OLESTR("BiometricReader"), OLESTR("Биометрический считыватель")},
    {OLESTR("ElectronicLocks"), OLESTR("Электронные замки")},
    {OLESTR("SMSCommunicator"), OLESTR("СМС-коммуникатор")},
    {OLESTR("EventLogger"), OLESTR("Регистратор событий")},
    {OLESTR("TimePhasedServicesController"), OLESTR("Контроллер временных услуг")},
    {OLESTR("CustomerFeedbackTerminal"), OLESTR("Терминал опроса клиентов")},
    {OLESTR("BillValidator"), OLESTR("Купюроприемник")},
    {OLESTR("CoffeeMachine"), OLESTR("Кофемашина")},
    {OLESTR("ServiceTerminal"), OLESTR("Терминал услуг")},
    {OLESTR("BloodPressureMonitor"), OLESTR("Тонометр")},
    {OLESTR("AlcoTester"), OLESTR("Алкотестер")},
    {OLESTR("VideoCamera"), OLESTR("Видеокамера")},
    {OLESTR("LoyaltySystem"), OLESTR("Система лояльности")},
};

}  // namespace

// For dtNumber, a text that TryStrToFloat cannot read becomes 0.0. For dtDateTime, a text that is
// not a date is kept as a string. For dtBoolean, only "True" in any ASCII case gives true; "1",
// "yes" or " True" with a space give false, because this path does not trim.
Variant SettingValueFromText(int ValueType, WideStringView text) {
    switch (ValueType) {
        case dtNumber: return Variant::Double(TryStrToFloat(text).value_or(0.0));
        case dtString: return Variant::Str(text);
        case dtDateTime:
            if (auto d = TryStrToDateTime(text)) return Variant::Date(*d);
            return Variant::Str(text);
        case dtBoolean: return Variant::Bool(platform::SameTextAscii(text, OLESTR("True")));
        default: return Variant::Str(OLESTR("strValue"));
    }
}

// Returns the stored literal only when the key matches an entry exactly, case included; otherwise
// it returns a copy of the key as given.
WideString DeviceTypeDisplayName(WideStringView key) {
    for (const KeyName &k : kDeviceTypes)
        if (key == k.key) return k.name;
    return WideString(key);
}

WideString DataTypeName(int type) {
    switch (type) {
        case dtNumber: return OLESTR("Number");
        case dtString: return OLESTR("String");
        case dtDateTime: return OLESTR("Date");
        case dtBoolean: return OLESTR("Boolean");
        default: return {};
    }
}

// Each field is cast to int and the three are joined with dots, so 1, 2 and 345 give "1.2.345"; 48
// bytes hold three full-range ints with their signs and dots.
WideString VersionText(const TDeviceInfoStruct &info) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d.%d.%d", static_cast<int>(info.MajorVersion), static_cast<int>(info.MinorVersion),
                  static_cast<int>(info.BuildVersion));
    return platform::Utf8ToWide(buf);
}

WideString ContactsText(const TDeviceInfoStruct &info) {
    // The four labels always come out in this order, each with a pointer to its field, so a field
    // left empty still yields its label line.
    const std::pair<const OLECHAR *, const WideString *> lines[] = {
        {OLESTR("E-mail"), &info.CI_email},
        {OLESTR("Web"), &info.CI_www},
        {OLESTR("Тел"), &info.CI_Phones},
        {OLESTR("Адрес"), &info.CI_address},
    };
    WideString out;
    // Every line, the last included, ends in "\r\n"; a Web field of "x" gives "Web:\tx\r\n".
    for (const auto &[label, field] : lines) out += WideString(label) + OLESTR(":\t") + *field + OLESTR("\r\n");
    return out;
}
