// The range checks PrintReceipt runs on a fiscal receipt before the driver sees it: the
// department and the two tax indexes of every item row, then the payment type of every payment
// row. The first failing row ends the check.
#include <string>

#include "automation/array_readers.h"
#include "automation/result_codes.h"
#include "fiscal/uBaseFR.h"

namespace {

constexpr std::int32_t kTaxOutOfRange = 3010;
constexpr std::int32_t kPaymentTypeOutOfRange = 3012;
constexpr std::int32_t kDepartmentOutOfRange = 3013;

bool RangeSet(std::int32_t min, std::int32_t max) { return min >= 0 && max >= 0; }
bool Outside(std::int32_t value, std::int32_t min, std::int32_t max) { return value < min || value > max; }

// The item the host sees: its text, CR LF, "Позиция в чеке: ", the row number from 1, ") ", name.
WideString ItemRowDescription(std::int32_t code, std::int64_t row, const WideString &name) {
    return GetResultText(code) + OLESTR("\r\nПозиция в чеке: ") + platform::Utf8ToWide(std::to_string(row + 1)) +
           OLESTR(") ") + name;
}

}  // namespace

std::int32_t TBaseFR::CheckItemRows(const Variant &ItemTable, WideString &ResultDescription) const {
    ArrayView table(ItemTable.Array());
    // The row counter is wider than a bound: a table whose last row is at the largest index ends
    // the loop instead of wrapping around.
    for (std::int64_t row = table.Lower(2); row <= table.Upper(2); ++row) {
        const LONG r = static_cast<LONG>(row);
        WideString name;
        std::int32_t code = kResultOk;
        std::int32_t department = 0, tax = -1, tax2 = -1;
        try {
            // Name and Department must be there; the tax indexes default to -1.
            name = VarToStr(table.Get(0, r));
            department = VarToInt(table.Get(3, r));
            tax = ArrayGetInt2(ItemTable, 10, r, -1);
            tax2 = ArrayGetInt2(ItemTable, 13, r, -1);
        } catch (const std::exception &) {
            code = kResultBadParameters;
        }
        if (code == kResultOk && RangeSet(FMinDept, FMaxDept) && Outside(department, FMinDept, FMaxDept))
            code = kDepartmentOutOfRange;
        if (code == kResultOk && RangeSet(FMinTax, FMaxTax)) {
            if ((tax >= 0 && Outside(tax, FMinTax, FMaxTax)) || (tax2 >= 0 && Outside(tax2, FMinTax, FMaxTax)))
                code = kTaxOutOfRange;
        }
        if (code != kResultOk) {
            ResultDescription = ItemRowDescription(code, row, name);
            return code;
        }
    }
    return kResultOk;
}

std::int32_t TBaseFR::CheckPaymentRows(const Variant &PaymentTable, WideString &ResultDescription) const {
    ArrayView table(PaymentTable.Array());
    for (std::int64_t row = table.Lower(2); row <= table.Upper(2); ++row) {
        const LONG r = static_cast<LONG>(row);
        std::int32_t code = kResultOk;
        try {
            std::int32_t paymentType = VarToInt(table.Get(0, r));
            if (RangeSet(FMinPaymentType, FMaxPaymentType) && Outside(paymentType, FMinPaymentType, FMaxPaymentType))
                code = kPaymentTypeOutOfRange;
        } catch (const std::exception &) {
            code = kResultBadParameters;
        }
        if (code != kResultOk) {
            ResultDescription = GetResultText(code);
            return code;
        }
    }
    return kResultOk;
}
