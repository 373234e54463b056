// The exceptions of the automation core. Every one derives from std::exception (the "standard
// family" the call wrapper turns into result code 1001) and carries its class name, which the
// host sees in EXCEPINFO.bstrSource.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/wide_string.h"

// Base: a message in host text and a class name.
class EKestrelError : public std::runtime_error {
public:
    EKestrelError(const char *className, WideStringView message);
    const WideString &Message() const { return message_; }
    const char *ClassName() const { return className_; }

private:
    const char *className_;
    WideString message_;
};

// A value that cannot be converted to the wanted type.
class EVariantError : public EKestrelError {
public:
    explicit EVariantError(WideStringView message) : EKestrelError("EVariantError", message) {}
};

// A text that is no number or date.
class EConvertError : public EKestrelError {
public:
    explicit EConvertError(WideStringView message) : EKestrelError("EConvertError", message) {}
};

// A file that cannot be opened or written.
class EInOutError : public EKestrelError {
public:
    explicit EInOutError(WideStringView message) : EKestrelError("EInOutError", message) {}
};

// Wrong input to a method.
class EArgumentError : public EKestrelError {
public:
    explicit EArgumentError(WideStringView message) : EKestrelError("EArgumentError", message) {}
};

// The message of any standard exception as host text, and its class name.
WideString ExceptionMessage(const std::exception &e);
std::string ExceptionClassName(const std::exception &e);
