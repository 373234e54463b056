// The host scenario of the compiled client: Init, Open, GetSettings, SetSettings (TCP to the
// emulator), Enable, OpenDay, PrintReceipt (two items, two payments), GetLastDocInfo,
// GetCountersInfo, PrintXReport, PrintZReport, Disable, Close. Only the OLE Automation API is
// used, as a client that knows nothing of the driver's code would.
#include "host_scenario.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- the client's own equipment manager ---------------------------------------------------------

// A compiled manager: GetAppProperty(DeviceID, PropName, Value) declared with three
// by-reference strings, so any other argument type is a type mismatch.
class ClientEqManager final : public IDispatch {
public:
    // Holds the folder it is given; refs_ starts at 1 for the reference its creator owns.
    explicit ClientEqManager(WideString devicesFolder) : devicesFolder_(std::move(devicesFolder)) {}

    // Only IUnknown and IDispatch are answered, both with the same pointer; any other interface
    // clears *ppv and fails, so the driver can reach this object only by late binding.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *ppv = static_cast<IDispatch *>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    // The object deletes itself when the count falls to zero; the count is saved before the
    // delete, so no member is read afterwards.
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    // Zero type infos: a caller can learn the single dispatch id only through GetIDsOfNames.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *n) override {
        if (n) *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    // Only the first name is looked up, with a case-sensitive comparison, and GetAppProperty maps
    // to id 1; any other name gets DISP_E_UNKNOWNNAME.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID, DISPID *ids) override {
        if (!names || !ids || count == 0) return E_INVALIDARG;
        if (WideString(names[0]) == OLESTR("GetAppProperty")) {
            ids[0] = 1;
            return S_OK;
        }
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *dp, VARIANT *result,
                                     EXCEPINFO *, UINT *) override {
        // Arguments arrive right to left: with the host's order DeviceID, PropName, Value, the
        // name is rgvarg[1] and the output rgvarg[0]. Each argument must be a by-reference BSTR,
        // so a by-value string or a variant reference is rejected as a type mismatch before
        // anything is read.
        if (id != 1) return DISP_E_MEMBERNOTFOUND;
        if (!(flags & DISPATCH_METHOD) || !dp || dp->cArgs != 3) return DISP_E_BADPARAMCOUNT;
        for (UINT i = 0; i < 3; ++i)
            if (dp->rgvarg[i].vt != (VT_BYREF | VT_BSTR)) return DISP_E_TYPEMISMATCH;
        WideString name = Text(*dp->rgvarg[1].pbstrVal);
        WideString value;
        bool known = true;
        // DevicesFolder and ModelsFolder both answer the same folder. An unknown name leaves the
        // caller's Value untouched and returns False, yet the call still succeeds.
        if (name == OLESTR("DevicesFolder"))
            value = devicesFolder_;
        else if (name == OLESTR("ModelsFolder"))
            value = devicesFolder_;
        else if (name == OLESTR("Language"))
            value = OLESTR("ru");
        else
            known = false;
        if (known) {
            // The caller's old string is freed before the new one takes its place, so the
            // by-reference slot ends up owning one BSTR.
            SysFreeString(*dp->rgvarg[0].pbstrVal);
            *dp->rgvarg[0].pbstrVal = SysAllocStringLen(value.c_str(),
                                                        static_cast<UINT>(value.size()));
        }
        if (result) {
            // Any earlier content of the result is cleared before it becomes a VT_BOOL.
            VariantClear(result);
            result->vt = VT_BOOL;
            result->boolVal = known ? VARIANT_TRUE : VARIANT_FALSE;
        }
        return S_OK;
    }
    // Run reads this after Close: 1 means only the scenario's own reference is left.
    ULONG References() const { return refs_; }

    // SysStringLen keeps embedded nulls; a null BSTR gives an empty string.
    static WideString Text(BSTR b) {
        return b ? WideString(b, SysStringLen(b)) : WideString();
    }

private:
    WideString devicesFolder_;
    ULONG refs_ = 1;
};

// ---- values --------------------------------------------------------------------------------------

struct Value {
    // The variant is initialised empty and cleared on destruction, so whatever a callee writes
    // into it through a reference is freed. Copying is deleted because two copies would clear the
    // same contents twice.
    VARIANT v;
    Value() { VariantInit(&v); }
    ~Value() { VariantClear(&v); }
    Value(const Value &) = delete;
    Value &operator=(const Value &) = delete;
};

// The allocation is by length, so every character of s is kept, embedded nulls included; the
// caller owns the result.
BSTR Bstr(const WideString &s) {
    return SysAllocStringLen(s.c_str(), static_cast<UINT>(s.size()));
}

// A variant of one type, its value set by fill.
template <class Fill>
VARIANT Make(VARTYPE vt, Fill fill) {
    VARIANT v;
    VariantInit(&v);
    // The tag is set before fill runs. The variant is returned by value, and its contents belong
    // to the caller.
    v.vt = vt;
    fill(v);
    return v;
}
VARIANT Str(const WideString &s) { return Make(VT_BSTR, [&](VARIANT &v) { v.bstrVal = Bstr(s); }); }
VARIANT Int(LONG i) { return Make(VT_I4, [&](VARIANT &v) { v.lVal = i; }); }
VARIANT Bool(bool b) { return Make(VT_BOOL, [&](VARIANT &v) { v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE; }); }
// CY holds the amount times 10000, so Cy(455000) is 45.50.
VARIANT Cy(LONGLONG scaled) { return Make(VT_CY, [&](VARIANT &v) { v.cyVal.int64 = scaled; }); }
VARIANT Dbl(double d) { return Make(VT_R8, [&](VARIANT &v) { v.dblVal = d; }); }

// A safe array of variants; Put takes ownership of the value.
class Table {
public:
    // SAFEARRAYBOUND is {count, lower bound}. The first dimension indexes columns and the second
    // rows, both from 0, so Put(column, row) uses the index {column, row}.
    Table(ULONG columns, ULONG rows) {
        SAFEARRAYBOUND b[2] = {{columns, 0}, {rows, 0}};
        psa_ = SafeArrayCreate(VT_VARIANT, 2, b);
    }
    explicit Table(ULONG count) {
        SAFEARRAYBOUND b[1] = {{count, 0}};
        psa_ = SafeArrayCreate(VT_VARIANT, 1, b);
    }
    ~Table() {
        if (psa_) SafeArrayDestroy(psa_);
    }
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;
    // SafeArrayPutElement stores its own copy of the variant. Clearing the argument afterwards
    // makes Put consume the value it is given, so the results of Str or Int can be passed straight
    // in.
    void Put(LONG column, LONG row, VARIANT value) {
        LONG idx[2] = {column, row};
        SafeArrayPutElement(psa_, idx, &value);
        VariantClear(&value);
    }
    void Put(LONG index, VARIANT value) {
        LONG idx[1] = {index};
        SafeArrayPutElement(psa_, idx, &value);
        VariantClear(&value);
    }
    // The array as a variant; the table is empty afterwards.
    VARIANT Take() {
        // Ownership moves into the returned variant. psa_ is set to null so the destructor leaves
        // the array alone.
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_ARRAY | VT_VARIANT;
        v.parray = psa_;
        psa_ = nullptr;
        return v;
    }

private:
    SAFEARRAY *psa_ = nullptr;
};

// std::to_string keeps the sign, so -1 prints as -1.
WideString Number(long long n) { return platform::Utf8ToWide(std::to_string(n)); }

WideString ArrayText(SAFEARRAY *psa) {
    UINT dims = SafeArrayGetDim(psa);
    // The bounds default to an empty range (hi below lo), so a one-dimensional array without
    // elements prints "[]".
    LONG lo1 = 0, hi1 = -1, lo2 = 0, hi2 = -1;
    SafeArrayGetLBound(psa, 1, &lo1);
    SafeArrayGetUBound(psa, 1, &hi1);
    WideString out = OLESTR("[");
    // Each cell is copied out, rendered through ValueText (which recurses into nested arrays) and
    // cleared, so the array itself is left unchanged.
    auto cell = [&](LONG *idx) {
        VARIANT e;
        VariantInit(&e);
        SafeArrayGetElement(psa, idx, &e);
        WideString t = ValueText(e);
        VariantClear(&e);
        return t;
    };
    if (dims == 1) {
        for (LONG i = lo1; i <= hi1; ++i) {
            LONG idx[1] = {i};
            if (i > lo1) out += OLESTR(", ");
            out += cell(idx);
        }
    } else if (dims == 2) {
        SafeArrayGetLBound(psa, 2, &lo2);
        SafeArrayGetUBound(psa, 2, &hi2);
        // Rows run along the second dimension and cells along the first. A 2×7 settings table
        // prints seven parenthesised groups of two cells, with no separator between the groups.
        for (LONG r = lo2; r <= hi2; ++r) {
            out += OLESTR("(");
            for (LONG c = lo1; c <= hi1; ++c) {
                LONG idx[2] = {c, r};
                if (c > lo1) out += OLESTR(", ");
                out += cell(idx);
            }
            out += OLESTR(")");
        }
    } else {
        // An array of more than two dimensions is not walked; only its dimension count is shown.
        out += OLESTR("dims ") + Number(dims);
    }
    return out + OLESTR("]");
}

// ---- calls ---------------------------------------------------------------------------------------

struct CallOutcome {
    // hr is the result of the failing lookup or of Invoke. result is true only when the method
    // returned a VT_BOOL other than False. error holds the exception description, or a fixed text
    // when the name lookup failed.
    HRESULT hr = S_OK;
    bool result = false;
    WideString error;
};

// Calls a method by name; args in the order the host writes them (this reverses them). The call
// owns the by-value arguments: the object may replace them in the array it is given, so what is
// there afterwards is cleared here.
CallOutcome CallByName(IDispatch *object, const OLECHAR *name, std::vector<VARIANT> args) {
    CallOutcome out;
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    out.hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (FAILED(out.hr)) {
        out.error = OLESTR("GetIDsOfNames failed");
        // No call is made here, so the by-value arguments are cleared to keep the ownership rule.
        // By-reference arguments point into the caller's Values and are left alone.
        for (VARIANT &arg : args)
            if (!(arg.vt & VT_BYREF)) VariantClear(&arg);
        return out;
    }
    // DISPPARAMS lists arguments last first: {inData, Ref(out), Int(0)} becomes rgvarg[0]=Int(0),
    // rgvarg[1]=Ref(out), rgvarg[2]=inData.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS dp{};
    dp.rgvarg = reversed.data();
    dp.cArgs = static_cast<UINT>(reversed.size());
    Value result;
    EXCEPINFO ei;
    // The exception info is zeroed so the three SysFreeString calls below do nothing when the
    // object fills in no exception; SysFreeString ignores null.
    std::memset(&ei, 0, sizeof ei);
    out.hr = object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, &result.v, &ei, nullptr);
    out.error = ClientEqManager::Text(ei.bstrDescription);
    SysFreeString(ei.bstrDescription);
    SysFreeString(ei.bstrSource);
    SysFreeString(ei.bstrHelpFile);
    out.result = result.v.vt == VT_BOOL && result.v.boolVal != VARIANT_FALSE;
    // The loop clears reversed, not args, because the object may have replaced a by-value argument
    // in the array it was given, while args still holds the old value.
    for (VARIANT &arg : reversed)
        if (!(arg.vt & VT_BYREF)) VariantClear(&arg);
    return out;
}

// The callee writes through pvarVal into target, so target must outlive the call; CallByName never
// clears such an argument.
VARIANT Ref(VARIANT &target) {
    VARIANT r;
    VariantInit(&r);
    r.vt = VT_BYREF | VT_VARIANT;
    r.pvarVal = &target;
    return r;
}

VARIANT SettingsInData(int tcpPort);

class Scenario {
public:
    Scenario(IDispatch *driver, const ScenarioOptions &options, WideString &report)
        : driver_(driver), options_(options), report_(report), manager_(new ClientEqManager(options.DevicesFolder)) {}
    ~Scenario() { manager_->Release(); }
    Scenario(const Scenario &) = delete;
    Scenario &operator=(const Scenario &) = delete;

    bool Run();
    // Init, Open, SetSettings and Enable only.
    bool EnableOnly();
    bool InitAndOpen();

private:
    // A private method: Name(first, description by reference).
    bool Private(const OLECHAR *name, VARIANT first) {
        // description is passed by reference, and its text goes onto the report line after "; ".
        Value description;
        CallOutcome c = CallByName(driver_, name, {first, Ref(description.v)});
        Line(name, c, OLESTR("; ") + ValueText(description.v));
        return Passed(c);
    }
    // A public method: Name(InData, OutData by reference, TimeOut); outData receives the output.
    bool Public(const OLECHAR *name, VARIANT inData, Value &outData, bool printOutput = true) {
        // TimeOut is always 0. When printOutput is false, the output is still shown if the method
        // returned False, so a failing call's output reaches the report.
        CallOutcome c = CallByName(driver_, name, {inData, Ref(outData.v), Int(0)});
        Line(name, c, printOutput || !c.result ? OLESTR("; ") + ValueText(outData.v) : OLESTR(""));
        return Passed(c);
    }
    void Line(const OLECHAR *name, const CallOutcome &c, const WideString &tail) {
        // Each line reads "Name: True" or "Name: False", followed by the tail.
        report_ += WideString(name) + OLESTR(": ") + (c.result ? OLESTR("True") : OLESTR("False")) + tail + OLESTR("\n");
    }
    // Success needs both S_OK and a True result. Otherwise a FAILED line with the exception text
    // is added and false is returned.
    bool Passed(const CallOutcome &c) { return c.hr == S_OK && c.result ? true : Fail(OLESTR("call failed: ") + c.error); }
    // False (and a report line) for a method on the not-run list.
    bool Runs(const OLECHAR *name) {
        // Commas around both the list and the name allow only whole-name matches. With NotRun
        // "OpenDay,PrintZReport", a search for ",Open," finds nothing, while ",OpenDay," is found.
        WideString list = OLESTR(",") + options_.NotRun + OLESTR(",");
        if (list.find(OLESTR(",") + WideString(name) + OLESTR(",")) == WideString::npos) return true;
        report_ += WideString(name) + OLESTR(": not run\n");
        return false;
    }
    bool Fail(const WideString &why) {
        report_ += OLESTR("FAILED: ") + why + OLESTR("\n");
        return false;
    }
    // The document output [DayNum, RecNum, DocumentNum, RecDate] with DayNum of the open shift.
    bool DocumentOutput(const Value &out, const OLECHAR *what);
    bool Element(const Value &out, LONG index, VARIANT &e);

    VARIANT Receipt();

    IDispatch *driver_;
    const ScenarioOptions &options_;
    WideString &report_;
    ClientEqManager *manager_;  // one reference of its own; the driver takes others
};

bool Scenario::Element(const Value &out, LONG index, VARIANT &e) {
    // e is initialised before any check, so the caller may clear it whatever the outcome.
    VariantInit(&e);
    if (out.v.vt != (VT_ARRAY | VT_VARIANT)) return false;
    LONG idx[1] = {index};
    return SUCCEEDED(SafeArrayGetElement(out.v.parray, idx, &e));
}

bool Scenario::DocumentOutput(const Value &out, const OLECHAR *what) {
    LONG hi = -1;
    // Only the upper bound is checked. A bound of 3 with zero-based indices gives the four
    // elements read below.
    if (out.v.vt != (VT_ARRAY | VT_VARIANT) || SafeArrayGetDim(out.v.parray) != 1 ||
        FAILED(SafeArrayGetUBound(out.v.parray, 1, &hi)) || hi != 3)
        return Fail(WideString(what) + OLESTR(": no document output"));
    VARIANT e[4];
    bool ok = true;
    // Element is called before "&& ok", so every element is fetched and initialised even after a
    // failure. The clearing loop below therefore always works on four initialised variants.
    for (LONG i = 0; i < 4; ++i) ok = Element(out, i, e[i]) && ok;
    // DayNum and DocumentNum must be at least 1, RecNum only has to be a VT_I4, and RecDate must
    // be a positive date.
    ok = ok && e[0].vt == VT_I4 && e[0].lVal >= 1 && e[1].vt == VT_I4 && e[2].vt == VT_I4 && e[2].lVal >= 1 &&
         e[3].vt == VT_DATE && e[3].date > 0;
    for (VARIANT &x : e) VariantClear(&x);
    return ok ? true : Fail(WideString(what) + OLESTR(": document output of the wrong types or values"));
}

// SetSettings' InData: the connection to the emulator and both logs.
VARIANT SettingsInData(int tcpPort) {
    struct Setting {
        const OLECHAR *id;
        VARIANT value;
    };
    Setting s[] = {
        {OLESTR("ConnectionType"), Int(1)},          {OLESTR("IPAddress"), Str(OLESTR("127.0.0.1"))},
        {OLESTR("TCPPort"), Int(tcpPort)},  {OLESTR("ConnectPassword"), Str(OLESTR("0000"))},
        {OLESTR("OperatorPassword"), Str(OLESTR("30"))},    {OLESTR("DebugLogEnabled"), Bool(true)},
        {OLESTR("WriteProtocolLog"), Bool(true)},
    };
    // n is 7. Column 0 holds the setting ID and column 1 its value, one row per setting.
    const ULONG n = sizeof s / sizeof s[0];
    Table table(2, n);
    for (ULONG i = 0; i < n; ++i) {
        // Put consumes each value, so the variants built in s are freed here and need no clearing
        // later.
        table.Put(0, static_cast<LONG>(i), Str(s[i].id));
        table.Put(1, static_cast<LONG>(i), s[i].value);
    }
    // The settings table travels as the single element of a one-element outer array.
    Table inData(1);
    inData.Put(0, table.Take());
    return inData.Take();
}

VARIANT Scenario::Receipt() {
    // Two items: 2 × 45.50 = 91.00 in department 1, 1 × 79.90 in department 2.
    Table items(22, 2);
    struct Item {
        const OLECHAR *name;
        LONG department;
        LONGLONG price;
        double quantity;
        LONGLONG sum;
        LONG tax;
    } rows[2] = {{OLESTR("Хлеб ржаной"), 1, 455000, 2.0, 910000, 1}, {OLESTR("Молоко 3,2%"), 2, 799000, 1.0, 799000, 2}};
    // Amounts are CY: 455000 is 45.50, and 2 × 45.50 gives the row sum 910000.
    for (LONG r = 0; r < 2; ++r) {
        items.Put(0, r, Str(rows[r].name));
        items.Put(3, r, Int(rows[r].department));
        items.Put(4, r, Cy(rows[r].price));
        items.Put(5, r, Dbl(rows[r].quantity));
        items.Put(7, r, Cy(0));
        items.Put(8, r, Cy(0));
        items.Put(9, r, Cy(rows[r].sum));
        items.Put(10, r, Int(rows[r].tax));
        items.Put(20, r, Int(1));
        items.Put(21, r, Int(4));
    }
    // Two payments: 100.00 in cash (type 0), 70.90 by card (type 1).
    Table payments(5, 2);
    payments.Put(0, 0, Int(0));
    payments.Put(1, 0, Cy(1000000));
    payments.Put(0, 1, Int(1));
    payments.Put(1, 1, Cy(709000));
    // Index 4 carries 1709000, that is 170.90. This equals both the item sums 910000 + 799000 and
    // the payments 1000000 + 709000.
    Table common(23);
    common.Put(0, Int(0));
    common.Put(1, Bool(true));
    common.Put(3, Cy(0));
    common.Put(4, Cy(1709000));
    common.Put(12, Str(OLESTR("Иванова А.П.")));
    // The outer array holds three elements in the order items, payments, common.
    Table inData(3);
    inData.Put(0, items.Take());
    inData.Put(1, payments.Take());
    inData.Put(2, common.Take());
    return inData.Take();
}

// A one-dimensional pair of strings, passed to OpenDay and to both reports.
VARIANT CashierInData() {
    Table t(2);
    t.Put(0, Str(OLESTR("1")));
    t.Put(1, Str(OLESTR("Иванова А.П.")));
    return t.Take();
}

bool Scenario::EnableOnly() {
    // Stops at the first failing step; Disable and Close are not called here.
    if (!InitAndOpen()) return false;
    Value out;
    return Public(OLESTR("SetSettings"), SettingsInData(options_.TcpPort), out) &&
           Public(OLESTR("Enable"), VARIANT{}, out);
}

bool Scenario::InitAndOpen() {
    VARIANT eqm;
    VariantInit(&eqm);
    eqm.vt = VT_DISPATCH;
    eqm.pdispVal = manager_;
    // The AddRef matches the reference carried by the argument. CallByName clears the by-value
    // argument after Init, which releases it, so afterwards the driver holds only the references
    // it took itself.
    manager_->AddRef();
    return Private(OLESTR("Init"), eqm) && Private(OLESTR("Open"), Str(OLESTR("kestrel-1")));
}

bool Scenario::Run() {
    if (!InitAndOpen()) return false;
    {
        Value out;
        // The whole settings table is kept out of the report; only its size is written below.
        if (!Public(OLESTR("GetSettings"), VARIANT{}, out, false)) return false;
        VARIANT table;
        LONG hi1 = -1, hi2 = -1;
        // Element 0 of the output must be a two-dimensional table. A copy is fetched into table
        // and cleared once its bounds are read.
        if (!Element(out, 0, table) || table.vt != (VT_ARRAY | VT_VARIANT) || SafeArrayGetDim(table.parray) != 2)
            return Fail(OLESTR("GetSettings: no settings table"));
        SafeArrayGetUBound(table.parray, 1, &hi1);
        SafeArrayGetUBound(table.parray, 2, &hi2);
        VariantClear(&table);
        // hi1 + 1 is the size of the first dimension and hi2 + 1 of the second, so a 2×7 table
        // reports "2 rows, 7 settings".
        report_ += OLESTR("GetSettings: ") + Number(hi1 + 1) + OLESTR(" rows, ") + Number(hi2 + 1) + OLESTR(" settings\n");
    }
    // One output Value is reused for SetSettings, Enable and Disable.
    Value out;
    if (!Public(OLESTR("SetSettings"), SettingsInData(options_.TcpPort), out)) return false;
    if (!Public(OLESTR("Enable"), VARIANT{}, out)) return false;
    Value day;
    // A method on the not-run list is skipped without failing. Otherwise both the call and the
    // shape of its document output must pass.
    if (Runs(OLESTR("OpenDay")) && (!Public(OLESTR("OpenDay"), CashierInData(), day) || !DocumentOutput(day, OLESTR("OpenDay"))))
        return false;
    Value receipt;
    // PrintReceipt is not subject to the not-run list.
    if (!Public(OLESTR("PrintReceipt"), Receipt(), receipt) || !DocumentOutput(receipt, OLESTR("PrintReceipt"))) return false;
    Value last;
    // GetLastDocInfo and GetCountersInfo only have to succeed; their outputs are not checked.
    if (Runs(OLESTR("GetLastDocInfo")) && !Public(OLESTR("GetLastDocInfo"), VARIANT{}, last)) return false;
    Value counters;
    if (Runs(OLESTR("GetCountersInfo")) && !Public(OLESTR("GetCountersInfo"), VARIANT{}, counters)) return false;
    Value x;
    if (Runs(OLESTR("PrintXReport")) &&
        (!Public(OLESTR("PrintXReport"), CashierInData(), x) || !DocumentOutput(x, OLESTR("PrintXReport"))))
        return false;
    Value z;
    if (Runs(OLESTR("PrintZReport")) &&
        (!Public(OLESTR("PrintZReport"), CashierInData(), z) || !DocumentOutput(z, OLESTR("PrintZReport"))))
        return false;
    if (!Public(OLESTR("Disable"), VARIANT{}, out)) return false;
    VARIANT none;
    // Close takes an empty first argument.
    VariantInit(&none);
    if (!Private(OLESTR("Close"), none)) return false;
    // After Close, the driver must have released every reference it took through Init, leaving
    // only the scenario's own 1.
    if (manager_->References() != 1) return Fail(OLESTR("Close kept the equipment manager"));
    return true;
}

// The TCPPort value GetSettings reports; -1 when the call or the table fails.
LONG PortFromSettings(IDispatch *driver) {
    Value out;
    // GetSettings is called directly, with empty InData and TimeOut 0, and writes no report line.
    CallOutcome c = CallByName(driver, OLESTR("GetSettings"), {VARIANT{}, Ref(out.v), Int(0)});
    if (c.hr != S_OK || !c.result || out.v.vt != (VT_ARRAY | VT_VARIANT)) return -1;
    LONG zero[1] = {0};
    Value table;
    if (FAILED(SafeArrayGetElement(out.v.parray, zero, &table.v)) || table.v.vt != (VT_ARRAY | VT_VARIANT)) return -1;
    LONG hi = -1;
    SafeArrayGetUBound(table.v.parray, 2, &hi);
    // IDs sit in column 0 and values in column 1, one setting per index of the second dimension.
    // The first ID equal to TCPPort decides the result, and a value of any type but VT_I4 gives
    // -1.
    for (LONG j = 0; j <= hi; ++j) {
        Value id, value;
        LONG idIndex[2] = {0, j}, valueIndex[2] = {1, j};
        SafeArrayGetElement(table.v.parray, idIndex, &id.v);
        if (id.v.vt != VT_BSTR || ClientEqManager::Text(id.v.bstrVal) != OLESTR("TCPPort")) continue;
        SafeArrayGetElement(table.v.parray, valueIndex, &value.v);
        return value.v.vt == VT_I4 ? value.v.lVal : -1;
    }
    return -1;
}

bool SetPort(IDispatch *driver, int port) {
    Value out;
    VARIANT in = SettingsInData(port);
    // in is handed to CallByName, which clears it after the call.
    CallOutcome c = CallByName(driver, OLESTR("SetSettings"), {in, Ref(out.v), Int(0)});
    return c.hr == S_OK && c.result;
}

}  // namespace

bool CheckSideBySide(IDispatch *first, IDispatch *second, WideString &report) {
    // Both ports are set before either is read, so a settings store shared by the two objects
    // would show 2222 for both and fail. If the first SetPort fails, the second is not called.
    bool ok = SetPort(first, 1111) && SetPort(second, 2222);
    LONG a = PortFromSettings(first), b = PortFromSettings(second);
    report += OLESTR("Side by side: TCPPort ") + Number(a) + OLESTR(" and ") + Number(b) + OLESTR("\n");
    return ok && a == 1111 && b == 2222;
}

bool EnableForRelease(IDispatch *driver, const ScenarioOptions &options, WideString &report) {
    // The scenario's destructor releases only its own reference to the manager. The driver's
    // references stay until the caller releases the object.
    Scenario s(driver, options, report);
    return s.EnableOnly();
}

WideString ValueText(const VARIANT &v) {
    switch (v.vt) {
        case VT_EMPTY:
            return OLESTR("Empty");
        case VT_NULL:
            return OLESTR("Null");
        case VT_BOOL:
            // Any nonzero boolVal counts as True.
            return v.boolVal ? OLESTR("True") : OLESTR("False");
        case VT_I2:
            return Number(v.iVal);
        case VT_I4:
            return Number(v.lVal);
        case VT_UI1:
            return Number(v.bVal);
        case VT_CY:
            // The raw scaled integer is printed, so 45.50 appears as cy:455000.
            return OLESTR("cy:") + Number(v.cyVal.int64);
        case VT_DATE:
            return OLESTR("Date");
        case VT_BSTR:
            return OLESTR("\"") + ClientEqManager::Text(v.bstrVal) + OLESTR("\"");
        case VT_ARRAY | VT_VARIANT:
            return ArrayText(v.parray);
        default:
            // Other types show their numeric tag; a double (VT_R8), for example, shows as vt:5.
            return OLESTR("vt:") + Number(v.vt);
    }
}

bool RunHostScenario(IDispatch *driver, const ScenarioOptions &options, WideString &report) {
    // The Scenario lives only for this call, and its destructor releases the manager once Run
    // returns.
    Scenario s(driver, options, report);
    return s.Run();
}
