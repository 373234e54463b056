// The class factory: CreateInstance builds and initializes a served object, then asks it for the
// interface the caller wants and drops the creation reference, so an unknown interface leaves
// nothing alive.
#include "com/class_factory.h"

#include <new>

#include "com/com_class.h"
#include "com/served_object.h"

namespace com {

TClassFactory &ClassFactory() {
    static TClassFactory factory;
    return factory;
}

HRESULT TClassFactory::QueryInterface(REFIID riid, void **ppvObject) {
    if (!ppvObject) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *ppvObject = static_cast<IClassFactory *>(this);
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

// The static factory is not reference counted; a client that keeps it between creations holds
// the library with LockServer.
ULONG TClassFactory::AddRef() { return 2; }
ULONG TClassFactory::Release() { return 1; }

HRESULT TClassFactory::CreateInstance(IUnknown *pUnkOuter, REFIID riid, void **ppvObject) {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    auto *object = new (std::nothrow) TServedObject<TServedClass>();
    if (!object) return E_OUTOFMEMORY;
    try {
        object->Initialize();
    } catch (...) {
        // No exception crosses the COM boundary; the half-made object goes with its reference.
        object->Release();
        return E_UNEXPECTED;
    }
    HRESULT hr = object->QueryInterface(riid, ppvObject);
    object->Release();
    return hr;
}

HRESULT TClassFactory::LockServer(BOOL fLock) {
    if (fLock)
        ServerLocked();
    else
        ServerUnlocked();
    return S_OK;
}

}  // namespace com
