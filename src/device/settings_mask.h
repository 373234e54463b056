// The masking of secret settings in logged host values. A host may pass its settings table in any
// shape: as GetSettings returns it, without the outer array, wrapped twice, with other bounds, as
// a typed array of strings, nested anywhere. The masked copy keeps the value's shape and writes
// *** into every cell that shares a line (all indices but one) with a secret setting's ID,
// except cells that hold a setting's ID themselves.
#pragma once

#include "automation/uCOMSupport.h"

inline constexpr OLECHAR kSecretMask[] = OLESTR("***");

// A copy of the value for the log, every array in it turned into a variant array of the same
// bounds and masked. Throws when a part of it cannot be read; the caller then logs *** for it all.
Variant MaskedSecrets(const Variant &value, const TBaseObject &object);
