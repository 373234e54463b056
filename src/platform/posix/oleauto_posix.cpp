// Our implementation of the OLE Automation storage-and-lifetime subset for POSIX systems: BSTR,
// VARIANT copy and clear, SAFEARRAY of any number of dimensions, GUID creation. Semantics follow
// the Windows functions of the same names, so the core behaves alike on both systems.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>

#include "platform/oleauto.h"

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

namespace {

// ---- BSTR: [uint32 byte length][text][NUL] ---------------------------------------------------

std::uint32_t *BstrPrefix(BSTR s) { return reinterpret_cast<std::uint32_t *>(s) - 1; }

// Counts OLECHAR units up to the first 0 with no upper limit, so the argument must be terminated;
// an empty string gives 0.
std::size_t Wcslen(const OLECHAR *s) {
    std::size_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

// ---- SAFEARRAY -------------------------------------------------------------------------------
// Each array is allocated with a hidden prefix holding its element type, so that
// SafeArrayGetVartype and the element copies know what they hold.

struct ArrayBlock {
    // The element type sits in front of the header, where BlockOf finds it by stepping back
    // offsetof(ArrayBlock, header) bytes from the SAFEARRAY pointer handed out.
    VARTYPE vt;
    // AllocArray sizes the block with cDims - 1 extra SAFEARRAYBOUND entries, so rgsabound can be
    // indexed up to cDims - 1.
    SAFEARRAY header;  // followed by cDims - 1 more bounds
};

ArrayBlock *BlockOf(SAFEARRAY *psa) {
    return reinterpret_cast<ArrayBlock *>(reinterpret_cast<char *>(psa) - offsetof(ArrayBlock, header));
}

// Returns 0 for every type not listed; SafeArrayCreate rejects such a type and VariantCopyInd
// reports it as DISP_E_BADVARTYPE.
ULONG ElementSize(VARTYPE vt) {
    switch (vt) {
        case VT_I1: case VT_UI1: return 1;
        case VT_I2: case VT_UI2: case VT_BOOL: return 2;
        case VT_I4: case VT_UI4: case VT_R4: case VT_ERROR: case VT_INT: case VT_UINT: return 4;
        case VT_I8: case VT_UI8: case VT_R8: case VT_CY: case VT_DATE: return 8;
        case VT_BSTR: case VT_DISPATCH: case VT_UNKNOWN: return sizeof(void *);
        case VT_VARIANT: return sizeof(VARIANT);
        case VT_DECIMAL: return sizeof(DECIMAL);
        default: return 0;
    }
}

USHORT FeaturesFor(VARTYPE vt) {
    switch (vt) {
        case VT_BSTR: return FADF_BSTR;
        case VT_VARIANT: return FADF_VARIANT;
        case VT_DISPATCH: return FADF_DISPATCH;
        case VT_UNKNOWN: return FADF_UNKNOWN;
        default: return 0;
    }
}

// The largest data block of an array here: 256 MiB, far above any table a host or our tools pass
// (the product's own arrays are the system's, on Windows). A larger array is not created, as the
// system fails an allocation it cannot make: no array, out of memory.
constexpr std::uint64_t kMaxArrayBytes = 0x10000000;

// The number of elements, computed in 64 bits. Every array this file creates has passed
// DataBytes, so the count fits in a ULONG and its bytes in kMaxArrayBytes.
std::size_t ElementCount(const SAFEARRAY *psa) {
    // Any dimension of 0 elements makes the count 0, so destroy and copy touch no element.
    std::uint64_t n = 1;
    for (USHORT d = 0; d < psa->cDims; ++d) n *= psa->rgsabound[d].cElements;
    return static_cast<std::size_t>(n);
}

// The bytes of the data block of cDims bounds of elements of size bytes each, or 0 when the count
// does not fit in a ULONG or the block would exceed kMaxArrayBytes; no product can wrap.
std::uint64_t DataBytes(const SAFEARRAYBOUND *bounds, UINT cDims, ULONG size) {
    // The running count is checked after each factor, so the next multiply starts below 2^32. For
    // example, bounds of 70000 and 70000 elements give 4,900,000,000, which exceeds 0xFFFFFFFF and
    // yields 0, while 1000 by 1000 of 8-byte elements gives 8,000,000 bytes.
    std::uint64_t count = 1;
    for (UINT d = 0; d < cDims; ++d) {
        count *= bounds[d].cElements;  // both factors below 2^32: the product fits in 64 bits
        if (count > 0xFFFFFFFFull) return 0;
    }
    // An empty array still gets one element's worth of bytes, so its calloc asks for a non-zero
    // size.
    const std::uint64_t bytes = (count ? count : 1) * size;
    return bytes <= kMaxArrayBytes ? bytes : 0;
}

// Bounds of dimension nDim (1-based, left to right); stored right to left in rgsabound.
const SAFEARRAYBOUND &Bound(const SAFEARRAY *psa, UINT nDim) { return psa->rgsabound[psa->cDims - nDim]; }

// Releases what one slot owns and nulls it, so clearing the same slot again does nothing.
void ClearElement(VARTYPE vt, void *p) {
    switch (vt) {
        case VT_BSTR: {
            auto *s = static_cast<BSTR *>(p);
            SysFreeString(*s);
            *s = nullptr;
            break;
        }
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            auto *u = static_cast<IUnknown **>(p);
            if (*u) (*u)->Release();
            *u = nullptr;
            break;
        }
        case VT_VARIANT: {
            // Only read an empty element: untouched pages of a large array stay untouched.
            auto *v = static_cast<VARIANT *>(p);
            if (v->vt != VT_EMPTY) VariantClear(v);
            break;
        }
        default: break;
    }
}

// Copies one element into uninitialised storage.
HRESULT CopyElementInto(VARTYPE vt, void *dst, const void *src, ULONG size) {
    // The destination is not read or released first; on a failed string copy it is left unwritten.
    switch (vt) {
        case VT_BSTR: {
            BSTR s = *static_cast<BSTR const *>(src);
            BSTR copy = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
            if (s && !copy) return E_OUTOFMEMORY;
            *static_cast<BSTR *>(dst) = copy;
            return S_OK;
        }
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            IUnknown *u = *static_cast<IUnknown *const *>(src);
            if (u) u->AddRef();
            *static_cast<IUnknown **>(dst) = u;
            return S_OK;
        }
        case VT_VARIANT: {
            auto *v = static_cast<VARIANT *>(dst);
            // VariantCopy clears its destination before writing, so the uninitialised slot is made
            // a valid VT_EMPTY first.
            VariantInit(v);
            return VariantCopy(v, const_cast<VARIANT *>(static_cast<const VARIANT *>(src)));
        }
        default: std::memcpy(dst, src, size); return S_OK;
    }
}

// rgIndices[0] is dimension 1 and advances fastest. With dimension 1 of 3 elements from 0 and
// dimension 2 of 4 elements from 1, indices {2, 3} give offset 2*1 + (3-1)*3 = 8 elements.
HRESULT ElementPointer(SAFEARRAY *psa, const LONG *rgIndices, void **out) {
    if (!psa || !rgIndices || !out) return E_INVALIDARG;
    std::size_t offset = 0, stride = 1;
    for (UINT d = 1; d <= psa->cDims; ++d) {
        const SAFEARRAYBOUND &b = Bound(psa, d);
        LONG idx = rgIndices[d - 1];
        // The difference is taken in 64 bits so an index far above lLbound cannot wrap a LONG and
        // pass the check.
        if (idx < b.lLbound || static_cast<std::int64_t>(idx) - b.lLbound >= static_cast<std::int64_t>(b.cElements))
            return DISP_E_BADINDEX;
        offset += static_cast<std::size_t>(idx - b.lLbound) * stride;
        stride *= b.cElements;
    }
    *out = static_cast<char *>(psa->pvData) + offset * psa->cbElements;
    return S_OK;
}

SAFEARRAY *AllocArray(VARTYPE vt, UINT cDims) {
    // cDims is stored in a USHORT, hence the 0xFFFF limit.
    if (cDims == 0 || cDims > 0xFFFF) return nullptr;
    std::size_t bytes = sizeof(ArrayBlock) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
    // calloc leaves cLocks, pvData and the bounds zero until the caller fills them.
    auto *block = static_cast<ArrayBlock *>(std::calloc(1, bytes));
    if (!block) return nullptr;
    block->vt = vt;
    SAFEARRAY *psa = &block->header;
    psa->cDims = static_cast<USHORT>(cDims);
    psa->fFeatures = static_cast<USHORT>(FADF_AUTO | FeaturesFor(vt));
    psa->cbElements = ElementSize(vt);
    return psa;
}

// Frees storage only; elements must already be cleared, as SafeArrayDestroy does before calling
// it.
void FreeArray(SAFEARRAY *psa) {
    std::free(psa->pvData);
    std::free(BlockOf(psa));
}

}  // namespace

extern "C" {

BSTR SysAllocStringLen(const OLECHAR *strIn, UINT ui) {
    // One OLECHAR more than ui for the terminating 0, plus the 4-byte length prefix.
    std::size_t bytes = sizeof(std::uint32_t) + (static_cast<std::size_t>(ui) + 1) * sizeof(OLECHAR);
    auto *prefix = static_cast<std::uint32_t *>(std::malloc(bytes));
    if (!prefix) return nullptr;
    *prefix = ui * static_cast<std::uint32_t>(sizeof(OLECHAR));
    BSTR text = reinterpret_cast<BSTR>(prefix + 1);
    // A null source gives a string of ui zero characters rather than a null BSTR.
    if (strIn)
        std::memcpy(text, strIn, ui * sizeof(OLECHAR));
    else
        std::memset(text, 0, ui * sizeof(OLECHAR));
    text[ui] = 0;
    return text;
}

BSTR SysAllocString(const OLECHAR *psz) {
    // A null input returns null instead of an empty string.
    if (!psz) return nullptr;
    return SysAllocStringLen(psz, static_cast<UINT>(Wcslen(psz)));
}

void SysFreeString(BSTR bstrString) {
    if (bstrString) std::free(BstrPrefix(bstrString));
}

// Null counts as an empty string of length 0.
UINT SysStringByteLen(BSTR bstr) { return bstr ? *BstrPrefix(bstr) : 0; }

UINT SysStringLen(BSTR pbstr) { return SysStringByteLen(pbstr) / sizeof(OLECHAR); }

void VariantInit(VARIANTARG *pvarg) {
    std::memset(pvarg, 0, sizeof(VARIANT));
    pvarg->vt = VT_EMPTY;
}

// A by-reference variant owns nothing and is only reset; an array or string value is released
// first.
HRESULT VariantClear(VARIANTARG *pvarg) {
    if (!pvarg) return E_INVALIDARG;
    VARTYPE vt = pvarg->vt;
    if (!(vt & VT_BYREF)) {
        if (vt & VT_ARRAY) {
            if (pvarg->parray) {
                HRESULT hr = SafeArrayDestroy(pvarg->parray);
                // A locked array makes the call fail and leaves the variant untouched, still
                // holding the array.
                if (FAILED(hr)) return hr;
            }
        } else {
            switch (vt) {
                case VT_BSTR: SysFreeString(pvarg->bstrVal); break;
                case VT_DISPATCH:
                case VT_UNKNOWN:
                    if (pvarg->punkVal) pvarg->punkVal->Release();
                    break;
                default: break;
            }
        }
    }
    std::memset(pvarg, 0, sizeof(VARIANT));
    pvarg->vt = VT_EMPTY;
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG *pvargDest, VARIANTARG *pvargSrc) {
    if (!pvargDest || !pvargSrc) return E_INVALIDARG;
    // Copying a variant onto itself would otherwise clear the source before the copy is read back.
    if (pvargDest == pvargSrc) return S_OK;
    // The copy is built in tmp so that a failure leaves the destination as it was; the destination
    // is cleared only once the copy exists.
    VARIANT tmp;
    // The bitwise copy already suffices for plain values and for by-reference variants, which keep
    // pointing at the same storage.
    std::memcpy(&tmp, pvargSrc, sizeof(VARIANT));
    VARTYPE vt = pvargSrc->vt;
    if (!(vt & VT_BYREF)) {
        if (vt & VT_ARRAY) {
            tmp.parray = nullptr;
            if (pvargSrc->parray) {
                HRESULT hr = SafeArrayCopy(pvargSrc->parray, &tmp.parray);
                if (FAILED(hr)) return hr;
            }
        } else if (vt == VT_BSTR) {
            BSTR s = pvargSrc->bstrVal;
            tmp.bstrVal = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
            if (s && !tmp.bstrVal) return E_OUTOFMEMORY;
        } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
            if (tmp.punkVal) tmp.punkVal->AddRef();
        }
    }
    VariantClear(pvargDest);
    std::memcpy(pvargDest, &tmp, sizeof(VARIANT));
    return S_OK;
}

// Removes one level of indirection: a by-reference source is copied into the destination as the
// value it points to.
HRESULT VariantCopyInd(VARIANT *pvarDest, VARIANTARG *pvargSrc) {
    if (!pvarDest || !pvargSrc) return E_INVALIDARG;
    if (!(pvargSrc->vt & VT_BYREF)) return VariantCopy(pvarDest, pvargSrc);
    if (!pvargSrc->byref) return E_INVALIDARG;
    VARTYPE base = static_cast<VARTYPE>(pvargSrc->vt & ~VT_BYREF);
    VARIANT tmp;
    VariantInit(&tmp);
    HRESULT hr = S_OK;
    if (base == VT_VARIANT) {
        const VARIANT *inner = pvargSrc->pvarVal;
        // Only one level of by-reference variant is followed; a variant that points at another
        // by-reference variant is rejected.
        if (inner->vt == (VT_BYREF | VT_VARIANT)) return E_INVALIDARG;
        hr = VariantCopyInd(&tmp, const_cast<VARIANT *>(inner));
    } else if (base & VT_ARRAY) {
        tmp.vt = base;
        tmp.parray = nullptr;
        if (*pvargSrc->pparray) hr = SafeArrayCopy(*pvargSrc->pparray, &tmp.parray);
    } else {
        tmp.vt = base;
        switch (base) {
            case VT_BSTR: {
                BSTR s = *pvargSrc->pbstrVal;
                tmp.bstrVal = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
                if (s && !tmp.bstrVal) hr = E_OUTOFMEMORY;
                break;
            }
            case VT_DISPATCH:
            case VT_UNKNOWN:
                tmp.punkVal = *pvargSrc->ppunkVal;
                if (tmp.punkVal) tmp.punkVal->AddRef();
                break;
            // The DECIMAL value is written over the variant's whole storage, including the type
            // field, so vt is set again after it.
            case VT_DECIMAL: tmp.decVal = *pvargSrc->pdecVal; tmp.vt = VT_DECIMAL; break;
            default: {
                // Remaining types are fixed-size scalars copied into the start of the value union;
                // tmp was zeroed, so e.g. a 4-byte VT_I4 leaves the upper bytes 0.
                ULONG size = ElementSize(base);
                if (size == 0) return DISP_E_BADVARTYPE;
                std::memcpy(&tmp.llVal, pvargSrc->byref, size);
                break;
            }
        }
    }
    // Clearing tmp frees whatever a partial copy allocated before the error.
    if (FAILED(hr)) {
        VariantClear(&tmp);
        return hr;
    }
    // When source and destination are one variant, its by-reference content owns nothing, so it is
    // overwritten without clearing.
    if (pvarDest != pvargSrc) VariantClear(pvarDest);
    std::memcpy(pvarDest, &tmp, sizeof(VARIANT));
    return S_OK;
}

SAFEARRAY *SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND *rgsabound) {
    // Only element types with a known size can be created.
    if (!rgsabound || ElementSize(vt) == 0 || cDims == 0 || cDims > 0xFFFF) return nullptr;
    const std::uint64_t bytes = DataBytes(rgsabound, cDims, ElementSize(vt));
    if (bytes == 0) return nullptr;  // out of memory, as the system reports it: no array
    SAFEARRAY *psa = AllocArray(vt, cDims);
    if (!psa) return nullptr;
    // Bounds arrive in dimension order and are stored reversed, so Bound(psa, 1) returns
    // rgsabound[0] as given.
    for (UINT d = 0; d < cDims; ++d) psa->rgsabound[cDims - 1 - d] = rgsabound[d];
    // Zeroed memory is a run of VT_EMPTY variants, empty strings and null interfaces.
    psa->pvData = std::calloc(static_cast<std::size_t>(bytes), 1);
    // The header block is freed directly; no element exists yet to clear.
    if (!psa->pvData) {
        std::free(BlockOf(psa));
        return nullptr;
    }
    return psa;
}

SAFEARRAY *SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
    SAFEARRAYBOUND b{cElements, lLbound};
    return SafeArrayCreate(vt, 1, &b);
}

// A null array is accepted as nothing to destroy; a locked one is refused and left intact.
HRESULT SafeArrayDestroy(SAFEARRAY *psa) {
    if (!psa) return S_OK;
    if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
    VARTYPE vt = BlockOf(psa)->vt;
    const std::size_t count = ElementCount(psa);
    char *p = static_cast<char *>(psa->pvData);
    if (p)
        for (std::size_t i = 0; i < count; ++i) ClearElement(vt, p + i * psa->cbElements);
    FreeArray(psa);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY *psa, SAFEARRAY **ppsaOut) {
    if (!ppsaOut) return E_INVALIDARG;
    *ppsaOut = nullptr;
    if (!psa) return S_OK;
    VARTYPE vt = BlockOf(psa)->vt;
    SAFEARRAY *copy = AllocArray(vt, psa->cDims);
    if (!copy) return E_OUTOFMEMORY;
    // Bounds are copied in their stored, reversed order, so dimension numbering matches the
    // source.
    std::memcpy(copy->rgsabound, psa->rgsabound, psa->cDims * sizeof(SAFEARRAYBOUND));
    copy->cbElements = psa->cbElements;
    const std::size_t count = ElementCount(psa);
    // At least one byte is requested, so even an empty array has a data block; zeroed slots are
    // empty values that destroy can clear harmlessly.
    copy->pvData = std::calloc(count ? count : 1, copy->cbElements ? copy->cbElements : 1);
    if (!copy->pvData) {
        std::free(BlockOf(copy));
        return E_OUTOFMEMORY;
    }
    const char *src = static_cast<const char *>(psa->pvData);
    char *dst = static_cast<char *>(copy->pvData);
    // A source without a data block yields a copy of zeroed elements.
    for (std::size_t i = 0; src && i < count; ++i) {
        const std::size_t off = i * psa->cbElements;
        HRESULT hr = CopyElementInto(vt, dst + off, src + off, psa->cbElements);
        if (FAILED(hr)) {
            // Slots not yet copied are still zero, so destroying the partial copy releases only
            // what was copied.
            SafeArrayDestroy(copy);
            return hr;
        }
    }
    *ppsaOut = copy;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY *psa) { return psa ? psa->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY *psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY *psa, VARTYPE *pvt) {
    if (!psa || !pvt) return E_INVALIDARG;
    *pvt = BlockOf(psa)->vt;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY *psa, UINT nDim, LONG *plLbound) {
    if (!psa || !plLbound) return E_INVALIDARG;
    // nDim counts from 1; 0 or more than cDims is a bad index.
    if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
    *plLbound = Bound(psa, nDim).lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY *psa, UINT nDim, LONG *plUbound) {
    if (!psa || !plUbound) return E_INVALIDARG;
    if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
    const SAFEARRAYBOUND &b = Bound(psa, nDim);
    *plUbound = static_cast<LONG>(static_cast<std::int64_t>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

// No lock is taken; the pointer stays valid only while the array is not destroyed.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY *psa, LONG *rgIndices, void **ppvData) {
    return ElementPointer(psa, rgIndices, ppvData);
}

HRESULT SafeArrayGetElement(SAFEARRAY *psa, LONG *rgIndices, void *pv) {
    if (!pv) return E_INVALIDARG;
    void *p = nullptr;
    HRESULT hr = ElementPointer(psa, rgIndices, &p);
    if (FAILED(hr)) return hr;
    // pv is treated as uninitialised storage; the caller owns the copied string, reference or
    // variant.
    return CopyElementInto(BlockOf(psa)->vt, pv, p, psa->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY *psa, LONG *rgIndices, void *pv) {
    void *p = nullptr;
    HRESULT hr = ElementPointer(psa, rgIndices, &p);
    if (FAILED(hr)) return hr;
    VARTYPE vt = BlockOf(psa)->vt;
    switch (vt) {
        // pv points at a VARIANT, which VariantCopy copies over the slot after releasing its old
        // content.
        case VT_VARIANT: return VariantCopy(static_cast<VARIANT *>(p), static_cast<VARIANT *>(pv));
        case VT_BSTR: {
            // For string arrays pv is the BSTR itself, not a pointer to one.
            const OLECHAR *s = static_cast<const OLECHAR *>(pv);
            // The new copy is made before the old string is freed, so an allocation failure leaves
            // the slot unchanged.
            BSTR copy = s ? SysAllocStringLen(s, SysStringLen(const_cast<BSTR>(s))) : nullptr;
            if (s && !copy) return E_OUTOFMEMORY;
            SysFreeString(*static_cast<BSTR *>(p));
            *static_cast<BSTR *>(p) = copy;
            return S_OK;
        }
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            auto *u = static_cast<IUnknown *>(pv);
            // AddRef comes before Release, so storing the interface already in the slot cannot
            // drop its count to zero in between.
            if (u) u->AddRef();
            auto *slot = static_cast<IUnknown **>(p);
            if (*slot) (*slot)->Release();
            *slot = u;
            return S_OK;
        }
        default:
            if (!pv) return E_INVALIDARG;
            // For value types pv points at cbElements bytes of data.
            std::memcpy(p, pv, psa->cbElements);
            return S_OK;
    }
}

HRESULT SafeArrayLock(SAFEARRAY *psa) {
    if (!psa) return E_INVALIDARG;
    // Only a counter, with no synchronisation; SafeArrayDestroy refuses while it is above zero.
    ++psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY *psa) {
    if (!psa) return E_INVALIDARG;
    // An unlock without a matching lock is reported instead of wrapping the counter.
    if (psa->cLocks == 0) return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY *psa, void **ppvData) {
    if (!psa || !ppvData) return E_INVALIDARG;
    // Each successful call must be paired with SafeArrayUnaccessData, or the array can never be
    // destroyed.
    SafeArrayLock(psa);
    *ppvData = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY *psa) { return SafeArrayUnlock(psa); }

HRESULT CoCreateGuid(GUID *pguid) {
    if (!pguid) return E_INVALIDARG;
    // One generator per thread, seeded once, so threads share no generator state.
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    std::uint64_t a = gen(), b = gen();
    // The first 8 bytes cover Data1, Data2 and Data3 in memory order, the second 8 bytes Data4.
    std::memcpy(pguid, &a, 8);
    std::memcpy(reinterpret_cast<char *>(pguid) + 8, &b, 8);
    pguid->Data3 = static_cast<std::uint16_t>((pguid->Data3 & 0x0FFF) | 0x4000);  // version 4
    pguid->Data4[0] = static_cast<std::uint8_t>((pguid->Data4[0] & 0x3F) | 0x80);  // RFC 4122 variant
    return S_OK;
}

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
    static const char hex[] = "0123456789ABCDEF";
    // The text is 38 characters: braces, 32 hex digits and 4 dashes, plus the terminator.
    if (!lpsz || cchMax < 39) return 0;
    char buf[39];
    int n = 0;
    // Writes the given number of hex digits, most significant first, from the low bits of v.
    auto put = [&](std::uint64_t v, int digits) {
        for (int i = digits - 1; i >= 0; --i) buf[n++] = hex[(v >> (4 * i)) & 0xF];
    };
    buf[n++] = '{';
    put(rguid.Data1, 8);
    buf[n++] = '-';
    put(rguid.Data2, 4);
    buf[n++] = '-';
    put(rguid.Data3, 4);
    buf[n++] = '-';
    put(rguid.Data4[0], 2);
    put(rguid.Data4[1], 2);
    buf[n++] = '-';
    for (int i = 2; i < 8; ++i) put(rguid.Data4[i], 2);
    buf[n++] = '}';
    buf[n] = 0;
    // Copies the ASCII text widened to OLECHAR, terminator included.
    for (int i = 0; i <= n; ++i) lpsz[i] = static_cast<OLECHAR>(buf[i]);
    // Characters written including the terminator, 39 on success.
    return n + 1;
}

}  // extern "C"
