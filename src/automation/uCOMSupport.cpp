// TBaseObject: reference counting, the method table, GetIDsOfNames and Invoke.
#include "automation/uCOMSupport.h"

#include <cstring>
#include <string>
#include <vector>

#include "automation/errors.h"
#include "automation/log_text.h"
#include "automation/result_codes.h"
#include "automation/write_back.h"

WideString NewGuidText() {
    GUID g;
    CoCreateGuid(&g);
    OLECHAR buf[40] = {};
    // StringFromGUID2 counts the terminating null, hence n - 1. A result of 0 gives an empty text.
    int n = StringFromGUID2(g, buf, 40);
    return WideString(buf, n > 0 ? static_cast<std::size_t>(n - 1) : 0);
}

TBaseObject::TBaseObject() = default;

TBaseObject::~TBaseObject() = default;

// Every debug-log line carries this ID, which tells the instances apart in a shared log file.
void TBaseObject::Initialize() { FInstanceID = NewGuidText(); }

HRESULT TBaseObject::QueryInterface(REFIID riid, void **ppvObject) {
    if (!ppvObject) return E_POINTER;
    // Both interfaces give the same pointer. Each successful query adds a reference that the
    // caller must Release.
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
        *ppvObject = static_cast<IDispatch *>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG TBaseObject::AddRef() { return ++refCount_; }

ULONG TBaseObject::Release() {
    ULONG left = --refCount_;
    // When the count reaches 0 the object is deleted, and the returned count is the only thing the
    // caller may still use.
    if (left == 0) delete this;
    return left;
}

HRESULT TBaseObject::GetTypeInfoCount(UINT *pctinfo) {
    // Reporting no type information leaves the host to find methods only through GetIDsOfNames.
    if (pctinfo) *pctinfo = 0;
    return S_OK;
}

HRESULT TBaseObject::GetTypeInfo(UINT, LCID, ITypeInfo **) { return E_NOTIMPL; }

WideString TBaseObject::GetDriverResultDescription(std::int32_t ResultCode) { return GetResultText(ResultCode); }

// ---- method table ------------------------------------------------------------------------------

TMethodStruct &TBaseObject::AddMethod(WideStringView name) {
    // A name already in the table returns its existing entry, so registering it again replaces the
    // handler but keeps the entry's index, which is its DISPID. The returned reference is valid
    // only until the next push_back into FMethodList.
    for (auto &m : FMethodList)
        if (platform::SameTextAscii(m.Name, name)) return m;
    TMethodStruct m;
    m.Name = WideString(name.substr(0, kMaxMethodNameLength));
    FMethodList.push_back(std::move(m));
    return FMethodList.back();
}

namespace {

// Sets the kind and handler of an entry; the other kind's handler is dropped.
void SetPublicEntry(TMethodStruct &m, bool isSpecific, TPublicMethod handler) {
    m.IsPublic = true;
    m.IsSpecific = isSpecific;
    m.PublicMethod = std::move(handler);
    m.PrivateMethod = nullptr;
}

}  // namespace

void TBaseObject::RegisterPrivateMethod(WideStringView name, TPrivateMethod handler) {
    TMethodStruct &m = AddMethod(name);
    m.IsPublic = false;
    m.IsSpecific = false;
    m.PrivateMethod = std::move(handler);
    m.PublicMethod = nullptr;
}

void TBaseObject::RegisterPublicMethod(WideStringView name, TPublicMethod handler) {
    SetPublicEntry(AddMethod(name), false, std::move(handler));
}

void TBaseObject::RegisterSpecificMethod(WideStringView name, TPublicMethod handler) {
    SetPublicEntry(AddMethod(name), true, std::move(handler));
}

// Only rgszNames[0] is resolved; the other slots of rgDispId are not written. The DISPID is the
// entry's index in FMethodList, and an unknown name gives DISPID_UNKNOWN with E_NOTIMPL.
HRESULT TBaseObject::GetIDsOfNames(REFIID, LPOLESTR *rgszNames, UINT cNames, LCID, DISPID *rgDispId) {
    if (!rgszNames || !rgDispId || cNames == 0) return E_INVALIDARG;
    const OLECHAR *name = rgszNames[0] ? rgszNames[0] : OLESTR("");
    WideStringView wanted(name);
    for (std::size_t i = 0; i < FMethodList.size(); ++i) {
        if (platform::SameTextAscii(FMethodList[i].Name, wanted)) {
            rgDispId[0] = static_cast<DISPID>(i);
            return S_OK;
        }
    }
    rgDispId[0] = DISPID_UNKNOWN;
    return E_NOTIMPL;
}

// ---- Invoke ------------------------------------------------------------------------------------

namespace {

// The argument the host wrote at position i (0 = first), following VT_BYREF|VT_VARIANT chains.
VARIANT *ArgumentTarget(DISPPARAMS *dp, UINT i) { return FollowReferences(&dp->rgvarg[dp->cArgs - 1 - i]); }

// Why an argument is refused before any handler runs: a reference chain that does not end (a
// cycle) or is too long, or a by-reference target the write-back could not fill. Empty when fine.
WideString ArgumentRefusal(const VARIANT &argument) {
    if (ReferenceChainTooLong(argument)) return OLESTR("цепочка ссылок слишком длинная или замкнута");
    if (!CanWriteBackInto(argument)) return OLESTR("тип переменной по ссылке не поддерживается");
    return {};
}

// A copy of the argument without indirection; a 16-bit integer becomes 32-bit.
HRESULT CopyArgument(DISPPARAMS *dp, UINT i, VARIANT &out) {
    // VariantInit comes first so that out is a valid variant even when the copy fails.
    VariantInit(&out);
    HRESULT hr = VariantCopyInd(&out, ArgumentTarget(dp, i));
    if (FAILED(hr)) return hr;
    // The host may pass a small integer as VT_I2: 7 as VT_I2 reaches the handler as VT_I4 7.
    if (out.vt == VT_I2) {
        out.vt = VT_I4;
        out.lVal = out.iVal;
    }
    return S_OK;
}

void FillException(EXCEPINFO *ei, SCODE scode, WideStringView message, const std::string &className) {
    if (!ei) return;
    // Zeroing leaves every field that is not set here null. The two BSTRs go to the host with the
    // EXCEPINFO.
    std::memset(ei, 0, sizeof(EXCEPINFO));
    ei->scode = scode;
    ei->bstrDescription = platform::AllocBstr(message);
    ei->bstrSource = platform::AllocBstr(platform::Utf8ToWide(className));
}

}  // namespace

HRESULT TBaseObject::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS *pDispParams,
                            VARIANT *pVarResult, EXCEPINFO *pExcepInfo, UINT *) {
    // DISPATCH_METHOD must be among the flags, so a call made only as a property get or put gets
    // E_FAIL.
    if (dispIdMember >= kMaxDispId || !(wFlags & DISPATCH_METHOD)) return E_FAIL;
    // A DISPID that names no entry is refused before anything is touched.
    if (dispIdMember < 0 || static_cast<std::size_t>(dispIdMember) >= FMethodList.size()) return E_FAIL;
    if (!pDispParams || (pDispParams->cArgs > 0 && !pDispParams->rgvarg)) return E_INVALIDARG;

    const UINT count = pDispParams->cArgs;
    // rgvarg holds the arguments in reverse order, so index count - 1 - i is the host's argument i
    // + 1. Every argument is checked before any is copied, so one refusal means no handler runs
    // and no variable is written back.
    for (UINT i = 0; i < count; ++i) {
        const WideString refusal = ArgumentRefusal(pDispParams->rgvarg[count - 1 - i]);
        if (refusal.empty()) continue;
        // Refused before anything runs: the host learns the code and why, nothing was sent.
        const WideString text = GetResultText(kResultBadParameters) + OLESTR(": ") + refusal + OLESTR(" (аргумент ") +
                                platform::Utf8ToWide(std::to_string(i + 1)) + OLESTR(")");
        FillException(pExcepInfo, kResultBadParameters, text, "EVariantError");
        LogQuietly(OLESTR("EXCEPTION"), text);
        return DISP_E_EXCEPTION;
    }
    // Element i of params is a copy of the host's argument i + 1, with its references followed.
    SAFEARRAY *params = SafeArrayCreateVector(VT_VARIANT, 0, count);
    if (!params) return E_OUTOFMEMORY;
    for (UINT i = 0; i < count; ++i) {
        VARIANT arg;
        HRESULT hr = CopyArgument(pDispParams, i, arg);
        // If one copy fails, the copies already made are freed with the array, and the handler
        // never runs.
        if (FAILED(hr)) {
            SafeArrayDestroy(params);
            return DISP_E_TYPEMISMATCH;
        }
        LONG idx = static_cast<LONG>(i);
        SafeArrayPutElement(params, &idx, &arg);
        // SafeArrayPutElement stores its own copy, so the local copy is cleared on each pass.
        VariantClear(&arg);
    }

    Variant result;
    HRESULT hr;
    // A std::exception reports its message and class name with kResultUnknownError and is logged.
    // Any other exception gets the generic text of that code and no log line.
    try {
        hr = InvokeMethod(dispIdMember, result, params);
    } catch (const std::exception &e) {
        hr = DISP_E_EXCEPTION;
        WideString message = ExceptionMessage(e);
        std::string className = ExceptionClassName(e);
        FillException(pExcepInfo, kResultUnknownError, message, className);
        LogQuietly(OLESTR("EXCEPTION"), platform::Utf8ToWide(className) + OLESTR(": ") + message);
    } catch (...) {
        hr = DISP_E_EXCEPTION;
        FillException(pExcepInfo, kResultUnknownError, GetResultText(kResultUnknownError), "Exception");
    }

    // Only S_OK writes back. E_INVALIDARG from a bad TimeOut, or an exception, leaves the host's
    // variables and pVarResult untouched.
    if (hr == S_OK) {
        // The method has run: its result reaches the host even when an output cannot be stored
        // into the variable the host gave for it (that variable keeps its value; the log says why).
        std::vector<WriteBackFailure> failures;
        WriteBackPlan plan = PlanWriteBack(pDispParams, params, failures);
        ApplyWriteBack(plan);
        if (pVarResult) VariantCopy(pVarResult, result.ptr());
        for (const WriteBackFailure &f : failures)
            LogQuietly(OLESTR("WRITE-BACK"), OLESTR("argument ") + platform::Utf8ToWide(std::to_string(f.argument + 1)) +
                                                  OLESTR(" not written: ") + f.reason);
    }
    // The argument array is freed on every path that got past its creation, whatever the handler
    // returned.
    SafeArrayDestroy(params);
    return hr;
}

void TBaseObject::LogQuietly(WideStringView Name, WideStringView Text) {
    if (!FDebugLogEnabled) return;
    try {
        WriteDebugLog(Name, Text);
    } catch (...) {
        // A log that cannot be written never changes what the host is told.
    }
}

HRESULT TBaseObject::InvokeMethod(DISPID id, Variant &result, SAFEARRAY *params) {
    // The flag is read once so that the entry and exit lines of a call are written together, even
    // if the handler switches the log on or off.
    const bool logged = FDebugLogEnabled;
    // Copy the entry: a handler may register methods while it runs.
    const TMethodStruct method = FMethodList[static_cast<std::size_t>(id)];
    if (method.IsPublic) return InvokePublic(method, result, params, logged);
    result = InvokePrivate(method, params, logged);
    return S_OK;
}

// The arguments are taken by position: 0 is InData, 1 is the slot that receives OutData, and 2 is
// TimeOut. A WriteDebugLog failure here is not swallowed, and Invoke reports it as an exception.
HRESULT TBaseObject::InvokePublic(const TMethodStruct &m, Variant &result, SAFEARRAY *params, bool logged) {
    ArrayView view(params);
    const LONG count = view.Count(1);
    Variant InData = count > 0 ? view.Get(0) : Variant();
    Variant OutData;
    Variant TimeOut = count > 2 ? view.Get(2) : Variant();
    WideString description;

    if (logged) WriteDebugLog(OLESTR("> ") + m.Name, OLESTR("InData: ") + CallDataLogText(m, InData));

    HRESULT hr = S_OK;
    // A TimeOut of a non-ordinal type gives E_INVALIDARG, and no handler runs. The exit line is
    // still logged, with an empty result.
    if (!IsOrdinalType(TimeOut.vt())) {
        hr = E_INVALIDARG;
    } else {
        std::int32_t code;
        try {
            code = m.PublicMethod ? m.PublicMethod(InData, OutData, VarToInt(TimeOut), description) : kResultNotSupported;
        } catch (const std::exception &e) {
            // A handler's exception becomes a failed result code rather than reaching Invoke, so
            // the call still returns S_OK with False.
            code = kResultUnknownError;
            description = ExceptionMessage(e);
        }
        if (code != kResultOk) {
            if (description.empty()) description = GetDriverResultDescription(code);
            // For example, a handler that returns 5 with no description leaves OutData = [5,
            // GetDriverResultDescription(5)] and a result of False.
            OutData = MakeErrorOutput(code, description);
        }
        // OutData lands in params[1] only when the host passed at least two arguments. From there,
        // Invoke's write-back copies it into the host's variable.
        if (count > 1) {
            LONG one = 1;
            SafeArrayPutElement(params, &one, OutData.ptr());
        }
        result = Variant::Bool(code == kResultOk);
    }

    if (logged)
        WriteDebugLog(OLESTR("< ") + m.Name, OLESTR("Result=") + VariantToLogText(result) + OLESTR("; OutData: ") +
                                                 CallDataLogText(m, OutData));
    return hr;
}

Variant TBaseObject::InvokePrivate(const TMethodStruct &m, SAFEARRAY *params, bool logged) {
    // The array is wrapped without a copy, and the VARIANT is never cleared, so params stays owned
    // by Invoke.
    auto paramsText = [&]() {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_ARRAY | VT_VARIANT;
        v.parray = params;
        return ArrayToLogText(v);  // reads only; the array stays ours
    };
    if (logged) WriteDebugLog(OLESTR("> ") + m.Name, OLESTR("Params: ") + paramsText());
    Variant result;
    try {
        // An entry without a handler returns an empty variant. A handler's exception is logged and
        // rethrown, so Invoke turns it into DISP_E_EXCEPTION.
        if (m.PrivateMethod) result = m.PrivateMethod(params);
    } catch (const std::exception &e) {
        if (FDebugLogEnabled) WriteDebugLog(OLESTR("EXCEPTION"), ExceptionMessage(e));
        throw;
    }
    if (logged)
        WriteDebugLog(OLESTR("< ") + m.Name,
                      OLESTR("Result=") + VariantToLogText(result) + OLESTR("; Params: ") + paramsText());
    return result;
}

// By default the data is written as plain array text; an override is where secret values are
// masked.
WideString TBaseObject::CallDataLogText(const TMethodStruct &, const Variant &data) { return ArrayToLogText(data); }
