// Self-registration: the registry keys through which a client finds the class by its ProgID and
// loads this library, written for the whole machine (HKEY_CLASSES_ROOT) or for the current user
// only (HKEY_CURRENT_USER\Software\Classes), and removed again.
#pragma once

#include "platform/oleauto.h"

namespace com {

enum class TRegistrationScope { Machine, User };

// Writes every key; on a failure removes what it wrote and returns the failure.
HRESULT RegisterServer(TRegistrationScope scope);
// Removes every key the registration writes; keys already absent are no failure.
HRESULT UnregisterServer(TRegistrationScope scope);
// The scope named by regsvr32's /i: text: "user" (any case) for the current user, else the machine.
TRegistrationScope ScopeFromCommandLine(const wchar_t *commandLine);

}  // namespace com
