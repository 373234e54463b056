// The check program's host side of kestrel.dll: loading it, creating the served class through the
// library's own class factory, and the host's calls by name.
#include "dll_driver_win32.h"

#include "automation/variant_convert.h"
#include "eqmanager/eq_manager.h"

namespace {

// {7725C8D7-2546-4D74-8BAF-6618CFB9CD24}, the class "TavraEq.KestrelONLINE".
constexpr CLSID kDriverClassId = {0x7725C8D7, 0x2546, 0x4D74, {0x8B, 0xAF, 0x66, 0x18, 0xCF, 0xB9, 0xCD, 0x24}};

// Returns the folder of the running executable, including its trailing backslash, followed by
// file. A path with no backslash gives file alone, because find_last_of's npos plus 1 wraps to 0.
std::wstring BesideThisProgram(const wchar_t *file) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    return path.substr(0, path.find_last_of(L'\\') + 1) + file;
}

}  // namespace

// The driver's Close is called by name with no arguments before the driver is released. The
// manager is released next, and the library is unloaded last, once the objects created from it are
// gone.
TDllDriver::~TDllDriver() {
    if (driver_) {
        HostArgs none;
        CallByName(driver_, OLESTR("Close"), none);
        driver_->Release();
    }
    if (manager_) manager_->Release();
    if (module_) FreeLibrary(module_);
}

bool TDllDriver::Create(std::string &error) {
    const std::wstring path = BesideThisProgram(L"kestrel.dll");
    // Loaded by full path from the executable's own folder rather than through the search order.
    module_ = LoadLibraryW(path.c_str());
    if (!module_) {
        error = "kestrel.dll not found beside the check program";
        return false;
    }
    using GetClassObjectFn = HRESULT(STDAPICALLTYPE *)(REFCLSID, REFIID, LPVOID *);
    // The exported DllGetClassObject is fetched by name and cast through void* to its function
    // type.
    auto getClassObject =
        reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void *>(GetProcAddress(module_, "DllGetClassObject")));
    IClassFactory *factory = nullptr;
    if (!getClassObject ||
        FAILED(getClassObject(kDriverClassId, IID_IClassFactory, reinterpret_cast<void **>(&factory)))) {
        error = "DllGetClassObject gave no class factory for TavraEq.KestrelONLINE";
        return false;
    }
    // The factory is released as soon as the instance exists; only the IDispatch pointer is kept,
    // in driver_.
    const HRESULT hr = factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void **>(&driver_));
    factory->Release();
    if (FAILED(hr) || !driver_) {
        error = "the class factory created no IDispatch object";
        return false;
    }
    return true;
}

// Calls a method that takes one value plus a by-reference description. Only S_OK together with a
// Boolean True result counts as success; a result of any other type fails.
bool TDllDriver::Private(WideStringView name, const Variant &first) {
    HostArgs args;
    args.Value(first);
    args.ByRef();  // the description
    const HostCallResult r = CallByName(driver_, name, args);
    return r.hr == S_OK && r.result.vt() == VT_BOOL && VarToBool(r.result);
}

bool TDllDriver::InitAndOpen(const WideString &devicesFolder, const WideString &deviceId) {
    // The manager created here is released in the destructor. DevicesFolder and ModelsFolder both
    // point at the same folder.
    manager_ = TTestEqManager::Create();
    manager_->SetProperty(OLESTR("DevicesFolder"), devicesFolder);
    manager_->SetProperty(OLESTR("ModelsFolder"), devicesFolder);
    manager_->SetProperty(OLESTR("Language"), OLESTR("ru"));
    // Open runs only when Init succeeded.
    return Private(OLESTR("Init"), Variant::Dispatch(manager_)) && Private(OLESTR("Open"), Variant::Str(deviceId));
}

bool TDllDriver::SetSettings(const TSettingPairs &values) {
    const PublicCall c = CallPublic(driver_, OLESTR("SetSettings"), SettingsInData(values));
    // Unlike Private, this does not check the result's type; success needs S_OK and a result that
    // VarToBool reads as true.
    return c.call.hr == S_OK && VarToBool(c.call.result);
}

// Element 0 of OutData is the settings table. Its second dimension runs over rows, with column 0
// the ID and column 1 the value, and IDs are compared with SameTextAscii. A failed call, a missing
// array or an absent ID all give an empty Variant.
Variant TDllDriver::Setting(WideStringView id) {
    const PublicCall c = CallPublic(driver_, OLESTR("GetSettings"), Variant());
    if (c.call.hr != S_OK || !c.outData.IsArray()) return {};
    const Variant table = ArrayView(c.outData.get().parray).Get(0);
    if (!table.IsArray()) return {};
    const ArrayView t(table.get().parray);
    for (LONG row = t.Lower(2); row <= t.Upper(2); ++row)
        if (platform::SameTextAscii(VarToStr(t.Get(0, row).get()), id)) return t.Get(1, row);
    return {};
}

PublicCall TDllDriver::ShowSettingsDlg() { return CallPublic(driver_, OLESTR("ShowSettingsDlg"), Variant()); }
