// The usual variant conversions, written once for both systems: a value of any automation type
// to an integer, Boolean, double, currency, date or text, and texts to numbers and dates in the
// user's locale (platform/locale.h). A conversion that cannot be made throws EVariantError
// (wrong type) or EConvertError (a text that is no number or date).
#pragma once

#include <cstdint>
#include <optional>

#include "automation/variant.h"
#include "common/currency.h"
#include "platform/clock.h"
#include "platform/wide_string.h"

// VT_I2, VT_I4, VT_BOOL, VT_I1, VT_UI1, VT_UI2, VT_UI4, VT_I8, VT_UI8: the ordinal types.
bool IsOrdinalType(VARTYPE vt);
// Ordinal types plus VT_R4, VT_R8 and VT_CY.
bool IsNumericType(VARTYPE vt);
bool IsStringType(VARTYPE vt);
// The type of the value behind any chain of references (the by-reference bit removed).
VARTYPE BaseType(const VARIANT &v);
// The value behind any chain of references, as a copy without indirection.
Variant Deref(const VARIANT &v);

std::int32_t VarToInt(const VARIANT &v);
std::int64_t VarToInt64(const VARIANT &v);
bool VarToBool(const VARIANT &v);
double VarToDouble(const VARIANT &v);
Currency VarToCurr(const VARIANT &v);
// Rounded half to even to four decimals; EVariantError when out of range.
Currency DoubleToCurr(double d);
double VarToDateTime(const VARIANT &v);
WideString VarToStr(const VARIANT &v);

inline std::int32_t VarToInt(const Variant &v) { return VarToInt(v.get()); }
inline bool VarToBool(const Variant &v) { return VarToBool(v.get()); }
inline double VarToDouble(const Variant &v) { return VarToDouble(v.get()); }
inline Currency VarToCurr(const Variant &v) { return VarToCurr(v.get()); }
inline double VarToDateTime(const Variant &v) { return VarToDateTime(v.get()); }
inline WideString VarToStr(const Variant &v) { return VarToStr(v.get()); }

// Texts and numbers in the user's locale.
std::optional<double> TryStrToFloat(WideStringView text);
std::optional<double> TryStrToDateTime(WideStringView text);
// 15 significant digits, the locale's decimal separator ("1,5"; "0,333333333333333").
WideString FloatToStr(double d);
// The shortest text that reads back as the same double, with the locale's separator.
WideString FloatToStrShortest(double d);
// The shortest text that reads back as the same single: 0.1f is "0,1", not its double's digits.
WideString SingleToStrShortest(float f);
// The locale's short date, and the time when it is not midnight: "13.12.2026 09:05:00".
WideString DateTimeToStr(double oleDate);
// Round half to even of a double to a whole number.
double RoundHalfEven(double d);
