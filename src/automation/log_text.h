// The text form of host values in the debug log: scalars by type, arrays of any number of
// dimensions as "[((...)(...))]", nested arrays in the same form.
#pragma once

#include "automation/variant.h"
#include "platform/wide_string.h"

WideString VariantToLogText(const VARIANT &v);
WideString ArrayToLogText(const VARIANT &v);
inline WideString VariantToLogText(const Variant &v) { return VariantToLogText(v.get()); }
inline WideString ArrayToLogText(const Variant &v) { return ArrayToLogText(v.get()); }
