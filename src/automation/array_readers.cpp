// Element readers of host arrays.
#include "automation/array_readers.h"

#include "automation/errors.h"
#include "automation/variant_convert.h"
#include "platform/clock.h"

namespace {

SAFEARRAY *ArrayOf(const Variant &v) { return v.Array(); }

// An element counts as present unless its type is VT_EMPTY or VT_NULL, so every reader below
// returns its default for such an element just as for one past the end.
bool PresentValue(const Variant &e) {
    VARTYPE t = BaseType(e.get());
    return t != VT_EMPTY && t != VT_NULL;
}

// An index below the lower bound throws EVariantError, while the callers treat an index above the
// upper bound as absent. For bounds 1..3, index 0 throws and index 4 gives false.
void CheckLower(SAFEARRAY *psa, UINT dim, LONG index) {
    if (index < ArrayView(psa).Lower(dim)) throw EVariantError(OLESTR("Индекс вне границ массива"));
}

}  // namespace

// The order of the tests matters. An index past the upper bound of dimension 1 is absent, one
// below its lower bound throws, and only after that is an array of more than one dimension
// reported as absent, so a two-dimensional array can still throw here.
bool ArrayHasElement(const Variant &array, LONG index) {
    SAFEARRAY *psa = ArrayOf(array);
    if (!psa || SafeArrayGetDim(psa) < 1) return false;
    ArrayView view(psa);
    if (view.Upper(1) < index) return false;
    CheckLower(psa, 1, index);
    if (view.Dims() != 1) return false;
    return PresentValue(view.Get(index));
}

Variant ArrayGetVariant(const Variant &array, LONG index) {
    // Each reader first asks ArrayHasElement, so the same throw below the lower bound applies to
    // it. It then reads the element again through a fresh ArrayView.
    if (!ArrayHasElement(array, index)) return Variant();
    return ArrayView(ArrayOf(array)).Get(index);
}

WideString ArrayGetStr(const Variant &array, LONG index, WideStringView def) {
    if (!ArrayHasElement(array, index)) return WideString(def);
    return VarToStr(ArrayView(ArrayOf(array)).Get(index));
}

std::int32_t ArrayGetInt(const Variant &array, LONG index, std::int32_t def) {
    if (!ArrayHasElement(array, index)) return def;
    return VarToInt(ArrayView(ArrayOf(array)).Get(index));
}

bool ArrayGetBool(const Variant &array, LONG index, bool def) {
    if (!ArrayHasElement(array, index)) return def;
    return VarToBool(ArrayView(ArrayOf(array)).Get(index));
}

double ArrayGetDate(const Variant &array, LONG index) {
    // There is no caller default here: an absent element gives the current local time as an OLE
    // date.
    if (!ArrayHasElement(array, index)) return platform::LocalTimeToOleDate(platform::DefaultClock().Now());
    return VarToDateTime(ArrayView(ArrayOf(array)).Get(index));
}

// The array needs exactly two dimensions, with the column checked against dimension 1 and the row
// against dimension 2. Both upper bounds are tested before either lower bound, so a row past its
// end gives false even when the column is below its lower bound.
bool ArrayHasElement2(const Variant &array, LONG column, LONG row) {
    SAFEARRAY *psa = ArrayOf(array);
    if (!psa || SafeArrayGetDim(psa) != 2) return false;
    ArrayView view(psa);
    if (view.Upper(1) < column || view.Upper(2) < row) return false;
    CheckLower(psa, 1, column);
    CheckLower(psa, 2, row);
    return PresentValue(view.Get(column, row));
}

Variant ArrayGetVariant2(const Variant &array, LONG column, LONG row) {
    if (!ArrayHasElement2(array, column, row)) return Variant();
    return ArrayView(ArrayOf(array)).Get(column, row);
}

std::int32_t ArrayGetInt2(const Variant &array, LONG column, LONG row, std::int32_t def) {
    if (!ArrayHasElement2(array, column, row)) return def;
    return VarToInt(ArrayView(ArrayOf(array)).Get(column, row));
}

namespace {

// An unknown type code accepts no value, so VarToTypedDefault swaps in the default and then throws
// in its switch.
bool AcceptedKind(int typeCode, VARTYPE t) {
    switch (typeCode) {
        case tdInteger: return IsOrdinalType(t);
        case tdDouble:
        case tdCurrency: return IsNumericType(t);
        case tdDate: return t == VT_DATE;
        case tdBoolean: return t == VT_BOOL;
        case tdString: return IsStringType(t);
        default: return false;
    }
}

}  // namespace

Variant VarToTypedDefault(const Variant &value, int typeCode, const Variant &def) {
    Variant v = Deref(value.get());
    // A value that fails AcceptedKind is replaced by the default before any conversion. The
    // default itself is not checked against the kind and goes straight to the converter below.
    if (v.IsEmpty() || v.IsNull() || !AcceptedKind(typeCode, v.vt())) v = Deref(def.get());
    switch (typeCode) {
        case tdInteger: return Variant::Int(VarToInt(v));
        case tdDouble: return Variant::Double(VarToDouble(v));
        case tdCurrency: return Variant::Currency(VarToCurr(v).scaled);
        case tdDate: return Variant::Date(VarToDateTime(v));
        case tdBoolean: return Variant::Bool(VarToBool(v));
        case tdString: return Variant::Str(VarToStr(v));
        default: throw EVariantError(OLESTR("Неизвестный код типа"));
    }
}
