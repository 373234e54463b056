// Readers of elements of the host's variant arrays, each with a default for an element that is
// absent, empty or null; and the typed reader the receipt tables use, which never parses text.
#pragma once

#include <cstdint>

#include "automation/variant.h"
#include "platform/wide_string.h"

bool ArrayHasElement(const Variant &array, LONG index);
WideString ArrayGetStr(const Variant &array, LONG index, WideStringView def);
std::int32_t ArrayGetInt(const Variant &array, LONG index, std::int32_t def);
bool ArrayGetBool(const Variant &array, LONG index, bool def);
// The default is the current local date and time.
double ArrayGetDate(const Variant &array, LONG index);
// The element itself (a copy), or an empty variant when absent.
Variant ArrayGetVariant(const Variant &array, LONG index);

bool ArrayHasElement2(const Variant &array, LONG column, LONG row);
std::int32_t ArrayGetInt2(const Variant &array, LONG column, LONG row, std::int32_t def);
Variant ArrayGetVariant2(const Variant &array, LONG column, LONG row);

// Type codes of VarToTypedDefault (the variant type of the stored value).
enum TypedDefaultCode { tdInteger = 3, tdDouble = 5, tdCurrency = 6, tdDate = 7, tdBoolean = 11, tdString = 256 };

// An empty or null value, or one not of the wanted kind, is replaced by the default; the result is
// then converted to the wanted type: VT_I4, VT_R8, VT_CY, VT_DATE, VT_BOOL or VT_BSTR.
Variant VarToTypedDefault(const Variant &value, int typeCode, const Variant &def);
