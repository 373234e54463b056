// Host-side calls through IDispatch: the argument block in reverse order, by-reference variables
// that live until the call has written them back, and the exception information freed.
#include "dispatch_client.h"


#include "platform/wide_string.h"

namespace cli {

// The name array points into wide, which stays alive for the whole GetIDsOfNames call.
std::optional<DISPID> TDispatchClient::IdOf(const std::string &name) const {
    WideString wide = platform::Utf8ToWide(name);
    LPOLESTR names[1] = {wide.data()};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return std::nullopt;
    return id;
}

// An unknown name returns DISP_E_UNKNOWNNAME without Invoke being called. Argument i goes to
// block[n-1-i], so InData, OutData and TimeOut land in block[2], [1] and [0].
TInvokeOutcome TDispatchClient::Invoke(const std::string &name, std::vector<THostArgument> arguments) const {
    TInvokeOutcome outcome;
    std::optional<DISPID> id = IdOf(name);
    if (!id) {
        outcome.hr = DISP_E_UNKNOWNNAME;
        return outcome;
    }
    // rgvarg holds the arguments last first; a by-reference entry points at the host's variable.
    std::vector<VARIANT> block(arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        VARIANT &slot = block[arguments.size() - 1 - i];
        VariantInit(&slot);
        if (arguments[i].byRef) {
            slot.vt = VT_BYREF | VT_VARIANT;
            // The slot points at the Variant inside arguments, which this function holds by value
            // until after Invoke; the driver writes OutData there.
            slot.pvarVal = arguments[i].value.ptr();
        } else {
            VariantCopy(&slot, arguments[i].value.ptr());
        }
    }
    // No named arguments are passed, and an empty block is passed as a null pointer with count 0.
    DISPPARAMS params{block.empty() ? nullptr : block.data(), nullptr, static_cast<UINT>(block.size()), 0};
    EXCEPINFO info{};
    outcome.hr = object_->Invoke(*id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                 outcome.result.ptr(), &info, nullptr);
    // Only copied values are cleared; by-reference slots do not own the variables they point at.
    for (VARIANT &slot : block)
        if (!(slot.vt & VT_BYREF)) VariantClear(&slot);
    // Invoke fills the EXCEPINFO strings, and all three are freed here; SysFreeString ignores
    // null.
    outcome.exceptionText = platform::WideToUtf8(platform::BstrText(info.bstrDescription));
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    // The arguments are moved out after the call, so outcome.arguments[1] carries the written-back
    // OutData.
    for (THostArgument &a : arguments) outcome.arguments.push_back(std::move(a.value));
    return outcome;
}

// OutData is an empty variant passed by reference; InData is passed by value and the timeout as an
// integer.
TInvokeOutcome TDispatchClient::CallPublic(const std::string &name, const Variant &inData,
                                           std::int32_t timeout) const {
    std::vector<THostArgument> arguments;
    arguments.push_back({inData, false});
    arguments.push_back({Variant(), true});
    arguments.push_back({Variant::Int(timeout), false});
    return Invoke(name, std::move(arguments));
}

// Init, Open and Close are recognised, ignoring ASCII case.
bool IsPrivateMethod(const std::string &name) {
    WideString wide = platform::Utf8ToWide(name);
    for (const OLECHAR *p : {OLESTR("Init"), OLESTR("Open"), OLESTR("Close")})
        if (platform::SameTextAscii(wide, p)) return true;
    return false;
}

}  // namespace cli
