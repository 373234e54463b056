// Host-side calls of an automation object for the tests.
#include "host_call/host_call.h"

#include <cstring>

HostArgs::~HostArgs() {
    // Invoke may have replaced by-value arguments in the array it was given (reversed_), which
    // shares its storage with written_: clear whichever holds the latest values.
    auto &owner = reversed_.empty() ? written_ : reversed_;
    // By-reference entries are skipped: they point into variables_, bools_ or bstrs_, which are
    // released below.
    for (auto &v : owner)
        if (!(v.vt & VT_BYREF)) VariantClear(&v);
    // For a ByRef2 middle entry VariantClear only empties the reference and leaves the variable it
    // points at, which this same loop clears itself.
    for (auto &v : variables_) VariantClear(&v);
    // These hold BSTRs the callee wrote through ByRefBstr; entries still null are passed to
    // SysFreeString, which does nothing with them.
    for (BSTR b : bstrs_) SysFreeString(b);
}

HostArgs &HostArgs::Value(const Variant &v) {
    VARIANT copy;
    VariantInit(&copy);
    // A deep copy, owned by written_ and freed in the destructor, so the caller's Variant stays
    // its own.
    VariantCopy(&copy, const_cast<VARIANT *>(v.ptr()));
    written_.push_back(copy);
    return *this;
}

VARIANT &HostArgs::ByRef(const Variant &initial) {
    // variables_ is a deque, so adding to it never moves earlier elements and the pVarVal pointers
    // handed out before stay valid.
    variables_.emplace_back();
    VARIANT &var = variables_.back();
    VariantInit(&var);
    VariantCopy(&var, const_cast<VARIANT *>(initial.ptr()));
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &var;
    written_.push_back(ref);
    return var;
}

VARIANT &HostArgs::ByRef2(const Variant &initial) {
    variables_.emplace_back();
    VARIANT &var = variables_.back();
    VariantInit(&var);
    VariantCopy(&var, const_cast<VARIANT *>(initial.ptr()));
    // Two deque entries make the chain: the argument points at middle, middle points at var, and
    // the caller gets var, the innermost.
    variables_.emplace_back();
    VARIANT &middle = variables_.back();
    VariantInit(&middle);
    middle.vt = VT_BYREF | VT_VARIANT;
    middle.pvarVal = &var;
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &middle;
    written_.push_back(ref);
    return var;
}

VARIANT_BOOL &HostArgs::ByRefBool(bool initial) {
    // bools_ and bstrs_ are deques for the same reason, keeping each by-reference pointer valid as
    // more arguments are added.
    bools_.push_back(initial ? VARIANT_TRUE : VARIANT_FALSE);
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_BOOL;
    ref.pboolVal = &bools_.back();
    written_.push_back(ref);
    return bools_.back();
}

BSTR &HostArgs::ByRefBstr() {
    bstrs_.push_back(nullptr);
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_BSTR;
    ref.pbstrVal = &bstrs_.back();
    written_.push_back(ref);
    return bstrs_.back();
}

DISPPARAMS *HostArgs::Params() {
    // Rebuilt on each call. CallPublic writes InData, OutData, TimeOut, giving rgvarg[0] =
    // TimeOut, rgvarg[1] = the OutData reference and rgvarg[2] = InData.
    reversed_.assign(written_.rbegin(), written_.rend());
    dp_.rgvarg = reversed_.empty() ? nullptr : reversed_.data();
    dp_.cArgs = static_cast<UINT>(reversed_.size());
    dp_.cNamedArgs = 0;
    dp_.rgdispidNamedArgs = nullptr;
    return &dp_;
}

HostCallResult CallByName(IDispatch *object, WideStringView name, HostArgs &args, WORD flags) {
    HostCallResult r;
    WideString n(name);
    LPOLESTR names[1] = {n.data()};
    r.hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &r.dispid);
    // When the name is not found, Invoke is never called and the arguments stay as written.
    if (FAILED(r.hr)) return r;
    EXCEPINFO ei;
    // Zeroed so the text fields stay null when the callee fills nothing, and reading and freeing
    // them below then does nothing.
    std::memset(&ei, 0, sizeof ei);
    DISPPARAMS *dp = args.Params();
    r.hr = object->Invoke(r.dispid, IID_NULL, 0, flags, dp, r.result.ptr(), &ei, nullptr);
    // Invoke writes into the reversed copy; the host's variables are behind the references. A
    // by-value argument is a copy the host does not see again.
    r.excepDescription = platform::BstrText(ei.bstrDescription);
    r.excepSource = platform::BstrText(ei.bstrSource);
    r.excepScode = ei.scode;
    SysFreeString(ei.bstrDescription);
    SysFreeString(ei.bstrSource);
    SysFreeString(ei.bstrHelpFile);
    return r;
}

PublicCall CallPublic(IDispatch *object, WideStringView name, const Variant &inData, std::int32_t timeout) {
    HostArgs args;
    args.Value(inData);
    // out lives in args and dies when this function returns, so it is copied into pc.outData
    // before that.
    VARIANT &out = args.ByRef();
    args.Value(Variant::Int(timeout));
    PublicCall pc;
    pc.call = CallByName(object, name, args);
    pc.outData = Variant(out);
    return pc;
}

Variant SettingsInData(const TSettingPairs &pairs) {
    // Seven columns and one row per pair: two pairs give a 7×2 table, with the IDs at (0,0) and
    // (0,1) and the values at (1,0) and (1,1).
    VariantArray table = VariantArray::Table(7, static_cast<ULONG>(pairs.size()));
    LONG row = 0;
    for (const auto &[id, value] : pairs) {
        table.Put(0, row, Variant::Str(id));
        table.Put(1, row, value);
        ++row;
    }
    // The table is wrapped in a one-element array, as SetSettings' InData expects.
    VariantArray in(1);
    in.Put(0, table.ToVariant());
    return in.ToVariant();
}
