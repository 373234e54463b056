// RAII wrappers over the OLE storage types, so business code never clears a VARIANT or frees a
// BSTR or SAFEARRAY by hand:
//   Variant       owns one VARIANT (copy = VariantCopy, destruction = VariantClear);
//   BstrHolder    owns one BSTR;
//   VariantArray  owns a SAFEARRAY of VARIANT elements of one or two dimensions and reads/writes
//                 elements by index; ArrayView reads any array it does not own.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/oleauto.h"
#include "platform/wide_string.h"

// The most VT_BYREF|VT_VARIANT links followed from one value. A host can build a chain that
// points back to itself; every place that follows references stops after this many, and the call
// layer refuses an argument whose chain is longer before any handler runs.
constexpr int kMaxReferenceDepth = 16;

// The variant at the end of a VT_BYREF|VT_VARIANT chain (a null link ends it), after at most
// kMaxReferenceDepth links.
const VARIANT *FollowReferences(const VARIANT *v);
VARIANT *FollowReferences(VARIANT *v);
// True when the chain from v does not end within kMaxReferenceDepth links (a cycle, or too long).
bool ReferenceChainTooLong(const VARIANT &v);
// The array behind a value (following references), or null when it holds none.
SAFEARRAY *ArrayBehind(const VARIANT &v);

class Variant {
public:
    Variant() { VariantInit(&v_); }
    ~Variant() { VariantClear(&v_); }
    Variant(const Variant &other);
    Variant(Variant &&other) noexcept;
    Variant &operator=(const Variant &other);
    Variant &operator=(Variant &&other) noexcept;
    explicit Variant(const VARIANT &v);  // deep copy

    static Variant Int(std::int32_t i);
    static Variant I2(std::int16_t i);
    static Variant Byte(std::uint8_t b);
    static Variant Bool(bool b);
    static Variant Single(float f);
    static Variant Double(double d);
    static Variant Date(double oleDate);
    static Variant Currency(std::int64_t scaled);  // value times 10000
    static Variant Str(WideStringView s);
    static Variant Null();
    static Variant Dispatch(IDispatch *d);           // adds a reference
    static Variant TakeArray(SAFEARRAY *psa);         // takes ownership of a VARIANT array
    static Variant TakeArray(SAFEARRAY *psa, VARTYPE elementType);

    VARTYPE vt() const { return v_.vt; }
    bool IsEmpty() const { return v_.vt == VT_EMPTY; }
    bool IsNull() const { return v_.vt == VT_NULL; }
    bool IsArray() const { return (v_.vt & VT_ARRAY) != 0; }
    SAFEARRAY *Array() const;  // the array behind the value (following one reference), or null

    const VARIANT &get() const { return v_; }
    VARIANT &get() { return v_; }
    VARIANT *ptr() { return &v_; }
    const VARIANT *ptr() const { return &v_; }
    void Clear() { VariantClear(&v_); }
    // Gives the VARIANT to the caller, who must clear it; this object becomes empty.
    VARIANT Detach();
    void Attach(VARIANT &v);  // takes ownership; v becomes empty

private:
    VARIANT v_;
};

class BstrHolder {
public:
    BstrHolder() = default;
    explicit BstrHolder(WideStringView s) : b_(platform::AllocBstr(s)) {}
    ~BstrHolder() { SysFreeString(b_); }
    BstrHolder(const BstrHolder &) = delete;
    BstrHolder &operator=(const BstrHolder &) = delete;
    BSTR get() const { return b_; }
    BSTR *out() {
        SysFreeString(b_);
        b_ = nullptr;
        return &b_;
    }
    WideString Text() const { return platform::BstrText(b_); }

private:
    BSTR b_ = nullptr;
};

// Reads an array it does not own. Indices are absolute (bounds included), dimensions 1-based.
class ArrayView {
public:
    explicit ArrayView(SAFEARRAY *psa) : psa_(psa) {}
    bool Valid() const { return psa_ != nullptr; }
    UINT Dims() const { return SafeArrayGetDim(psa_); }
    LONG Lower(UINT dim = 1) const;
    LONG Upper(UINT dim = 1) const;
    LONG Count(UINT dim = 1) const { return Upper(dim) - Lower(dim) + 1; }
    VARTYPE ElementType() const;
    // The element as a Variant; non-variant arrays are converted element by element.
    // Throws EVariantError when an index is out of bounds.
    Variant Get(LONG index) const;
    Variant Get(LONG index1, LONG index2) const;
    Variant GetAt(const std::vector<LONG> &indices) const;
    SAFEARRAY *get() const { return psa_; }

private:
    SAFEARRAY *psa_;
};

// Owns a SAFEARRAY of VARIANT elements.
class VariantArray {
public:
    // One dimension of count elements starting at lowerBound.
    explicit VariantArray(ULONG count, LONG lowerBound = 0);
    // Two dimensions: columns (dimension 1) by rows (dimension 2), both from 0.
    static VariantArray Table(ULONG columns, ULONG rows);
    // An array of the given values, lower bound 0.
    static VariantArray Of(std::initializer_list<Variant> values);
    ~VariantArray();
    VariantArray(const VariantArray &) = delete;
    VariantArray &operator=(const VariantArray &) = delete;
    VariantArray(VariantArray &&other) noexcept : psa_(other.psa_) { other.psa_ = nullptr; }

    void Put(LONG index, const Variant &value);
    void Put(LONG column, LONG row, const Variant &value);
    Variant Get(LONG index) const { return ArrayView(psa_).Get(index); }
    ArrayView View() const { return ArrayView(psa_); }
    SAFEARRAY *get() const { return psa_; }
    // Moves the array into a Variant of type VT_ARRAY | VT_VARIANT.
    Variant ToVariant();

private:
    explicit VariantArray(SAFEARRAY *psa) : psa_(psa) {}
    SAFEARRAY *psa_;
};
