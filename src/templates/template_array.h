// Reading the two-dimensional arrays of templates and of their data: the first index is the
// column (from 0), the second the element (from 0 to its upper bound). An array of another shape
// (not an array, not two dimensions, too few columns, an element out of bounds) raises
// ETemplateError, which the caller reports; nothing is read past the array's bounds.
#pragma once

#include <cstdint>

#include "automation/errors.h"
#include "automation/variant.h"
#include "platform/wide_string.h"

namespace templates {

class ETemplateError : public EKestrelError {
public:
    explicit ETemplateError(WideStringView message) : EKestrelError("ETemplateError", message) {}
};

class TTemplateArray {
public:
    // The array behind value (references followed); level names it in error messages.
    TTemplateArray(const VARIANT &value, const char *level, int minColumns);
    // Keeps the value alive while reading it.
    TTemplateArray(Variant &&value, const char *level, int minColumns);

    int Count() const { return count_; }
    bool HasColumn(int column) const { return column <= upperColumn_; }

    Variant Cell(int column, int element) const;
    WideString Str(int column, int element) const;
    bool Bool(int column, int element) const;
    std::int32_t Int(int column, int element) const;

private:
    void Open(const VARIANT &value, int minColumns);
    [[noreturn]] void Fail(const char *what) const;

    Variant owned_;
    SAFEARRAY *psa_ = nullptr;
    const char *level_;
    int count_ = 0;
    int upperColumn_ = -1;
};

}  // namespace templates
