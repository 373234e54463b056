// Host values built from the fuzzer's bytes, as a host could pass them through automation: every
// scalar type, nulls, strings with line breaks and odd characters, and arrays nested to three
// levels, of one to three dimensions, with odd lower bounds and (for the outer array, when the
// byte asks for it) bounds as large as a host can write. An array too large to hold is simply not
// created (the value is then empty); an array larger than kTextBudget gets only its first cells
// filled and is marked Large, for harnesses that must not copy it whole.
#pragma once

#include <algorithm>
#include <cstdint>

#include "automation/variant.h"
#include "common/fuzz_input.h"

namespace fuzzing {

class HostValues {
public:
    // Arrays with more elements than this are filled only at their first kLargeFill cells.
    static constexpr std::uint64_t kTextBudget = 4096;
    static constexpr std::uint64_t kLargeFill = 16;

    // MaxElements: an array is cut to at most this many elements (its lower bounds stay as
    // drawn); without it an array may take up to what SafeArrayCreate will make.
    explicit HostValues(Input &in, std::uint64_t MaxElements = 0) : in_(in), maxElements_(MaxElements) {}

    Variant Value(int depth = 0) {
        switch (in_.Byte() % 12) {
        case 0: return Variant();
        case 1: return Variant::Null();
        case 2: return Variant::Int(in_.Int());
        case 3: return Variant::I2(static_cast<std::int16_t>(in_.Int()));
        case 4: return Variant::Double(in_.Double());
        case 5: return Variant::Date(in_.Double());
        case 6: return Variant::Currency(static_cast<std::int64_t>(in_.Int()) * 7919);
        case 7: return Variant::Bool(in_.Byte() & 1);
        case 8: return Variant::Byte(in_.Byte());
        case 9: {
            WideString s;
            for (std::uint8_t n = in_.Byte() % 16; n > 0; --n) s.push_back(static_cast<OLECHAR>(in_.Byte() * 5));
            return Variant::Str(s);
        }
        default: return depth < 3 ? Array(depth) : Variant::Int(depth);
        }
    }

    // True once any array of the values built so far exceeded kTextBudget elements.
    bool Large() const { return large_; }

private:
    // A dimension: small (0 to 3 elements, lower bound -2 to 2) or, when the byte asks for it,
    // any count and any lower bound, so creation meets sizes that do not fit and indices near
    // the ends of the LONG range.
    SAFEARRAYBOUND Bound(bool mayBeLarge) {
        const std::uint8_t kind = in_.Byte();
        if (kind < 0xF0 || !mayBeLarge)
            return {static_cast<ULONG>(kind % 4), static_cast<std::int8_t>(in_.Byte()) % 3};
        const ULONG count = static_cast<ULONG>(in_.Int());
        return {count, kind & 1 ? in_.Int() : static_cast<LONG>(in_.Byte())};
    }

    // Cuts dimensions, first to last, until the array has at most maxElements_ elements; the
    // lower bounds stay.
    void CutToMaxElements(SAFEARRAYBOUND *bounds, UINT dims) const {
        for (UINT d = 0; d < dims; ++d) {
            std::uint64_t others = 1;
            for (UINT e = 0; e < dims; ++e)
                if (e != d) others *= bounds[e].cElements ? bounds[e].cElements : 1;
            if (std::uint64_t{bounds[d].cElements} * others > maxElements_)
                bounds[d].cElements = static_cast<ULONG>(std::max<std::uint64_t>(1, maxElements_ / others));
        }
    }

    Variant Array(int depth) {
        const UINT dims = 1 + in_.Byte() % 3;
        SAFEARRAYBOUND bounds[3];
        std::uint64_t total = 1;
        for (UINT d = 0; d < dims; ++d) {
            bounds[d] = Bound(depth == 0);  // only the outer array: a reader copies a nested one whole
            total = total > 0xFFFFFFFFull ? total : total * bounds[d].cElements;
        }
        if (maxElements_) {
            CutToMaxElements(bounds, dims);
            total = 1;
            for (UINT d = 0; d < dims; ++d) total *= bounds[d].cElements;
        }
        SAFEARRAY *psa = SafeArrayCreate(VT_VARIANT, dims, bounds);
        if (!psa) return Variant();
        if (total > kTextBudget) large_ = true;
        void *data = nullptr;
        SafeArrayAccessData(psa, &data);
        auto *cells = static_cast<VARIANT *>(data);
        const std::uint64_t filled = total < kTextBudget ? total : kLargeFill;
        for (std::uint64_t i = 0; i < filled && i < total; ++i) {
            Variant v = Value(depth + 1);
            VariantCopy(&cells[i], v.ptr());
        }
        SafeArrayUnaccessData(psa);
        return Variant::TakeArray(psa);
    }

    Input &in_;
    std::uint64_t maxElements_;
    bool large_ = false;
};

}  // namespace fuzzing
