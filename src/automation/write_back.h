// Write-back of a call's arguments into the host's variables. Before the call, every argument is
// checked: a by-reference target of a type the write-back cannot store refuses the call, so no
// handler runs for an argument that could never receive its value. After the call, every element
// is converted to the type of its target and then stored; an element whose value cannot be
// converted (an array for a by-reference integer) is left out and reported, and its host
// variable keeps what it held: the other arguments and the call's own result still reach the host.
#pragma once

#include <vector>

#include "automation/variant.h"

struct WriteBackItem {
    VARIANT *target = nullptr;  // after following VT_BYREF|VT_VARIANT chains
    Variant value;              // for a plain target: the element itself; else the converted value
};

using WriteBackPlan = std::vector<WriteBackItem>;

// An element that could not be converted for its target; argument is 0 for the first the host wrote.
struct WriteBackFailure {
    UINT argument = 0;
    WideString reason;
};

// True when the argument's target (after its reference chain) is a plain variant, a null
// reference, or a reference to a type the write-back stores.
bool CanWriteBackInto(const VARIANT &argument);
// Converts every element of params for its argument of dp; elements that cannot be converted
// are listed in failures and left out of the plan.
WriteBackPlan PlanWriteBack(DISPPARAMS *dp, SAFEARRAY *params, std::vector<WriteBackFailure> &failures);
void ApplyWriteBack(WriteBackPlan &plan);
