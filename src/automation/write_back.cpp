// Write-back: the element of each argument goes back into the host's variable. A plain variant
// receives a copy; a by-reference target receives the value converted to its base type, one of
// the types IsStoredByReference lists.
#include "automation/write_back.h"

#include "automation/errors.h"
#include "automation/result_codes.h"
#include "automation/variant_convert.h"

namespace {

// The base types a by-reference target may have. Converted and StoreThrough each handle every one
// of them. CanWriteBackInto refuses any other type before the call, so VT_I1, VT_I8 and VT_UI8
// references are never written.
bool IsStoredByReference(VARTYPE base) {
    switch (base) {
        case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_R4: case VT_R8: case VT_DATE: case VT_CY:
        case VT_BSTR: case VT_DISPATCH: case VT_BOOL: case VT_UI1:
            return true;
        default: return false;
    }
}

// The element converted to the base type of a by-reference target, as a variant of that type.
Variant Converted(VARTYPE base, const Variant &e) {
    switch (base) {
        // Narrowed to 16 bits, so 70000 arrives as 4464.
        case VT_I2: return Variant::I2(static_cast<std::int16_t>(VarToInt(e)));
        case VT_UI2: {
            // Built as VT_I2 and then relabelled, keeping the bits: 65535 narrows to -1 and reads
            // back as 65535 under the VT_UI2 tag.
            Variant r = Variant::I2(static_cast<std::int16_t>(VarToInt(e)));
            r.get().vt = VT_UI2;
            return r;
        }
        case VT_I4:
        case VT_UI4: {
            // Both types take the 32-bit integer and only the tag changes, so -1 stored in a
            // VT_UI4 reads back as 4294967295.
            Variant r = Variant::Int(VarToInt(e));
            r.get().vt = base;
            return r;
        }
        case VT_R4: return Variant::Single(static_cast<float>(VarToDouble(e)));
        case VT_R8: return Variant::Double(VarToDouble(e));
        case VT_DATE: return Variant::Date(VarToDateTime(e));
        case VT_CY: return Variant::Currency(VarToCurr(e).scaled);
        case VT_BSTR: return Variant::Str(VarToStr(e));
        case VT_DISPATCH: {
            // Only a dispatch or an empty element is accepted, and empty becomes a null dispatch
            // pointer. Anything else throws, and PlanWriteBack reports it.
            Variant d = Deref(e.get());
            if (d.vt() == VT_DISPATCH || d.IsEmpty()) return d.IsEmpty() ? Variant::Dispatch(nullptr) : d;
            throw EVariantError(OLESTR("Ошибка входных параметров команды"));
        }
        case VT_BOOL: {
            // A by-reference Boolean receives 1 for True, not -1.
            Variant r;
            r.get().vt = VT_BOOL;
            r.get().boolVal = VarToBool(e) ? 1 : 0;
            return r;
        }
        case VT_UI1: return Variant::Byte(static_cast<std::uint8_t>(VarToInt(e)));
        // A type outside IsStoredByReference's list ends up here; PlanWriteBack turns the throw
        // into a failure entry.
        default: throw EVariantError(GetResultText(kResultBadParameters));
    }
}

// Stores the converted value's payload through the target's pointer. For a string or dispatch
// pointer, ownership passes to the host and value is left empty.
void StoreThrough(VARIANT *target, Variant &value) {
    VARIANT &v = value.get();
    switch (target->vt & ~VT_BYREF) {
        case VT_I2:
        case VT_UI2: *target->piVal = v.iVal; break;
        case VT_I4:
        case VT_UI4: *target->plVal = v.lVal; break;
        case VT_R4: *target->pfltVal = v.fltVal; break;
        case VT_R8: *target->pdblVal = v.dblVal; break;
        case VT_DATE: *target->pdate = v.date; break;
        case VT_CY: *target->pcyVal = v.cyVal; break;
        case VT_BSTR:
            // The host's old string is freed first. Then value gives up its pointer, so its
            // destructor cannot free the string the host now holds.
            SysFreeString(*target->pbstrVal);
            *target->pbstrVal = v.bstrVal;
            v.bstrVal = nullptr;
            v.vt = VT_EMPTY;
            break;
        case VT_DISPATCH:
            // The host's old interface is released (a null one is skipped), and value's reference
            // passes to the host.
            if (*target->ppdispVal) (*target->ppdispVal)->Release();
            *target->ppdispVal = v.pdispVal;
            v.pdispVal = nullptr;
            v.vt = VT_EMPTY;
            break;
        case VT_BOOL: *target->pboolVal = v.boolVal; break;
        case VT_UI1: *target->pbVal = v.bVal; break;
        default: break;
    }
}

}  // namespace

bool CanWriteBackInto(const VARIANT &argument) {
    const VARIANT *target = FollowReferences(&argument);
    if (!(target->vt & VT_BYREF) || !target->byref) return true;
    return IsStoredByReference(static_cast<VARTYPE>(target->vt & ~VT_BYREF));
}

WriteBackPlan PlanWriteBack(DISPPARAMS *dp, SAFEARRAY *params, std::vector<WriteBackFailure> &failures) {
    WriteBackPlan plan;
    ArrayView view(params);
    const UINT count = dp->cArgs;
    for (UINT i = 0; i < count; ++i) {
        WriteBackItem item;
        // rgvarg holds the arguments last first, so with three arguments element 0 pairs with
        // rgvarg[2].
        item.target = FollowReferences(&dp->rgvarg[count - 1 - i]);
        Variant element = view.Get(static_cast<LONG>(i));
        if (!(item.target->vt & VT_BYREF)) {
            item.value = std::move(element);
        } else {
            if (!item.target->byref) continue;  // a null reference receives nothing
            try {
                // Converting here, before anything is stored, means a failed element leaves its
                // host variable untouched while the others still go through.
                item.value = Converted(static_cast<VARTYPE>(item.target->vt & ~VT_BYREF), element);
            } catch (const std::exception &e) {
                failures.push_back({i, ExceptionMessage(e)});
                continue;
            }
        }
        plan.push_back(std::move(item));
    }
    return plan;
}

void ApplyWriteBack(WriteBackPlan &plan) {
    for (WriteBackItem &item : plan) {
        // VariantCopy clears the plain target's old contents before copying.
        if (!(item.target->vt & VT_BYREF))
            VariantCopy(item.target, item.value.ptr());
        else
            StoreThrough(item.target, item.value);
    }
}
