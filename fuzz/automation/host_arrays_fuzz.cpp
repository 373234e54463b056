// Host arrays built from the fuzzer's bytes (nested arrays, one to three dimensions, odd lower
// bounds, bounds as large as a host can write, every scalar type, strings with line breaks)
// through the debug log's text form, the element readers and the typed defaults of the receipt
// tables. Conversions may refuse a value with an exception of the automation family; nothing may
// crash or read out of bounds, and an array too large to hold is simply not created.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "automation/array_readers.h"
#include "automation/errors.h"
#include "automation/log_text.h"
#include "automation/variant_convert.h"

namespace {

class Input {
public:
    Input(const std::uint8_t *d, std::size_t n) : d_(d), n_(n) {}
    std::uint8_t Byte() { return i_ < n_ ? d_[i_++] : 0; }
    std::int32_t Int() {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = (v << 8) | Byte();
        return static_cast<std::int32_t>(v);
    }
    double Double() {
        std::uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) bits = (bits << 8) | Byte();
        double d;
        static_assert(sizeof d == sizeof bits);
        __builtin_memcpy(&d, &bits, sizeof d);
        return d;
    }
    bool Empty() const { return i_ >= n_; }

private:
    const std::uint8_t *d_;
    std::size_t n_;
    std::size_t i_ = 0;
};

Variant Value(Input &in, int depth);

// Arrays with more elements than this are only filled at their first cells and read through the
// element readers: their whole log text, or a copy of them, would take the run's time and memory.
constexpr std::uint64_t kTextBudget = 4096;
bool largeArrays = false;

// A dimension: small (0 to 3 elements, lower bound -2 to 2) or, when the byte asks for it,
// as large as a host can write (any count, any lower bound), so creation meets sizes that do
// not fit and indices near the ends of the LONG range.
SAFEARRAYBOUND Bound(Input &in, bool mayBeLarge) {
    const std::uint8_t kind = in.Byte();
    if (kind < 0xF0 || !mayBeLarge) return {static_cast<ULONG>(kind % 4), static_cast<std::int8_t>(in.Byte()) % 3};
    const ULONG count = static_cast<ULONG>(in.Int());
    return {count, kind & 1 ? in.Int() : static_cast<LONG>(in.Byte())};
}

Variant Array(Input &in, int depth) {
    const UINT dims = 1 + in.Byte() % 3;
    SAFEARRAYBOUND bounds[3];
    std::uint64_t total = 1;
    for (UINT d = 0; d < dims; ++d) {
        bounds[d] = Bound(in, depth == 0);  // only the outer array: a reader copies a nested one whole
        total = total > 0xFFFFFFFFull ? total : total * bounds[d].cElements;
    }
    SAFEARRAY *psa = SafeArrayCreate(VT_VARIANT, dims, bounds);
    if (!psa) return Variant();
    if (total > kTextBudget) largeArrays = true;
    void *data = nullptr;
    SafeArrayAccessData(psa, &data);
    auto *cells = static_cast<VARIANT *>(data);
    const std::uint64_t filled = total < kTextBudget ? total : 16;
    for (std::uint64_t i = 0; i < filled && i < total; ++i) {
        Variant v = Value(in, depth + 1);
        VariantCopy(&cells[i], v.ptr());
    }
    SafeArrayUnaccessData(psa);
    return Variant::TakeArray(psa);
}

Variant Value(Input &in, int depth) {
    switch (in.Byte() % 12) {
        case 0: return Variant();
        case 1: return Variant::Null();
        case 2: return Variant::Int(in.Int());
        case 3: return Variant::I2(static_cast<std::int16_t>(in.Int()));
        case 4: return Variant::Double(in.Double());
        case 5: return Variant::Date(in.Double());
        case 6: return Variant::Currency(static_cast<std::int64_t>(in.Int()) * 7919);
        case 7: return Variant::Bool(in.Byte() & 1);
        case 8: return Variant::Byte(in.Byte());
        case 9: {
            WideString s;
            for (std::uint8_t n = in.Byte() % 16; n > 0; --n) s.push_back(static_cast<OLECHAR>(in.Byte() * 5));
            return Variant::Str(s);
        }
        default: return depth < 3 ? Array(in, depth) : Variant::Int(depth);
    }
}

template <class F>
void Guarded(F f) {
    try {
        f();
    } catch (const EKestrelError &) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    Input in(data, size);
    largeArrays = false;
    Variant v = Value(in, 0);
    if (!largeArrays) {
        (void)ArrayToLogText(v);
        (void)VariantToLogText(v);
    }
    // Besides the first indices, the array's own last index in each of the first two dimensions.
    std::vector<LONG> indices = {-1, 0, 1, 2, 3};
    if (SAFEARRAY *psa = v.Array()) {
        for (UINT d = 1; d <= 2 && d <= SafeArrayGetDim(psa); ++d) {
            LONG ub = 0;
            if (SUCCEEDED(SafeArrayGetUBound(psa, d, &ub))) indices.push_back(ub);
        }
    }
    for (LONG i : indices) {
        Guarded([&] { (void)ArrayGetStr(v, i, OLESTR("d")); });
        Guarded([&] { (void)ArrayGetInt(v, i, 0); });
        Guarded([&] { (void)ArrayGetBool(v, i, false); });
        Guarded([&] { (void)ArrayGetDate(v, i); });
        Guarded([&] { (void)ArrayGetInt2(v, i, i, 0); });
    }
    if (largeArrays) return 0;  // the conversions below copy the whole value first
    for (int code : {3, 5, 6, 7, 11, 256}) Guarded([&] { (void)VarToTypedDefault(v, code, Variant::Int(0)); });
    Guarded([&] { (void)VarToStr(v); });
    Guarded([&] { (void)VarToCurr(v); });
    return 0;
}
