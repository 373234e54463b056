// TServedObject: an automation object as the class factory hands it out. It counts itself among
// the server's live objects for as long as it exists, and offers ISupportErrorInfo: a call that
// ends in DISP_E_EXCEPTION also leaves its description and source in the thread's error object,
// so a client that reads IErrorInfo instead of EXCEPINFO sees the driver's message too; any other
// outcome clears the thread's error object.
#pragma once

#include <cstring>

#include "com/server_counts.h"
#include "platform/oleauto.h"

namespace com {

// Publishes the exception information of an Invoke result to the thread's error object.
void PublishErrorInfo(HRESULT hr, const EXCEPINFO &info);

template <class T>
class TServedObject final : public T, public ISupportErrorInfo {
public:
    TServedObject() { ObjectCreated(); }
    ~TServedObject() override { ObjectDestroyed(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) override {
        if (ppvObject && riid == IID_ISupportErrorInfo) {
            *ppvObject = static_cast<ISupportErrorInfo *>(this);
            AddRef();
            return S_OK;
        }
        return T::QueryInterface(riid, ppvObject);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return T::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return T::Release(); }

    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
        return riid == IID_IDispatch ? S_OK : S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                     DISPPARAMS *pDispParams, VARIANT *pVarResult, EXCEPINFO *pExcepInfo,
                                     UINT *puArgErr) override {
        EXCEPINFO local;
        std::memset(&local, 0, sizeof local);
        EXCEPINFO *info = pExcepInfo ? pExcepInfo : &local;
        HRESULT hr = T::Invoke(dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult, info, puArgErr);
        PublishErrorInfo(hr, *info);
        SysFreeString(local.bstrDescription);
        SysFreeString(local.bstrSource);
        SysFreeString(local.bstrHelpFile);
        return hr;
    }
};

}  // namespace com
