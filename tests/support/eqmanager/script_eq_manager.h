// An equipment manager as a script engine presents a script class: GetIDsOfNames is refused
// (E_NOTIMPL) and the method is found through IDispatchEx::GetDispID; the method reads its
// arguments through any by-reference form, but its assignment to Value reaches the caller only
// through a VT_BYREF|VT_VARIANT reference; a VT_BYREF|VT_BSTR Value comes back unchanged.
// It records every call with the form Value arrived in.
#pragma once

#include <atomic>
#include <map>
#include <vector>

#include "platform/dispatch_ex.h"
#include "platform/wide_string.h"

class TScriptEqManager : public IDispatchEx {
public:
    struct Call {
        WideString DeviceID;
        WideString PropName;
        VARTYPE ValueType;  // the vt of the Value argument as it arrived
    };

    // A new object holding one reference, owned by the caller.
    static TScriptEqManager *Create() { return new TScriptEqManager(); }

    void SetProperty(WideStringView name, WideStringView value) { properties_[WideString(name)] = WideString(value); }
    // A property the script stores as a whole number rather than a text.
    void SetNumberProperty(WideStringView name, std::int32_t value) { numbers_[WideString(name)] = value; }
    const std::vector<Call> &Calls() const { return calls_; }
    ULONG RefCount() const { return refCount_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refCount_; }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS *pDispParams,
                                     VARIANT *pVarResult, EXCEPINFO *pExcepInfo, UINT *puArgErr) override;

    HRESULT STDMETHODCALLTYPE GetDispID(BSTR bstrName, DWORD grfdex, DISPID *pid) override;
    HRESULT STDMETHODCALLTYPE InvokeEx(DISPID id, LCID lcid, WORD wFlags, DISPPARAMS *pdp, VARIANT *pvarRes,
                                       EXCEPINFO *pei, IServiceProvider *pspCaller) override;
    HRESULT STDMETHODCALLTYPE DeleteMemberByName(BSTR, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteMemberByDispID(DISPID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMemberProperties(DISPID, DWORD, DWORD *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMemberName(DISPID, BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNextDispID(DWORD, DISPID, DISPID *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNameSpaceParent(IUnknown **) override { return E_NOTIMPL; }

private:
    TScriptEqManager() = default;
    virtual ~TScriptEqManager() = default;

    std::map<WideString, WideString> properties_;
    std::map<WideString, std::int32_t> numbers_;
    std::vector<Call> calls_;
    std::atomic<ULONG> refCount_{1};
};
