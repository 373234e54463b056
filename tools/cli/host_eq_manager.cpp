// The host's equipment-manager object: one method, GetAppProperty (DISPID 1), answered from a
// small table of properties through the third by-reference string.
#include "host_eq_manager.h"

#include "platform/files.h"

namespace cli {

namespace {
constexpr DISPID kGetAppPropertyId = 1;

// A by-reference string argument, followed through a by-reference variant if the caller used one.
BSTR *StringReference(VARIANT &argument) {
    VARIANT *v = &argument;
    while (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
    if (v->vt == (VT_BYREF | VT_BSTR)) return v->pbstrVal;
    return nullptr;
}
}  // namespace

THostEqManager *THostEqManager::Create(const WideString &devicesFolder) { return new THostEqManager(devicesFolder); }

THostEqManager::THostEqManager(const WideString &devicesFolder) {
    properties_[OLESTR("DevicesFolder")] = devicesFolder;
    properties_[OLESTR("ModelsFolder")] = platform::ExtractFilePath(platform::ModuleFileName());
    properties_[OLESTR("Language")] = OLESTR("ru");
}

HRESULT THostEqManager::QueryInterface(REFIID riid, void **ppvObject) {
    if (!ppvObject) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
        *ppvObject = static_cast<IDispatch *>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG THostEqManager::AddRef() { return ++refCount_; }

ULONG THostEqManager::Release() {
    ULONG left = --refCount_;
    if (left == 0) delete this;
    return left;
}

HRESULT THostEqManager::GetTypeInfoCount(UINT *pctinfo) {
    if (pctinfo) *pctinfo = 0;
    return S_OK;
}

HRESULT THostEqManager::GetTypeInfo(UINT, LCID, ITypeInfo **) { return E_NOTIMPL; }

HRESULT THostEqManager::GetIDsOfNames(REFIID, LPOLESTR *rgszNames, UINT cNames, LCID, DISPID *rgDispId) {
    if (!rgszNames || !rgDispId || cNames == 0) return E_INVALIDARG;
    bool known = rgszNames[0] && platform::SameTextAscii(rgszNames[0], OLESTR("GetAppProperty"));
    rgDispId[0] = known ? kGetAppPropertyId : DISPID_UNKNOWN;
    return known ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT THostEqManager::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS *dp, VARIANT *pVarResult,
                               EXCEPINFO *, UINT *) {
    if (dispIdMember != kGetAppPropertyId) return DISP_E_MEMBERNOTFOUND;
    if (!(wFlags & DISPATCH_METHOD) || !dp || dp->cArgs != 3 || !dp->rgvarg) return DISP_E_BADPARAMCOUNT;
    // Arguments arrive last first: rgvarg[1] is PropName, rgvarg[0] is Value.
    BSTR *name = StringReference(dp->rgvarg[1]);
    BSTR *value = StringReference(dp->rgvarg[0]);
    if (!name || !value) return DISP_E_TYPEMISMATCH;
    WideString key = platform::BstrText(*name);
    bool known = false;
    for (const auto &[id, text] : properties_) {
        if (!platform::SameTextAscii(id, key)) continue;
        SysFreeString(*value);
        *value = platform::AllocBstr(text);
        known = true;
    }
    if (pVarResult) {
        VariantClear(pVarResult);
        pVarResult->vt = VT_BOOL;
        pVarResult->boolVal = known ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return S_OK;
}

}  // namespace cli
