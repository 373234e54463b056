// The library's exported entry points: the class object, the unload check, and registration for
// the machine (DllRegisterServer/DllUnregisterServer) or, through regsvr32 /n /i:user, for the
// current user (DllInstall). The protocol log's closing line is written by the log's own
// unload guard when the runtime destroys the library's statics at DLL_PROCESS_DETACH.
#include "com/class_factory.h"
#include "com/com_class.h"
#include "com/registration.h"
#include "com/server_counts.h"

extern "C" {

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID *ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (rclsid != com::kClassId) return CLASS_E_CLASSNOTAVAILABLE;
    return com::ClassFactory().QueryInterface(riid, ppv);
}

HRESULT STDAPICALLTYPE DllCanUnloadNow() { return com::CanUnloadNow(); }

HRESULT STDAPICALLTYPE DllRegisterServer() { return com::RegisterServer(com::TRegistrationScope::Machine); }

HRESULT STDAPICALLTYPE DllUnregisterServer() { return com::UnregisterServer(com::TRegistrationScope::Machine); }

HRESULT STDAPICALLTYPE DllInstall(BOOL bInstall, LPCWSTR pszCmdLine) {
    com::TRegistrationScope scope = com::ScopeFromCommandLine(pszCmdLine);
    return bInstall ? com::RegisterServer(scope) : com::UnregisterServer(scope);
}

}  // extern "C"
