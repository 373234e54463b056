// The fiscal methods' argument checker and required-position reader.
#include "fiscal/argument_check.h"

#include "automation/array_readers.h"
#include "automation/errors.h"
#include "automation/result_codes.h"
#include "automation/variant_convert.h"

bool ValueIsOfKind(const Variant &value, TArgumentKind kind) {
    const VARTYPE t = BaseType(value.get());
    // Classification uses the base type that BaseType returns; akArray looks only at the VT_ARRAY
    // flag, so an array of any element type passes.
    switch (kind) {
        case akAny: return true;
        case akOrdinal: return IsOrdinalType(t);
        case akNumeric: return IsNumericType(t);
        case akString: return IsStringType(t);
        case akArray: return (t & VT_ARRAY) != 0;
        case akDate: return t == VT_DATE;
    }
    // Reached only for a kind value outside the six codes, which is rejected.
    return false;
}

std::int32_t CheckArguments(const Variant &InData, std::initializer_list<TArgumentKind> kinds) {
    LONG position = 0;
    for (TArgumentKind kind : kinds) {
        // Null reads as null here (only "any" accepts it); a missing position as empty.
        Variant value;
        // If InData is not a one-dimensional array, or its bounds do not cover this position,
        // value stays empty; with a lower bound of 1, position 0 already reads as empty.
        if (InData.Array() && SafeArrayGetDim(InData.Array()) == 1) {
            ArrayView view(InData.Array());
            if (position >= view.Lower(1) && position <= view.Upper(1)) value = view.Get(position);
        }
        // Checking stops at the first mismatch, and elements past the listed kinds are never
        // examined.
        if (!ValueIsOfKind(value, kind)) return kResultBadParameters;
        ++position;
    }
    return kResultOk;
}

Variant RequiredElement(const Variant &InData, LONG index) {
    SAFEARRAY *psa = InData.Array();
    if (!psa || SafeArrayGetDim(psa) != 1) throw EVariantError(OLESTR("Входные параметры должны быть массивом"));
    ArrayView view(psa);
    if (index < view.Lower(1) || index > view.Upper(1))
        throw EVariantError(OLESTR("Отсутствует обязательный параметр ") +
                            platform::Utf8ToWide(std::to_string(index)));
    return Deref(view.Get(index).get());
}
