// Calls an automation object the way the host's equipment manager does, and only that way:
// GetIDsOfNames for the method's name, then Invoke with DISPATCH_METHOD and the arguments in
// reverse order, host variables passed by reference (VT_BYREF|VT_VARIANT) and read back after the
// call. Knows the two call shapes: a public method Name(InData, OutData, TimeOut) and the private
// methods Init(EqManager, Description), Open(DeviceID, Description), Close().
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "automation/variant.h"

namespace cli {

// One argument: a value, or a host variable passed by reference.
struct THostArgument {
    Variant value;
    bool byRef = false;
};

struct TInvokeOutcome {
    HRESULT hr = S_OK;
    Variant result;                        // the call's own result
    std::vector<Variant> arguments;        // every argument after the call (variables as written back)
    std::string exceptionText;             // EXCEPINFO's description, UTF-8
};

class TDispatchClient {
public:
    explicit TDispatchClient(IDispatch *object) : object_(object) {}

    // The DISPID of a name, or nothing when the object does not know it.
    std::optional<DISPID> IdOf(const std::string &name) const;
    TInvokeOutcome Invoke(const std::string &name, std::vector<THostArgument> arguments) const;

    // Name(InData, OutData, TimeOut); arguments[1] of the outcome is OutData after the call.
    TInvokeOutcome CallPublic(const std::string &name, const Variant &inData, std::int32_t timeout) const;

private:
    IDispatch *object_;
};

// The methods the host calls in the private shape.
bool IsPrivateMethod(const std::string &name);

}  // namespace cli
