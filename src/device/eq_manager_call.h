// The one call the driver makes into the host: the equipment manager's GetAppProperty, reached
// late-bound through the host object's IDispatch. Both kinds of manager are served: a compiled
// one that takes three by-reference strings, and a script object (Windows Script Host, the
// host's own script engine) that finds its names through IDispatchEx and writes back only
// through by-reference variants. Nothing here knows about devices or settings.
#pragma once

#include "platform/oleauto.h"
#include "platform/wide_string.h"

// Calls host.GetAppProperty(DeviceID, PropName, Value). True when the host's result converts to
// True; Value then holds what the host wrote. Throws EKestrelError when the host object has no
// such method or its Invoke fails.
bool CallHostGetAppProperty(IDispatch *host, WideStringView DeviceID, WideStringView PropName, WideString &Value);
