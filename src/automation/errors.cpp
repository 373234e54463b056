// Exception messages and class names for the host.
#include "automation/errors.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

// The message is kept twice, as UTF-8 for what() and in host text, so Message() returns it without
// a round trip.
EKestrelError::EKestrelError(const char *className, WideStringView message)
    : std::runtime_error(platform::WideToUtf8(message)), className_(className), message_(message) {}

WideString ExceptionMessage(const std::exception &e) {
    if (auto *k = dynamic_cast<const EKestrelError *>(&e)) return k->Message();
    return platform::Utf8ToWide(e.what());
}

std::string ExceptionClassName(const std::exception &e) {
    if (auto *k = dynamic_cast<const EKestrelError *>(&e)) return k->ClassName();
    const char *mangled = typeid(e).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free. When demangling fails, or returns
    // null, the mangled name is returned as it stands.
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}
