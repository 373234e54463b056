// IDispatchEx on POSIX: the interface with the Windows layout, its ID and the name flags.
#pragma once

#include "ole_types.h"

// Only passed by pointer to InvokeEx, so a forward declaration is enough.
struct IServiceProvider;

// Vtable slots follow declaration order after IDispatch's, so these methods must stay in this
// order to match the Windows layout.
struct IDispatchEx : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE GetDispID(BSTR bstrName, DWORD grfdex, DISPID *pid) = 0;
    virtual HRESULT STDMETHODCALLTYPE InvokeEx(DISPID id, LCID lcid, WORD wFlags, DISPPARAMS *pdp, VARIANT *pvarRes,
                                               EXCEPINFO *pei, IServiceProvider *pspCaller) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteMemberByName(BSTR bstrName, DWORD grfdex) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteMemberByDispID(DISPID id) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMemberProperties(DISPID id, DWORD grfdexFetch, DWORD *pgrfdex) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMemberName(DISPID id, BSTR *pbstrName) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNextDispID(DWORD grfdex, DISPID id, DISPID *pid) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNameSpaceParent(IUnknown **ppunk) = 0;

protected:
    // Protected and non-virtual: objects are ended through Release, never deleted through this
    // interface.
    ~IDispatchEx() = default;
};

// Passed as grfdex to GetDispID to choose case-sensitive or case-insensitive name lookup.
constexpr DWORD fdexNameCaseSensitive = 0x1;
constexpr DWORD fdexNameCaseInsensitive = 0x8;

extern const IID IID_IDispatchEx;
