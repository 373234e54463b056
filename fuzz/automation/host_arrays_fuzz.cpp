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
#include "common/host_values.h"

namespace {

template <class F>
void Guarded(F f) {
    try {
        f();
    } catch (const EKestrelError &) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Input in(data, size);
    fuzzing::HostValues values(in);
    Variant v = values.Value();
    const bool largeArrays = values.Large();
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
