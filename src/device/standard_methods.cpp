// The handlers of TBaseDevice's standard host methods: the private Init, Open and Close, and the
// public ShowSettingsDlg, GetDeviceInfo, GetSettings, SetSettings and CheckHealth (Enable and
// Disable are in uBaseDevice.cpp).
#include "automation/errors.h"
#include "automation/result_codes.h"
#include "automation/value_texts.h"
#include "automation/variant_convert.h"
#include "device/uBaseDevice.h"
#include "platform/files.h"

namespace {

// Element i of the private argument list, or an empty value when the host passed fewer.
Variant ParamElement(SAFEARRAY *params, LONG i) {
    ArrayView view(params);
    if (!view.Valid() || view.Count(1) <= i) return Variant();
    return view.Get(i);
}

// Private methods write their description into the host's second argument.
void PutDescription(SAFEARRAY *params, std::int32_t code, const WideString &description) {
    ArrayView view(params);
    if (!view.Valid() || view.Count(1) < 2) return;
    Variant text = Variant::Str(GetResultText(code, description));
    LONG one = 1;
    SafeArrayPutElement(params, &one, text.ptr());
}

}  // namespace

Variant TBaseDevice::InitMethod(SAFEARRAY *paParams) {
    FEqManager.Clear();
    WideString description;
    std::int32_t code = kResultBadParameters;
    Variant host = ParamElement(paParams, 0);
    if (host.vt() == VT_DISPATCH) {
        FEqManager = host;
        code = AfterInit(description);
    }
    PutDescription(paParams, code, description);
    if (code == kResultOk) {
        FDeviceState = dsInited;
        FModelsFolder = platform::IncludeTrailingPathDelimiter(GetAppProperty(OLESTR("ModelsFolder")));
        FLanguage = GetAppProperty(OLESTR("Language"));
    }
    return Variant::Bool(code == kResultOk);
}

Variant TBaseDevice::OpenMethod(SAFEARRAY *paParams) {
    FDeviceID.clear();
    WideString description;
    std::int32_t code = kResultBadParameters;
    Variant id = ParamElement(paParams, 0);
    if (id.vt() == VT_BSTR) {
        FDeviceID = platform::BstrText(id.get().bstrVal);
        FDeviceFolder = GetDeviceFolder();
        code = AfterOpen(description);
    }
    PutDescription(paParams, code, description);
    return Variant::Bool(code == kResultOk);
}

Variant TBaseDevice::CloseMethod(SAFEARRAY *) {
    BeforeClose();
    FDeviceID.clear();
    FEqManager.Clear();
    AfterClose();
    return Variant::Bool(true);
}

std::int32_t TBaseDevice::ShowSettingsDlgMethod(WideString &) {
    if (!FDeviceInfo.IsSettingsDlgExist) return kResultNotSupported;
    constexpr std::int32_t kCancelledByUser = 201;
    return ShowSettingsWindow() ? kResultOk : kCancelledByUser;
}

std::int32_t TBaseDevice::GetDeviceInfoMethod(Variant &OutData) {
    const TDeviceInfoStruct &i = FDeviceInfo;
    OutData = VariantArray::Of({Variant::Str(i.TypeName), Variant::Str(i.ModelID), Variant::Str(i.ModelName),
                                Variant::Int(i.MajorVersion), Variant::Int(i.MinorVersion), Variant::Int(i.BuildVersion),
                                Variant::Str(i.ProcessorName), Variant::Int(i.ProcessorType),
                                Variant::Bool(i.IsSettingsDlgExist), Variant::Str(i.Description),
                                Variant::Str(i.DeveloperName), Variant::Str(i.CI_email), Variant::Str(i.CI_www),
                                Variant::Str(i.CI_Phones), Variant::Str(i.CI_address)})
                  .ToVariant();
    return kResultOk;
}

std::int32_t TBaseDevice::GetSettingsMethod(Variant &OutData) {
    // Seven rows (first dimension) by one column per setting (second dimension).
    VariantArray table = VariantArray::Table(7, static_cast<ULONG>(FSettingList.size()));
    for (std::size_t n = 0; n < FSettingList.size(); ++n) {
        const TSettingStruct &s = FSettingList[n];
        const LONG i = static_cast<LONG>(n);
        table.Put(0, i, Variant::Str(s.ID));
        table.Put(1, i, s.Value);
        table.Put(2, i, Variant::Str(DataTypeName(s.ValueType)));
        table.Put(3, i, s.Default);
        table.Put(4, i, Variant::Bool(s.ReadOnly));
        table.Put(5, i, Variant::Str(s.Name));
        table.Put(6, i, Variant::Str(s.Description));
    }
    VariantArray wrapper(1);
    wrapper.Put(0, table.ToVariant());
    OutData = wrapper.ToVariant();
    return kResultOk;
}

std::int32_t TBaseDevice::SetSettingsMethod(const Variant &InData) {
    if (!InData.IsArray()) return kResultBadParameters;
    ArrayView outer(InData.Array());
    if (outer.Dims() != 1 || outer.Lower(1) > 0 || outer.Upper(1) < 0)
        throw EVariantError(OLESTR("Массив настроек не передан"));
    Variant settings = Deref(outer.Get(0).get());
    ArrayView table(settings.Array());
    if (!table.Valid() || table.Dims() != 2)
        throw EVariantError(OLESTR("Настройки должны быть переданы двумерным массивом"));
    // Only the ID row (0) and the value row (1) are read; the value is stored as the host gave it.
    // The counter is wider than a bound, so a last column at the largest index ends the loop.
    for (std::int64_t column = table.Lower(2); column <= table.Upper(2); ++column) {
        const LONG j = static_cast<LONG>(column);
        WideString id = VarToStr(table.Get(0, j));
        if (TSettingStruct *s = FindSetting(id)) s->Value = Deref(table.Get(1, j).get());
    }
    SettingsChanged();
    return kResultOk;
}

std::int32_t TBaseDevice::CheckHealthMethod(WideString &ResultDescription) { return DoCheckHealth(ResultDescription); }
