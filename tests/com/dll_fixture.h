// The test program's hold on kestrel.dll: the library loaded from the program's own folder, its
// exported entry points looked up by their undecorated names, and COM started on the thread.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/oleauto.h"

class KestrelDll {
public:
    using GetClassObjectFn = HRESULT(STDAPICALLTYPE *)(REFCLSID, REFIID, LPVOID *);
    using NoArgumentFn = HRESULT(STDAPICALLTYPE *)();
    using InstallFn = HRESULT(STDAPICALLTYPE *)(BOOL, LPCWSTR);

    KestrelDll() {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        path_ = self;
        path_ = path_.substr(0, path_.find_last_of(L'\\') + 1) + L"kestrel.dll";
        module_ = LoadLibraryW(path_.c_str());
        if (!module_) return;
        GetClassObject = Entry<GetClassObjectFn>("DllGetClassObject");
        CanUnloadNow = Entry<NoArgumentFn>("DllCanUnloadNow");
        RegisterServer = Entry<NoArgumentFn>("DllRegisterServer");
        UnregisterServer = Entry<NoArgumentFn>("DllUnregisterServer");
        Install = Entry<InstallFn>("DllInstall");
    }
    ~KestrelDll() {
        if (module_) FreeLibrary(module_);
    }
    KestrelDll(const KestrelDll &) = delete;
    KestrelDll &operator=(const KestrelDll &) = delete;

    bool Loaded() const { return module_ != nullptr; }
    const std::wstring &Path() const { return path_; }
    // The path the loader reports for the loaded library (what registration must write).
    std::wstring LoadedPath() const {
        wchar_t buf[MAX_PATH] = {};
        DWORD n = GetModuleFileNameW(module_, buf, MAX_PATH);
        return std::wstring(buf, n);
    }

    // The class factory of the driver's class.
    IClassFactory *Factory(REFCLSID clsid);

    GetClassObjectFn GetClassObject = nullptr;
    NoArgumentFn CanUnloadNow = nullptr;
    NoArgumentFn RegisterServer = nullptr;
    NoArgumentFn UnregisterServer = nullptr;
    InstallFn Install = nullptr;

private:
    template <class F>
    F Entry(const char *name) {
        return reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module_, name)));
    }

    HMODULE module_ = nullptr;
    std::wstring path_;
};

// {7725C8D7-2546-4D74-8BAF-6618CFB9CD24}
inline constexpr CLSID kDriverClassId = {0x7725C8D7, 0x2546, 0x4D74, {0x8B, 0xAF, 0x66, 0x18, 0xCF, 0xB9, 0xCD, 0x24}};

// COM initialised for the apartment model on this thread, and the DLL loaded.
class DllTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        ASSERT_TRUE(dll.Loaded()) << "kestrel.dll not found beside the test program";
    }
    void TearDown() override { CoUninitialize(); }

    KestrelDll dll;
};

inline IClassFactory *KestrelDll::Factory(REFCLSID clsid) {
    IClassFactory *factory = nullptr;
    HRESULT hr = GetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void **>(&factory));
    return SUCCEEDED(hr) ? factory : nullptr;
}
