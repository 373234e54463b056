// The compiled client of the host scenario under Windows (Wine): creates the driver through COM
// by its ProgID, runs the scenario, then checks two objects side by side, an object released
// while enabled, and that the library may be unloaded once every object is gone.
//   kestrel_com_client <tcp port> <devices folder> <report file> [<not run>]
#include <cstdio>
#include <cwchar>
#include <fstream>

#include "host_scenario.h"

namespace {

IDispatch *CreateDriver(const CLSID &clsid) {
    IDispatch *object = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                  reinterpret_cast<void **>(&object));
    return SUCCEEDED(hr) ? object : nullptr;
}

bool CanUnloadNow() {
    HMODULE dll = GetModuleHandleW(L"kestrel.dll");
    if (!dll) return false;
    using Fn = HRESULT(STDAPICALLTYPE *)();
    auto fn = reinterpret_cast<Fn>(reinterpret_cast<void *>(GetProcAddress(dll, "DllCanUnloadNow")));
    return fn && fn() == S_OK;
}

bool Run(const ScenarioOptions &options, WideString &report, WideString &checks) {
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(L"TavraEq.KestrelONLINE", &clsid))) {
        checks += L"FAILED: the ProgID is not registered\n";
        return false;
    }
    IDispatch *driver = CreateDriver(clsid);
    if (!driver) {
        checks += L"FAILED: CoCreateInstance\n";
        return false;
    }
    bool ok = RunHostScenario(driver, options, report);
    driver->Release();
    if (!ok) return false;

    IDispatch *first = CreateDriver(clsid);
    IDispatch *second = CreateDriver(clsid);
    ok = first && second && CheckSideBySide(first, second, checks);
    if (first) first->Release();
    if (second) second->Release();

    IDispatch *enabled = CreateDriver(clsid);
    ok = enabled && EnableForRelease(enabled, options, checks) && ok;
    if (enabled) enabled->Release();

    const bool unload = CanUnloadNow();
    checks += WideString(L"DllCanUnloadNow after the last release: ") + (unload ? L"S_OK" : L"S_FALSE") + L"\n";
    return ok && unload;
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: kestrel_com_client <tcp port> <devices folder> <report file> [<not run>]\n");
        return 2;
    }
    ScenarioOptions options;
    options.TcpPort = static_cast<int>(std::wcstol(argv[1], nullptr, 10));
    if (argc == 5) options.NotRun = argv[4];
    options.DevicesFolder = argv[2];
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 3;
    WideString report, checks;
    bool ok = Run(options, report, checks);
    CoUninitialize();
    std::ofstream(argv[3], std::ios::binary) << platform::WideToUtf8(report);
    std::fputs(platform::WideToUtf8(checks).c_str(), stdout);
    return ok ? 0 : 1;
}
