// No window system on POSIX builds: the settings window cannot be shown.
#include "ui/settings_driver.h"

bool ShowDriverSettingsWindow(TDriver &) { return false; }
bool SettingsWindowAvailable() { return false; }
