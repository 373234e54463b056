// The test host's equipment-manager object: a plain IDispatch of its own (not one of the
// driver's objects) that answers GetAppProperty(DeviceID, PropName, Value) the way the host does,
// through three by-reference BSTRs, from a table of properties; arguments of any other type are
// refused as a type mismatch, as a compiled manager's typed method refuses them. One variant answers False to
// every query (and still writes a value, which the driver must ignore). It records every call.
#pragma once

#include <atomic>
#include <map>
#include <vector>

#include "platform/oleauto.h"
#include "platform/wide_string.h"

class TTestEqManager : public IDispatch {
public:
    struct Call {
        WideString DeviceID;
        WideString PropName;
    };

    // A new object holding one reference, owned by the caller.
    static TTestEqManager *Create(bool answersTrue = true);

    void SetProperty(WideStringView name, WideStringView value);
    const std::vector<Call> &Calls() const { return calls_; }
    // Calls without DISPATCH_METHOD or without exactly three arguments.
    int BadCalls() const { return badCalls_; }
    // Calls refused with DISP_E_TYPEMISMATCH: some argument was not a VT_BYREF|VT_BSTR.
    int TypeMismatches() const { return typeMismatches_; }
    ULONG RefCount() const { return refCount_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo **ppTInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR *rgszNames, UINT cNames, LCID lcid,
                                            DISPID *rgDispId) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS *pDispParams,
                                     VARIANT *pVarResult, EXCEPINFO *pExcepInfo, UINT *puArgErr) override;

private:
    explicit TTestEqManager(bool answersTrue) : answersTrue_(answersTrue) {}
    virtual ~TTestEqManager() = default;

    bool answersTrue_;
    std::map<WideString, WideString> properties_;
    std::vector<Call> calls_;
    int badCalls_ = 0;
    int typeMismatches_ = 0;
    std::atomic<ULONG> refCount_{1};
};
