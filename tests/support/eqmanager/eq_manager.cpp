// The test host's equipment-manager object: GetIDsOfNames knows one name, GetAppProperty (DISPID
// 1); Invoke checks the three by-reference BSTR arguments, writes the property's value through the
// third and answers with a Boolean.
#include "eqmanager/eq_manager.h"

namespace {
constexpr DISPID kGetAppPropertyId = 1;
}  // namespace

TTestEqManager *TTestEqManager::Create(bool answersTrue) { return new TTestEqManager(answersTrue); }

void TTestEqManager::SetProperty(WideStringView name, WideStringView value) {
    // Setting the same name again replaces its value.
    properties_[WideString(name)] = WideString(value);
}

HRESULT TTestEqManager::QueryInterface(REFIID riid, void **ppvObject) {
    if (!ppvObject) return E_POINTER;
    // Both interfaces get the same IDispatch pointer, and each successful query adds a reference
    // that the caller must release.
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
        *ppvObject = static_cast<IDispatch *>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG TTestEqManager::AddRef() { return ++refCount_; }

ULONG TTestEqManager::Release() {
    ULONG left = --refCount_;
    // The object deletes itself when the last reference goes.
    if (left == 0) delete this;
    return left;
}

HRESULT TTestEqManager::GetTypeInfoCount(UINT *pctinfo) {
    if (pctinfo) *pctinfo = 0;
    return S_OK;
}

HRESULT TTestEqManager::GetTypeInfo(UINT, LCID, ITypeInfo **) { return E_NOTIMPL; }

HRESULT TTestEqManager::GetIDsOfNames(REFIID, LPOLESTR *rgszNames, UINT cNames, LCID, DISPID *rgDispId) {
    if (!rgszNames || !rgDispId || cNames == 0) return E_INVALIDARG;
    // Only the first name is looked up, compared as ASCII text without regard to case.
    if (rgszNames[0] && platform::SameTextAscii(rgszNames[0], OLESTR("GetAppProperty"))) {
        rgDispId[0] = kGetAppPropertyId;
        return S_OK;
    }
    rgDispId[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

HRESULT TTestEqManager::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS *dp, VARIANT *pVarResult,
                               EXCEPINFO *, UINT *) {
    // The DISPID is checked before the arguments, so an unknown member counts as neither a bad
    // call nor a type mismatch.
    if (dispIdMember != kGetAppPropertyId) return DISP_E_MEMBERNOTFOUND;
    if (!(wFlags & DISPATCH_METHOD) || !dp || dp->cArgs != 3 || !dp->rgvarg) {
        ++badCalls_;
        return DISP_E_BADPARAMCOUNT;
    }
    for (UINT i = 0; i < 3; ++i) {
        if (dp->rgvarg[i].vt != (VT_BYREF | VT_BSTR) || !dp->rgvarg[i].pbstrVal) {
            ++typeMismatches_;
            return DISP_E_TYPEMISMATCH;
        }
    }
    // Arguments arrive in reverse order: rgvarg[2] is DeviceID, rgvarg[0] is Value.
    Call call{platform::BstrText(*dp->rgvarg[2].pbstrVal), platform::BstrText(*dp->rgvarg[1].pbstrVal)};
    calls_.push_back(call);
    auto found = properties_.find(call.PropName);
    // An unknown property still gets the text "unused" written back, but the Boolean result is
    // then false.
    WideString value = found != properties_.end() ? found->second : WideString(OLESTR("unused"));
    BSTR *target = dp->rgvarg[0].pbstrVal;
    // The caller's old string is freed before the new one is stored in its place.
    SysFreeString(*target);
    *target = platform::AllocBstr(value);
    if (pVarResult) {
        VariantClear(pVarResult);
        pVarResult->vt = VT_BOOL;
        // True only when the object was made to answer true and the property was found.
        pVarResult->boolVal = (answersTrue_ && found != properties_.end()) ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return S_OK;
}
