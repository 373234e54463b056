// TSettingsDriver: the registrar driver with its settings window, the class the DLL serves. Its
// ShowSettingsWindow opens the common settings window with the registrar page modally over the
// host's active window and answers True when it was closed with OK. Where no window system
// exists (the Linux build), ShowSettingsDlg answers 1003, "Команда не поддерживается
// устройством", instead of pretending the user cancelled.
#pragma once

#include "driver/uDriver.h"

class TSettingsDriver : public TDriver {
public:
    bool ShowSettingsWindow() override;
    void RegisterMethods() override;
};

// Opens the settings window for the driver (ShowSettingsWindow's body); false when it was not
// closed with OK or no window can be shown.
bool ShowDriverSettingsWindow(TDriver &Driver);
// Whether this build can show the settings window.
bool SettingsWindowAvailable();

// Creates the served driver as the class factory does; the caller owns its one reference.
TSettingsDriver *CreateSettingsDriverObject();
