// The command-line host's own equipment-manager object, handed to the driver by Init. The driver
// calls it late-bound: GetAppProperty(DeviceID, PropName, Value), three by-reference strings, the
// property written into Value, the result True when the value is valid. It answers
// "DevicesFolder" (the host's devices folder), "ModelsFolder" (the folder of the kestrel program)
// and "Language" ("ru"); any other name is answered False.
#pragma once

#include <atomic>
#include <map>

#include "platform/oleauto.h"
#include "platform/wide_string.h"

namespace cli {

class THostEqManager : public IDispatch {
public:
    // A new object holding one reference, owned by the caller (Release when done).
    static THostEqManager *Create(const WideString &devicesFolder);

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
    explicit THostEqManager(const WideString &devicesFolder);
    virtual ~THostEqManager() = default;

    std::map<WideString, WideString> properties_;
    std::atomic<ULONG> refCount_{1};
};

}  // namespace cli
