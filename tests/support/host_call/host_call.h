// Calls an automation object the way the host does: by name through GetIDsOfNames, then Invoke
// with DISPPARAMS whose arguments are stored in reverse order, by value or by reference; and
// SetSettings' input built from ID/value pairs.
#pragma once

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "automation/variant.h"

class HostArgs {
public:
    HostArgs() = default;
    HostArgs(const HostArgs &) = delete;
    ~HostArgs();
    // A value passed by value.
    HostArgs &Value(const Variant &v);
    // A host variable passed by reference (VT_BYREF|VT_VARIANT); returns the variable.
    VARIANT &ByRef(const Variant &initial = Variant());
    // A variable reached through two VT_BYREF|VT_VARIANT levels.
    VARIANT &ByRef2(const Variant &initial = Variant());
    // A by-reference Boolean (VT_BYREF|VT_BOOL) variable.
    VARIANT_BOOL &ByRefBool(bool initial);
    // A by-reference BSTR (VT_BYREF|VT_BSTR).
    BSTR &ByRefBstr();
    DISPPARAMS *Params();

private:
    std::vector<VARIANT> written_;  // in the order the host writes them
    std::deque<VARIANT> variables_;
    std::deque<VARIANT_BOOL> bools_;
    std::deque<BSTR> bstrs_;
    std::vector<VARIANT> reversed_;
    DISPPARAMS dp_{};
};

struct HostCallResult {
    HRESULT hr = S_OK;
    DISPID dispid = DISPID_UNKNOWN;
    Variant result;
    WideString excepDescription;
    WideString excepSource;
    SCODE excepScode = 0;
};

HostCallResult CallByName(IDispatch *object, WideStringView name, HostArgs &args,
                          WORD flags = DISPATCH_METHOD);

// The public-method call shape: Name(InData, OutData, TimeOut) with OutData by reference.
struct PublicCall {
    HostCallResult call;
    Variant outData;
};
PublicCall CallPublic(IDispatch *object, WideStringView name, const Variant &inData, std::int32_t timeout = 0);

// Setting IDs with their values, in the order SetSettings receives them.
using TSettingPairs = std::vector<std::pair<WideString, Variant>>;
// SetSettings' InData: a one-element array holding the two-dimensional table of settings (seven
// columns, one row per setting, the ID in column 0 and the value in column 1).
Variant SettingsInData(const TSettingPairs &pairs);
