// The error output array handed back to the host by a failed method.
#include "automation/result_codes.h"

Variant MakeErrorOutput(std::int32_t ResultCode, WideStringView Description) {
    VariantArray out(2);
    out.Put(0, Variant::Int(ResultCode));
    out.Put(1, Variant::Str(Description.empty() ? GetResultText(ResultCode) : WideString(Description)));
    return out.ToVariant();
}
