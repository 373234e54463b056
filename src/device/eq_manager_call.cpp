// The late-bound GetAppProperty call of the host's equipment-manager object.
//
// Name lookup: GetIDsOfNames; when the object refuses it (script objects may answer E_NOTIMPL),
// IDispatchEx::GetDispID with the name in any case.
//
// Arguments (in reverse order, as IDispatch wants them): first as three VT_BYREF|VT_VARIANT
// references to variants holding the texts, the form a script method writes back through; when
// the manager refuses that as a type mismatch, again as three VT_BYREF|VT_BSTR references, the
// form a compiled manager declares. Whatever the manager leaves behind the references is freed
// here, and only that.
#include "device/eq_manager_call.h"

#include <cstdio>
#include <cstring>

#include "automation/errors.h"
#include "automation/variant.h"
#include "automation/variant_convert.h"
#include "platform/dispatch_ex.h"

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

DISPID FindGetAppProperty(IDispatch *host) {
    WideString name(OLESTR("GetAppProperty"));
    LPOLESTR names[1] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = host->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (SUCCEEDED(hr)) return id;
    IDispatchEx *ex = nullptr;
    if (SUCCEEDED(host->QueryInterface(IID_IDispatchEx, reinterpret_cast<void **>(&ex))) && ex) {
        BstrHolder bstrName(name);
        HRESULT exHr = ex->GetDispID(bstrName.get(), fdexNameCaseInsensitive, &id);
        ex->Release();
        if (SUCCEEDED(exHr)) return id;
    }
    HostCallFailed(OLESTR("метод GetAppProperty не найден"), hr);
}

// The three texts behind VT_BYREF|VT_VARIANT references; index 0 is Value.
struct VariantTexts {
    VARIANT v[3];
    VARIANT refs[3];
    VariantTexts(WideStringView DeviceID, WideStringView PropName) {
        const WideStringView texts[3] = {WideStringView(), PropName, DeviceID};
        for (int i = 0; i < 3; ++i) {
            VariantInit(&v[i]);
            v[i].vt = VT_BSTR;
            v[i].bstrVal = platform::AllocBstr(texts[i]);
            VariantInit(&refs[i]);
            refs[i].vt = VT_BYREF | VT_VARIANT;
            refs[i].pvarVal = &v[i];
        }
    }
    ~VariantTexts() {
        for (VARIANT &x : v) VariantClear(&x);
    }
    VariantTexts(const VariantTexts &) = delete;
    VariantTexts &operator=(const VariantTexts &) = delete;
    // Value as text, whatever type the manager stored.
    WideString Value() const { return VarToStr(v[0]); }
};

// The three texts behind VT_BYREF|VT_BSTR references; index 0 is Value.
struct BstrTexts {
    BSTR b[3];
    VARIANT refs[3];
    BstrTexts(WideStringView DeviceID, WideStringView PropName)
        : b{platform::AllocBstr(OLESTR("")), platform::AllocBstr(PropName), platform::AllocBstr(DeviceID)} {
        for (int i = 0; i < 3; ++i) {
            VariantInit(&refs[i]);
            refs[i].vt = VT_BYREF | VT_BSTR;
            refs[i].pbstrVal = &b[i];
        }
    }
    ~BstrTexts() {
        for (BSTR x : b) SysFreeString(x);
    }
    BstrTexts(const BstrTexts &) = delete;
    BstrTexts &operator=(const BstrTexts &) = delete;
    WideString Value() const { return platform::BstrText(b[0]); }
};

// One Invoke of GetAppProperty with the three references; the host's message, if any, in hostMessage.
HRESULT InvokeWith(IDispatch *host, DISPID id, VARIANT (&refs)[3], Variant &result, WideString &hostMessage) {
    DISPPARAMS dp{};
    dp.rgvarg = refs;
    dp.cArgs = 3;
    EXCEPINFO ei;
    std::memset(&ei, 0, sizeof ei);
    result.Clear();
    HRESULT hr = host->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, result.ptr(), &ei, nullptr);
    hostMessage = platform::BstrText(ei.bstrDescription);
    SysFreeString(ei.bstrDescription);
    SysFreeString(ei.bstrSource);
    SysFreeString(ei.bstrHelpFile);
    return hr;
}

template <class Texts>
bool FinishCall(HRESULT hr, const WideString &hostMessage, const Variant &result, const Texts &texts,
                WideString &Value) {
    if (FAILED(hr))
        HostCallFailed(hostMessage.empty() ? WideString(OLESTR("вызов GetAppProperty не выполнен")) : hostMessage, hr);
    if (!VarToBool(result)) return false;
    Value = texts.Value();
    return true;
}

}  // namespace

bool CallHostGetAppProperty(IDispatch *host, WideStringView DeviceID, WideStringView PropName, WideString &Value) {
    const DISPID id = FindGetAppProperty(host);
    Variant result;
    WideString hostMessage;
    {
        VariantTexts texts(DeviceID, PropName);
        HRESULT hr = InvokeWith(host, id, texts.refs, result, hostMessage);
        if (hr != DISP_E_TYPEMISMATCH) return FinishCall(hr, hostMessage, result, texts, Value);
    }
    BstrTexts texts(DeviceID, PropName);
    HRESULT hr = InvokeWith(host, id, texts.refs, result, hostMessage);
    return FinishCall(hr, hostMessage, result, texts, Value);
}
