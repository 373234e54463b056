// The late-bound GetAppProperty call of the host's equipment-manager object: GetIDsOfNames, then
// Invoke (DISPATCH_METHOD) with the device ID, the property name and the value variable, all three
// passed as VT_BYREF|VT_BSTR and laid out in reverse order as IDispatch wants them.
#include "device/eq_manager_call.h"

#include <cstdio>
#include <cstring>

#include "automation/errors.h"
#include "automation/variant.h"
#include "automation/variant_convert.h"

namespace {

WideString HresultText(HRESULT hr) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
    return platform::Utf8ToWide(buf);
}

[[noreturn]] void HostCallFailed(WideStringView what, HRESULT hr) {
    throw EKestrelError("EOleError", OLESTR("Менеджер оборудования: ") + WideString(what) + OLESTR(" (") +
                                         HresultText(hr) + OLESTR(")"));
}

VARIANT BstrRef(BSTR *b) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BYREF | VT_BSTR;
    v.pbstrVal = b;
    return v;
}

}  // namespace

bool CallHostGetAppProperty(IDispatch *host, WideStringView DeviceID, WideStringView PropName, WideString &Value) {
    WideString name(OLESTR("GetAppProperty"));
    LPOLESTR names[1] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = host->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (FAILED(hr)) HostCallFailed(OLESTR("метод GetAppProperty не найден"), hr);

    // The host may replace any of the three texts through its reference; whatever is there at the
    // end is freed here.
    struct ReferencedTexts {
        BSTR b[3];
        ~ReferencedTexts() {
            for (BSTR x : b) SysFreeString(x);
        }
    } texts{{platform::AllocBstr(OLESTR("")), platform::AllocBstr(PropName), platform::AllocBstr(DeviceID)}};
    // Arguments in reverse order: rgvarg[2] is the first one the method sees.
    VARIANT args[3] = {BstrRef(&texts.b[0]), BstrRef(&texts.b[1]), BstrRef(&texts.b[2])};
    DISPPARAMS dp{};
    dp.rgvarg = args;
    dp.cArgs = 3;
    Variant result;
    EXCEPINFO ei;
    std::memset(&ei, 0, sizeof ei);
    hr = host->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, result.ptr(), &ei, nullptr);
    WideString hostMessage = platform::BstrText(ei.bstrDescription);
    SysFreeString(ei.bstrDescription);
    SysFreeString(ei.bstrSource);
    SysFreeString(ei.bstrHelpFile);
    if (FAILED(hr))
        HostCallFailed(hostMessage.empty() ? WideString(OLESTR("вызов GetAppProperty не выполнен")) : hostMessage, hr);
    if (!VarToBool(result)) return false;
    Value = platform::BstrText(texts.b[0]);
    return true;
}
