// Shape-checked reading of template and data arrays.
#include "templates/template_array.h"

#include <string>

#include "automation/variant_convert.h"
#include "templates/template_values.h"

namespace templates {

// The array is read through psa_ for the object's whole life, and level is kept only as a pointer
// for error messages, so both must outlive the object; a wrong shape throws from here.
TTemplateArray::TTemplateArray(const VARIANT &value, const char *level, int minColumns) : level_(level) {
    Open(value, minColumns);
}

// owned_ is declared before psa_ and so is initialised first; Open then reads the kept value, not
// the moved-from argument.
TTemplateArray::TTemplateArray(Variant &&value, const char *level, int minColumns)
    : owned_(std::move(value)), level_(level) {
    Open(owned_.get(), minColumns);
}

// Checks run in order: array, two dimensions, columns, elements. Upper(1) of 3 means columns 0..3,
// which fails a minColumns of 5; Upper(2) of -1, an empty array, gives count_ 0.
void TTemplateArray::Open(const VARIANT &value, int minColumns) {
    psa_ = ArrayBehind(value);
    if (!psa_) Fail("не массив");
    const ArrayView view(psa_);
    if (view.Dims() != 2) Fail("не двумерный массив");
    upperColumn_ = static_cast<int>(view.Upper(1));
    if (upperColumn_ < minColumns - 1) Fail("недостаточно колонок");
    const LONG upper = view.Upper(2);
    count_ = upper < 0 ? 0 : static_cast<int>(upper) + 1;
}

void TTemplateArray::Fail(const char *what) const {
    throw ETemplateError(platform::Utf8ToWide(std::string("Неверная структура шаблона: ") + level_ + " - " + what));
}

// Negative indices pass the check above; the view's own bounds error is turned into the same
// template error.
Variant TTemplateArray::Cell(int column, int element) const {
    if (column > upperColumn_ || element >= count_) Fail("индекс вне границ массива");
    try {
        return ArrayView(psa_).Get(column, element);
    } catch (const EVariantError &) {
        Fail("индекс вне границ массива");
    }
}

WideString TTemplateArray::Str(int column, int element) const { return ValueText(Cell(column, element).get()); }
bool TTemplateArray::Bool(int column, int element) const { return VarToBool(Cell(column, element)); }
std::int32_t TTemplateArray::Int(int column, int element) const { return VarToInt(Cell(column, element)); }

}  // namespace templates
