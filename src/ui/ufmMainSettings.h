// TfrmSettings ("Параметры"), the registrar page of the common settings window, without its
// window: the connection boxes (local: port and speed; network: address and port; the password),
// the connection test, and the buttons that connect with the page's values, enter programming
// mode, open a table dialog (or the reports, or set the clock) and disconnect again.
#pragma once

#include <vector>

#include "link/uPortComboBox.h"
#include "ui/registrar_operations.h"
#include "ui/uBaseSettingsDeviceFrm.h"

// The dialogs the page's buttons open.
enum TPageDialog { pdCommonParams, pdOperators, pdSections, pdPaymentTypes, pdHeaderFooter, pdEthernet, pdReports };

class TSettingsPageView : public TUiHost {
public:
    // Exactly one of the two panels is visible.
    virtual void ShowLocalPanel(bool Local) = 0;
    // The page's values changed: show them again.
    virtual void ContentChanged() = 0;
    // Creates the dialog over the driver, shows it modally and frees it.
    virtual void RunDialog(TPageDialog Dialog, TRegistrarOperations &Driver) = 0;
};

class TfrmSettings : public TfrmBaseSettings {
public:
    TfrmSettings(TRegistrarOperations &ADriver, TSettingsPageView &AView, TPortSource Ports = {},
                 std::function<void()> PortStatesChanged = {});
    WideString Caption() const override { return OLESTR("Параметры"); }

    static const std::vector<std::int32_t> BaudRates;
    static constexpr int kDefaultBaudIndex = 6;  // 115200
    static constexpr std::size_t kPasswordLength = 4;
    static constexpr std::uint8_t kProgrammingMode = 4;
    // The settings a button buffers before it connects, and restores after.
    static const std::vector<WideString> ButtonSettings;

    // The page's controls.
    int ConnectionIndex = 0;  // 0 "Локально", 1 "По сети", -1 none
    WideString IPAddress, TCPPort, Password;
    int BaudIndex = kDefaultBaudIndex;
    TPortComboBox &PortBox() { return FPortBox; }

    void OnReadSettings() override;
    void OnSaveSettings(bool &AllowColse) override;
    void OnSaveSettings() override;

    // The page became visible, or the connection list's selection changed.
    void Shown();
    void ConnectionChanged(int Index);
    // The connection test ("Проверка связи"); returns its result code.
    std::int32_t TestConnection();
    // The buttons of "Настройка устройства".
    void OpenDialog(TPageDialog Dialog);
    // "Изменить дату и время": Now is the computer's current date and time (an OLE date).
    void SynchronizeClock(double Now);
    // The digits-only boxes accept digits and Backspace.
    static bool DigitKey(OLECHAR Key);

private:
    // With "По сети": the address and port boxes are filled (an error box names the first empty).
    bool NetworkBoxesFilled();
    // Connects with the page's values; on success Action runs; always disconnects; a failure of
    // the connection or of Action is shown.
    template <class Action>
    void WithDevice(bool ProgrammingMode, Action action);

    TRegistrarOperations &FDriver;
    TSettingsPageView &FView;
    TPortComboBox FPortBox;
};
