// RAII wrappers over VARIANT, BSTR and SAFEARRAY.
#include "automation/variant.h"

#include <cstring>

#include "automation/errors.h"

// Stops at the first value that is not VT_BYREF|VT_VARIANT, at a null link, or after
// kMaxReferenceDepth hops, so a variant that points at itself is returned after 16 steps instead
// of looping.
const VARIANT *FollowReferences(const VARIANT *v) {
    for (int depth = 0; depth < kMaxReferenceDepth && v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal; ++depth)
        v = v->pvarVal;
    return v;
}

// Same walk for a mutable variant; the cast only restores the constness the caller already had.
VARIANT *FollowReferences(VARIANT *v) {
    return const_cast<VARIANT *>(FollowReferences(static_cast<const VARIANT *>(v)));
}

// If the value reached is still a non-null reference, the walk was cut off by the depth limit and
// did not reach a plain value.
bool ReferenceChainTooLong(const VARIANT &v) {
    const VARIANT *end = FollowReferences(&v);
    return end->vt == (VT_BYREF | VT_VARIANT) && end->pvarVal;
}

SAFEARRAY *ArrayBehind(const VARIANT &value) {
    const VARIANT *v = FollowReferences(&value);
    if (!(v->vt & VT_ARRAY)) return nullptr;
    // For VT_ARRAY|VT_BYREF the array pointer sits one indirection further away, and a null
    // pointer-to-pointer yields null.
    if (v->vt & VT_BYREF) return v->pparray ? *v->pparray : nullptr;
    return v->parray;
}

Variant::Variant(const Variant &other) {
    VariantInit(&v_);
    // VariantCopy copies deeply: a BSTR is duplicated and an interface gets its own reference, so
    // both objects can be cleared independently.
    VariantCopy(&v_, const_cast<VARIANT *>(&other.v_));
}

Variant::Variant(Variant &&other) noexcept {
    // The bytes move unchanged and the source is reset to VT_EMPTY, so its destructor releases
    // nothing that now belongs to this object.
    std::memcpy(&v_, &other.v_, sizeof(VARIANT));
    VariantInit(&other.v_);
}

Variant::Variant(const VARIANT &v) {
    VariantInit(&v_);
    VariantCopy(&v_, const_cast<VARIANT *>(&v));
}

Variant &Variant::operator=(const Variant &other) {
    // VariantCopy clears the destination before copying, which releases the old contents; the self
    // check stops it from clearing the very value it is about to read.
    if (this != &other) VariantCopy(&v_, const_cast<VARIANT *>(&other.v_));
    return *this;
}

Variant &Variant::operator=(Variant &&other) noexcept {
    if (this != &other) {
        // The current value is released first because the memcpy overwrites it without freeing
        // anything.
        VariantClear(&v_);
        std::memcpy(&v_, &other.v_, sizeof(VARIANT));
        VariantInit(&other.v_);
    }
    return *this;
}

Variant Variant::Int(std::int32_t i) {
    // A default Variant is VT_EMPTY and owns nothing, so each factory sets the tag and its field
    // directly without clearing.
    Variant r;
    r.v_.vt = VT_I4;
    r.v_.lVal = i;
    return r;
}

Variant Variant::I2(std::int16_t i) {
    Variant r;
    r.v_.vt = VT_I2;
    r.v_.iVal = i;
    return r;
}

Variant Variant::Byte(std::uint8_t b) {
    Variant r;
    r.v_.vt = VT_UI1;
    r.v_.bVal = b;
    return r;
}

Variant Variant::Bool(bool b) {
    Variant r;
    r.v_.vt = VT_BOOL;
    r.v_.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return r;
}

Variant Variant::Single(float f) {
    Variant r;
    r.v_.vt = VT_R4;
    r.v_.fltVal = f;
    return r;
}

Variant Variant::Double(double d) {
    Variant r;
    r.v_.vt = VT_R8;
    r.v_.dblVal = d;
    return r;
}

Variant Variant::Date(double oleDate) {
    Variant r;
    r.v_.vt = VT_DATE;
    r.v_.date = oleDate;
    return r;
}

Variant Variant::Currency(std::int64_t scaled) {
    Variant r;
    r.v_.vt = VT_CY;
    r.v_.cyVal.int64 = scaled;
    return r;
}

Variant Variant::Str(WideStringView s) {
    Variant r;
    r.v_.vt = VT_BSTR;
    // The BSTR allocated here belongs to the Variant, and VariantClear frees it when the Variant
    // is destroyed or reassigned.
    r.v_.bstrVal = platform::AllocBstr(s);
    return r;
}

Variant Variant::Null() {
    Variant r;
    r.v_.vt = VT_NULL;
    return r;
}

Variant Variant::Dispatch(IDispatch *d) {
    Variant r;
    r.v_.vt = VT_DISPATCH;
    r.v_.pdispVal = d;
    // This AddRef is balanced by the Release that VariantClear performs, so the caller keeps its
    // own reference.
    if (d) d->AddRef();
    return r;
}

Variant Variant::TakeArray(SAFEARRAY *psa) { return TakeArray(psa, VT_VARIANT); }

// The array is not copied. The element type only sets the tag, and VariantClear uses that tag to
// destroy the array when the Variant is cleared.
Variant Variant::TakeArray(SAFEARRAY *psa, VARTYPE elementType) {
    Variant r;
    r.v_.vt = static_cast<VARTYPE>(VT_ARRAY | elementType);
    r.v_.parray = psa;
    return r;
}

SAFEARRAY *Variant::Array() const { return ArrayBehind(v_); }

VARIANT Variant::Detach() {
    // Afterwards this object is reset to empty, so one owner remains and nothing is freed twice.
    VARIANT out;
    std::memcpy(&out, &v_, sizeof(VARIANT));
    VariantInit(&v_);
    return out;
}

void Variant::Attach(VARIANT &v) {
    // The previous value is released first; the source is then reset to empty so the caller does
    // not clear what this object now owns.
    VariantClear(&v_);
    std::memcpy(&v_, &v, sizeof(VARIANT));
    VariantInit(&v);
}

// ---- ArrayView ---------------------------------------------------------------------------------

LONG ArrayView::Lower(UINT dim) const {
    LONG b = 0;
    // SafeArrayGetLBound fails for a dimension outside 1..Dims(), and that failure becomes an
    // EVariantError.
    if (FAILED(SafeArrayGetLBound(psa_, dim, &b))) throw EVariantError(OLESTR("Неверная размерность массива"));
    return b;
}

LONG ArrayView::Upper(UINT dim) const {
    LONG b = 0;
    if (FAILED(SafeArrayGetUBound(psa_, dim, &b))) throw EVariantError(OLESTR("Неверная размерность массива"));
    return b;
}

VARTYPE ArrayView::ElementType() const {
    VARTYPE vt = VT_EMPTY;
    // A null array, or one whose element type cannot be read, reports VT_EMPTY.
    if (psa_) SafeArrayGetVartype(psa_, &vt);
    return vt;
}

Variant ArrayView::Get(LONG index) const { return GetAt({index}); }

Variant ArrayView::Get(LONG index1, LONG index2) const { return GetAt({index1, index2}); }

Variant ArrayView::GetAt(const std::vector<LONG> &indices) const {
    // The number of indices must equal the number of dimensions, so a two-dimensional array read
    // with one index throws. The null check comes first so Dims() never sees a null array.
    if (!psa_ || indices.size() != Dims()) throw EVariantError(OLESTR("Неверная размерность массива"));
    void *p = nullptr;
    // The indices are copied because SafeArrayPtrOfIndex takes a non-const pointer.
    std::vector<LONG> idx(indices);
    if (FAILED(SafeArrayPtrOfIndex(psa_, idx.data(), &p))) throw EVariantError(OLESTR("Индекс вне границ массива"));
    VARTYPE et = ElementType();
    // VARIANT elements are deep-copied into the result, leaving the array's own element untouched.
    if (et == VT_VARIANT) return Variant(*static_cast<VARIANT *>(p));
    // Any other element type: wrap the element in a by-reference variant and copy through it.
    VARIANT ref;
    VariantInit(&ref);
    // A by-reference variant of the element's type lets VariantCopyInd produce an owned value, so
    // a BSTR element, for example, is duplicated and not shared with the array.
    ref.vt = static_cast<VARTYPE>(VT_BYREF | et);
    ref.byref = p;
    Variant out;
    if (FAILED(VariantCopyInd(out.ptr(), &ref))) throw EVariantError(OLESTR("Неподдерживаемый тип элемента массива"));
    return out;
}

// ---- VariantArray ------------------------------------------------------------------------------

VariantArray::VariantArray(ULONG count, LONG lowerBound) : psa_(SafeArrayCreateVector(VT_VARIANT, lowerBound, count)) {
    // A null result from SafeArrayCreateVector is reported as std::bad_alloc, so construction
    // never yields an object without an array.
    if (!psa_) throw std::bad_alloc();
}

VariantArray VariantArray::Table(ULONG columns, ULONG rows) {
    // Each bound is {element count, lower bound}, so both dimensions start at 0.
    SAFEARRAYBOUND b[2] = {{columns, 0}, {rows, 0}};
    SAFEARRAY *psa = SafeArrayCreate(VT_VARIANT, 2, b);
    if (!psa) throw std::bad_alloc();
    return VariantArray(psa);
}

VariantArray VariantArray::Of(std::initializer_list<Variant> values) {
    VariantArray a(static_cast<ULONG>(values.size()));
    LONG i = 0;
    // Values go to indices 0, 1, 2… in list order, and each is copied into the array.
    for (const Variant &v : values) a.Put(i++, v);
    return a;
}

VariantArray::~VariantArray() {
    if (psa_) SafeArrayDestroy(psa_);
}

void VariantArray::Put(LONG index, const Variant &value) {
    // SafeArrayPutElement copies the value into the slot and releases what the slot held; an index
    // outside the bounds throws.
    if (FAILED(SafeArrayPutElement(psa_, &index, const_cast<VARIANT *>(value.ptr()))))
        throw EVariantError(OLESTR("Индекс вне границ массива"));
}

void VariantArray::Put(LONG column, LONG row, const Variant &value) {
    LONG idx[2] = {column, row};
    if (FAILED(SafeArrayPutElement(psa_, idx, const_cast<VARIANT *>(value.ptr()))))
        throw EVariantError(OLESTR("Индекс вне границ массива"));
}

Variant VariantArray::ToVariant() {
    SAFEARRAY *p = psa_;
    // Nulling psa_ hands the array to the Variant, so this object's destructor does not destroy
    // it; afterwards this object holds no array.
    psa_ = nullptr;
    return Variant::TakeArray(p);
}
