// The script-class equipment manager of the tests: name lookup through GetDispID only, and a
// Value written back only through a VT_BYREF|VT_VARIANT reference.
#include "eqmanager/script_eq_manager.h"

namespace {

// The only DISPID GetDispID hands out and the only one InvokeEx serves; any other id gets
// DISP_E_MEMBERNOTFOUND.
constexpr DISPID kGetAppPropertyId = 7;

// The text an argument carries, through either by-reference form.
WideString ArgumentText(const VARIANT &arg) {
    // A VT_BYREF|VT_VARIANT argument is read only when the variable it points at holds a BSTR. A
    // null reference, a referenced variable of another type, or any other vt gives empty text, so
    // the call is still recorded with an empty field.
    if (arg.vt == (VT_BYREF | VT_VARIANT) && arg.pvarVal && arg.pvarVal->vt == VT_BSTR)
        return platform::BstrText(arg.pvarVal->bstrVal);
    if (arg.vt == (VT_BYREF | VT_BSTR) && arg.pbstrVal) return platform::BstrText(*arg.pbstrVal);
    if (arg.vt == VT_BSTR) return platform::BstrText(arg.bstrVal);
    return {};
}

}  // namespace

// IUnknown, IDispatch and IDispatchEx all get the same IDispatchEx pointer, with one reference
// added each time.
HRESULT TScriptEqManager::QueryInterface(REFIID riid, void **ppvObject) {
    if (!ppvObject) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IDispatchEx) {
        *ppvObject = static_cast<IDispatchEx *>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG TScriptEqManager::Release() {
    // The count is taken into a local before the delete, so the return value is never read from a
    // freed object.
    ULONG left = --refCount_;
    if (left == 0) delete this;
    return left;
}

HRESULT TScriptEqManager::GetTypeInfoCount(UINT *pctinfo) {
    if (pctinfo) *pctinfo = 0;
    return S_OK;
}

HRESULT TScriptEqManager::GetDispID(BSTR bstrName, DWORD grfdex, DISPID *pid) {
    if (!pid) return E_POINTER;
    // Without fdexNameCaseInsensitive only the exact spelling matches: "getappproperty" is found
    // only when that flag is set.
    const bool anyCase = (grfdex & fdexNameCaseInsensitive) != 0;
    WideString name = platform::BstrText(bstrName);
    if (anyCase ? platform::SameTextAscii(name, OLESTR("GetAppProperty")) : name == OLESTR("GetAppProperty")) {
        *pid = kGetAppPropertyId;
        return S_OK;
    }
    *pid = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

HRESULT TScriptEqManager::Invoke(DISPID dispIdMember, REFIID, LCID lcid, WORD wFlags, DISPPARAMS *pDispParams,
                                 VARIANT *pVarResult, EXCEPINFO *pExcepInfo, UINT *) {
    return InvokeEx(dispIdMember, lcid, wFlags, pDispParams, pVarResult, pExcepInfo, nullptr);
}

HRESULT TScriptEqManager::InvokeEx(DISPID id, LCID, WORD wFlags, DISPPARAMS *pdp, VARIANT *pvarRes, EXCEPINFO *,
                                   IServiceProvider *) {
    // The id is checked before the argument shape, so a wrong id with a wrong count reports
    // DISP_E_MEMBERNOTFOUND.
    if (id != kGetAppPropertyId) return DISP_E_MEMBERNOTFOUND;
    if (!(wFlags & DISPATCH_METHOD) || !pdp || pdp->cArgs != 3 || !pdp->rgvarg) return DISP_E_BADPARAMCOUNT;
    // Arguments arrive in reverse order: rgvarg[2] is DeviceID, rgvarg[0] is Value.
    VARIANT &value = pdp->rgvarg[0];
    // The vt of Value is recorded before anything is written to it, so the record keeps the form
    // the caller chose.
    Call call{ArgumentText(pdp->rgvarg[2]), ArgumentText(pdp->rgvarg[1]), value.vt};
    calls_.push_back(call);
    auto text = properties_.find(call.PropName);
    auto number = numbers_.find(call.PropName);
    // A name in either table counts as known; when it is in both, the text value is the one
    // written.
    const bool known = text != properties_.end() || number != numbers_.end();
    // A VT_BYREF|VT_BSTR Value is left as it came, yet the result below is still True for a known
    // name.
    if (known && value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal) {
        VARIANT *target = value.pvarVal;
        // Whatever the caller's variable held, such as an earlier BSTR, is freed before the new
        // value replaces it.
        VariantClear(target);
        if (text != properties_.end()) {
            target->vt = VT_BSTR;
            target->bstrVal = platform::AllocBstr(text->second);
        } else {
            target->vt = VT_I4;
            target->lVal = number->second;
        }
    }
    if (pvarRes) {
        VariantClear(pvarRes);
        pvarRes->vt = VT_BOOL;
        pvarRes->boolVal = known ? VARIANT_TRUE : VARIANT_FALSE;
    }
    // Once the argument shape passes, an unknown property still returns S_OK, with False as the
    // result.
    return S_OK;
}
