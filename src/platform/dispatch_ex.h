// IDispatchEx, the dispatch interface of script engines (names found with GetDispID): the
// system's declaration on Windows, ours of the same layout on POSIX. Kept apart from the OLE
// Automation subset because only the equipment-manager call and its tests need it.
#pragma once

#include "dispatch_ex_types.h"
#include "platform/oleauto.h"
