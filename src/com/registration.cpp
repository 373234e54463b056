// The registry entries of the class:
//   <root>\TavraEq.KestrelONLINE            = "8.2 Equipment Driver 2.0"
//   <root>\TavraEq.KestrelONLINE\CLSID      = {7725C8D7-...}
//   <root>\CLSID\{7725C8D7-...}             = "8.2 Equipment Driver 2.0"
//   <root>\CLSID\{...}\InprocServer32       = full path of this library, ThreadingModel = "Apartment"
//   <root>\CLSID\{...}\ProgID               = "TavraEq.KestrelONLINE"
// where <root> is HKEY_CLASSES_ROOT for the machine or HKEY_CURRENT_USER\Software\Classes for the
// current user.
#include "com/registration.h"

#include <string>

#include "com/com_class.h"
#include "platform/files.h"

namespace com {
namespace {

std::wstring ClassKey() { return std::wstring(L"CLSID\\") + kClassIdText; }

struct TRoot {
    HKEY key;
    std::wstring prefix;  // path below the key, ending in a delimiter, or empty
};

TRoot RootOf(TRegistrationScope scope) {
    if (scope == TRegistrationScope::User) return {HKEY_CURRENT_USER, L"Software\\Classes\\"};
    return {HKEY_CLASSES_ROOT, L""};
}

// Creates the key (and its parents) and sets one string value; an empty name is the default value.
LONG WriteString(const TRoot &root, const std::wstring &path, const wchar_t *name, const std::wstring &value) {
    HKEY key = nullptr;
    LONG rc = RegCreateKeyExW(root.key, (root.prefix + path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_SET_VALUE, nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS) return rc;
    rc = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return rc;
}

LONG DeleteTree(const TRoot &root, const std::wstring &path) {
    // With a sub-key name, RegDeleteTree removes that key itself together with everything below it.
    LONG rc = RegDeleteTreeW(root.key, (root.prefix + path).c_str());
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

LONG WriteAll(const TRoot &root) {
    const std::wstring classKey = ClassKey();
    const WideString module = platform::ModuleFileName();
    const std::wstring modulePath(module.begin(), module.end());
    struct Entry {
        std::wstring path;
        const wchar_t *name;
        std::wstring value;
    };
    const Entry entries[] = {
        {kProgId, nullptr, kDescription},
        {std::wstring(kProgId) + L"\\CLSID", nullptr, kClassIdText},
        {classKey, nullptr, kDescription},
        {classKey + L"\\InprocServer32", nullptr, modulePath},
        {classKey + L"\\InprocServer32", L"ThreadingModel", kThreadingModel},
        {classKey + L"\\ProgID", nullptr, kProgId},
    };
    for (const Entry &e : entries) {
        LONG rc = WriteString(root, e.path, e.name, e.value);
        if (rc != ERROR_SUCCESS) return rc;
    }
    return ERROR_SUCCESS;
}

}  // namespace

HRESULT RegisterServer(TRegistrationScope scope) {
    TRoot root = RootOf(scope);
    LONG rc = WriteAll(root);
    if (rc == ERROR_SUCCESS) return S_OK;
    UnregisterServer(scope);
    return HRESULT_FROM_WIN32(rc);
}

HRESULT UnregisterServer(TRegistrationScope scope) {
    TRoot root = RootOf(scope);
    LONG rcClass = DeleteTree(root, ClassKey());
    LONG rcProgId = DeleteTree(root, kProgId);
    if (rcClass != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rcClass);
    if (rcProgId != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rcProgId);
    return S_OK;
}

TRegistrationScope ScopeFromCommandLine(const wchar_t *commandLine) {
    if (commandLine && _wcsicmp(commandLine, L"user") == 0) return TRegistrationScope::User;
    return TRegistrationScope::Machine;
}

}  // namespace com
