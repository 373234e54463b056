// The settings window under Wine, reached the way the host reaches it: kestrel.dll loaded, the
// class "TavraEq.KestrelONLINE" created through the library's class factory, Init and Open with
// the host's equipment manager, SetSettings pointing the connection at the registrar emulator on
// 127.0.0.1, and ShowSettingsDlg called through IDispatch::Invoke. While the host's thread is
// inside that call, a second thread works with the window like a user (window_checks_win32.h) and
// closes it with Cancel; the host then checks the call's answer and that the settings are as
// before. Each window is saved as a BMP into the folder given. Prints one line per check; the exit
// code is the number of failed checks.
//
// With --layout, the run checks the layout at the screen's DPI instead of the whole window: the
// window, every table dialog and the settings list scaled, fitting and not overlapping, their
// pictures named with the DPI (run with the Wine prefix's LogPixels raised).
//
//   kestrel_settings_window_check.exe <emulator TCP port> <screenshot folder> <devices folder>
//                                     [--layout <expected dpi>]
#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

#include "automation/variant_convert.h"
#include "dll_driver_win32.h"
#include "window_checks_win32.h"
#include "window_probe_win32.h"

namespace {

using namespace window_check;

int layoutDpi = 0;  // --layout: the DPI the screen must have

// The user's thread measures in physical pixels, whatever the host's thread is.
void MeasureInPixels() {
    using SetThreadDpiAwarenessContextFn = void *(WINAPI *)(void *);
    if (auto fn = reinterpret_cast<SetThreadDpiAwarenessContextFn>(reinterpret_cast<void *>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext"))))
        fn(reinterpret_cast<void *>(static_cast<INT_PTR>(-4)));  // per monitor, version 2
}

void CheckScaled(HWND main, HWND page) {
    const std::string suffix = "-" + std::to_string(layoutDpi) + "dpi";
    Check(ScreenDpi() == layoutDpi, "the screen at " + std::to_string(ScreenDpi()) + " dpi");
    CheckLayout(main, "Настройки", {480, 470}, IDOK, 26);
    Shot(main, "settings" + suffix);
    CheckTableDialogs(page, suffix);
    CheckSettingsListLayout(main, suffix);
}

void Drive() {
    MeasureInPixels();
    HWND main = WaitWindow(L"Настройки");
    Check(main != nullptr, "window found by its caption \"Настройки\"");
    if (!main) return;
    HWND page = FindWindowExW(main, nullptr, L"#32770", L"Параметры");
    Check(page != nullptr, "registrar page \"Параметры\"");
    if (page && layoutDpi) {
        CheckScaled(main, page);
    } else if (page) {
        CheckPage(main, page);
        CheckLayout(main, "Настройки", {480, 470}, IDOK, 26);
        CheckTableDialogs(page);
        CheckHelpPopups(main);
        CheckMoreMenu(main);
        CheckSettingsList(main, page);
    }
    PostMessageW(main, WM_COMMAND, IDCANCEL, 0);
    const bool closed = WaitGone(main);
    Check(closed, "window closed with Cancel" + (closed ? std::string() : ": still open:" + VisibleWindows(main)));
    if (!closed) {
        // The host's thread would wait for the window for ever: end the run with the count.
        std::printf("%d failed\n", Failures());
        std::fflush(stdout);
        ExitProcess(static_cast<UINT>(Failures()));
    }
}

WideString Text(const Variant &v) { return v.vt() == VT_EMPTY ? WideString() : VarToStr(v.get()); }

int Run(int port, const std::wstring &devices) {
    TDllDriver driver;
    std::string error;
    const bool created = driver.Create(error);
    Check(created, created ? "kestrel.dll: TavraEq.KestrelONLINE created through its class factory" : error);
    if (!created) return Failures();
    // The host makes each device's folder; the driver's debug log goes there.
    CreateDirectoryW(devices.c_str(), nullptr);
    CreateDirectoryW((devices + L"\\KKT1").c_str(), nullptr);
    Check(driver.InitAndOpen(devices, OLESTR("KKT1")), "Init and Open with the host's equipment manager");
    Check(driver.SetSettings({{OLESTR("ConnectionType"), Variant::Int(1)},
                              {OLESTR("IPAddress"), Variant::Str(OLESTR("127.0.0.1"))},
                              {OLESTR("TCPPort"), Variant::Int(port)},
                              {OLESTR("ConnectPassword"), Variant::Str(OLESTR("0000"))},
                              {OLESTR("DebugLogEnabled"), Variant::Bool(true)}}),
          "SetSettings: the emulator on 127.0.0.1, the debug log on");

    std::thread user(Drive);
    const PublicCall shown = driver.ShowSettingsDlg();
    user.join();
    const Variant code = shown.outData.IsArray() ? ArrayView(shown.outData.get().parray).Get(0) : Variant();
    Check(shown.call.hr == S_OK && shown.call.result.vt() == VT_BOOL && !VarToBool(shown.call.result) &&
              code.vt() != VT_EMPTY && VarToInt(code) == 201,
          "ShowSettingsDlg through Invoke answered False, code " + U8(Text(code)) + " after Cancel");
    if (layoutDpi) return Failures();
    Check(VarToInt(driver.Setting(OLESTR("TCPPort"))) == port &&
              Text(driver.Setting(OLESTR("ConnectPassword"))) == OLESTR("0000") &&
              !VarToBool(driver.Setting(OLESTR("DisableCut"))),
          "GetSettings after Cancel: the settings from before the window (also those the list changed)");
    return Failures();
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc != 4 && !(argc == 6 && std::wstring(argv[4]) == L"--layout")) {
        std::fprintf(stderr, "usage: kestrel_settings_window_check <emulator port> <screenshot folder> <devices folder> "
                             "[--layout <dpi>]\n");
        return 100;
    }
    if (argc == 6) layoutDpi = _wtoi(argv[5]);
    SetShotFolder(argv[2]);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 101;
    const int failed = Run(_wtoi(argv[1]), argv[3]);
    CoUninitialize();
    std::printf("%d failed\n", failed);
    return failed;
}
