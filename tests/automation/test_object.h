// A small automation object for the tests: a public, a private and a failing method, with a
// debug-log folder in a temporary directory.
#pragma once

#include <stdexcept>
#include <string>

#include "automation/uCOMSupport.h"

class TTestObject : public TBaseObject {
public:
    int publicCalls = 0;
    Variant lastInData;
    std::int32_t lastTimeOut = 0;
    std::int32_t nextCode = 0;
    WideString nextDescription;
    Variant nextOut;
    bool throwStd = false;
    bool throwOther = false;

    void Initialize() override {
        TBaseObject::Initialize();
        RegisterPublicMethod(OLESTR("DoWork"), [this](Variant &in, Variant &out, std::int32_t timeout, WideString &d) {
            ++publicCalls;
            lastInData = in;
            lastTimeOut = timeout;
            if (throwStd) throw std::runtime_error("boom");
            if (throwOther) throw 42;
            out = nextOut;
            d = nextDescription;
            return nextCode;
        });
        RegisterPrivateMethod(OLESTR("Init"), [this](SAFEARRAY *params) {
            ArrayView view(params);
            if (throwStd) throw std::logic_error("private failure");
            // Writes its description into the second argument.
            LONG one = 1;
            if (view.Count() > 1) {
                Variant text = Variant::Str(OLESTR("done"));
                SafeArrayPutElement(params, &one, text.ptr());
            }
            return Variant::Bool(true);
        });
        RegisterSpecificMethod(OLESTR("OpenDay"), [](Variant &, Variant &, std::int32_t, WideString &) { return 0; });
    }
};
