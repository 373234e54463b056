// Log text of variants and arrays.
#include "automation/log_text.h"

#include <cstdio>
#include <string>
#include <vector>

#include "automation/variant_convert.h"

namespace {

WideString Quoted(WideString text) {
    // Line breaks (CR LF) become the two characters backslash and n.
    WideString out = OLESTR("'");
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == OLESTR('\r') && i + 1 < text.size() && text[i + 1] == OLESTR('\n')) {
            out += OLESTR("\\n");
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    out.push_back(OLESTR('\''));
    return out;
}

WideString HexPointer(const void *p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "$%08llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)) & 0xFFFFFFFFull);
    return platform::Utf8ToWide(buf);
}

// D(d) of an array: dimension d runs over its indices; at d = 1 the elements themselves.
void DimensionText(SAFEARRAY *psa, UINT d, std::vector<LONG> &idx, WideString &out) {
    ArrayView view(psa);
    LONG lo = view.Lower(d), hi = view.Upper(d);
    out.push_back(OLESTR('('));
    // A 64-bit counter: an array may end at the largest index a LONG can hold.
    for (std::int64_t i = lo; i <= hi; ++i) {
        idx[d - 1] = static_cast<LONG>(i);
        if (d == 1) {
            out += VariantToLogText(view.GetAt(idx));
            if (i != hi) out += OLESTR("; ");
        } else {
            DimensionText(psa, d - 1, idx, out);
        }
    }
    out.push_back(OLESTR(')'));
}

// By the element counts: an empty dimension whose lower bound is the smallest LONG has an upper
// bound one below it, which wraps round to the largest.
bool HoldsNoElement(SAFEARRAY *psa) {
    for (UINT i = 0; i < psa->cDims; ++i)
        if (psa->rgsabound[i].cElements == 0) return true;
    return false;
}

}  // namespace

WideString VariantToLogText(const VARIANT &v) {
    if (BaseType(v) & VT_ARRAY) return ArrayToLogText(v);
    const VARIANT *p = FollowReferences(&v);
    Variant d;
    if (FAILED(VariantCopyInd(d.ptr(), const_cast<VARIANT *>(p)))) return {};
    const VARIANT &x = d.get();
    switch (x.vt) {
        case VT_EMPTY: return OLESTR("EMPTY");
        case VT_NULL: return OLESTR("NULL");
        case VT_I2: return platform::Utf8ToWide(std::to_string(x.iVal));
        case VT_I4: return platform::Utf8ToWide(std::to_string(x.lVal));
        case VT_R4: return SingleToStrShortest(x.fltVal);
        case VT_R8: return FloatToStrShortest(x.dblVal);
        case VT_CY: return CurrToStr(Currency{x.cyVal.int64});
        case VT_DATE: return DateTimeToStr(x.date);
        case VT_BSTR: return Quoted(platform::BstrText(x.bstrVal));
        case VT_DISPATCH: return HexPointer(x.pdispVal);
        case VT_BOOL: return x.boolVal ? OLESTR("True") : OLESTR("False");
        case VT_UI1: return WideString(1, static_cast<OLECHAR>(x.bVal));
        default: return {};
    }
}

WideString ArrayToLogText(const VARIANT &v) {
    if (!(BaseType(v) & VT_ARRAY)) return VariantToLogText(v);
    SAFEARRAY *psa = ArrayBehind(v);  // read in place: the value outlives the text
    if (!psa || !psa->pvData) return OLESTR("EMPTY");
    UINT n = SafeArrayGetDim(psa);
    // An array without elements is written as an empty one-dimensional array: written index by
    // index, one empty dimension beside a dimension of 2^31 indices would fill gigabytes.
    if (HoldsNoElement(psa)) return OLESTR("[()]");
    std::vector<LONG> idx(n, 0);
    WideString out = OLESTR("[");
    DimensionText(psa, n, idx, out);
    out.push_back(OLESTR(']'));
    return out;
}
