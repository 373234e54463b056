// Write-back of a call's arguments into the host's variables. Planned first (every value is
// converted to the type of its target), then applied, so a value that cannot be stored leaves
// every host variable untouched.
#pragma once

#include <vector>

#include "automation/variant.h"

struct WriteBackItem {
    VARIANT *target = nullptr;  // after following VT_BYREF|VT_VARIANT chains
    Variant value;              // for a plain target: the element itself; else the converted value
};

using WriteBackPlan = std::vector<WriteBackItem>;

// Converts every element of params for its argument of dp. False, with the reason, when an
// element cannot be stored into its target's type.
bool PlanWriteBack(DISPPARAMS *dp, SAFEARRAY *params, WriteBackPlan &plan, WideString &error);
void ApplyWriteBack(WriteBackPlan &plan);
