// The class factory of the served class: every CreateInstance makes a new object (multiple
// instancing), runs its initialization and hands out the interface asked for; aggregation is
// refused. The factory itself is one static object that lives as long as the library.
#pragma once

#include "platform/oleauto.h"

namespace com {

class TClassFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *pUnkOuter, REFIID riid, void **ppvObject) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override;
};

// The library's one factory.
TClassFactory &ClassFactory();

}  // namespace com
