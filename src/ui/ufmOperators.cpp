// The operators, sections and payment types dialogs: their reading and writing order and the
// keys their cells accept.
#include "ui/ufmOperators.h"

#include "automation/result_codes.h"
#include "ui/box_text.h"

namespace {

// Each step is passed to TGridDialog along with the row count. The three dialogs use different
// values: 3, 5 and 10.
constexpr int kOperatorsStep = 3;
constexpr int kSectionsStep = 5;
constexpr int kPaymentTypesStep = 10;

bool IsDigit(OLECHAR c) { return c >= '0' && c <= '9'; }

WideString NumberText(int n) { return platform::Utf8ToWide(std::to_string(n)); }

// The tax cell as a whole number of the byte's range.
bool TaxFromText(WideStringView text, std::uint8_t &tax) {
    // Takes at most three digits. Anything above a byte's range, such as "300", is rejected, and
    // "12" gives 12.
    const auto n = DigitsNumber(text, 3);
    if (!n || *n > 255) return false;
    tax = static_cast<std::uint8_t>(*n);
    return true;
}

}  // namespace

// ---- TfrmOperators ----------------------------------------------------------------------------

TfrmOperators::TfrmOperators(TRegistrarOperations &ADeviceManager, TTableDialogView &AView)
    : TGridDialog(ADeviceManager, AView, kOperatorsStep, kRows, {OLESTR(" Оператор"), OLESTR(" Пароль")}) {}

std::size_t TfrmOperators::ColumnLimit(int Column) const {
    // The name column has its own limit. Every other column takes the password length.
    return Column == kNameColumn ? kNameLength : kPasswordLength;
}

TKeyVerdict TfrmOperators::KeyPressed(int, int Column, OLECHAR Key, WideStringView) const {
    if (Column != kPasswordColumn) return kvAccept;
    // Only the password column is limited: digits, Backspace and Enter pass, and any other key is
    // dropped.
    return IsDigit(Key) || Key == kKeyBackspace || Key == kKeyEnter ? kvAccept : kvDrop;
}

// Reads rows 1 to kRows in order. The first nonzero code stops the read, and rows already read
// keep their cells.
std::int32_t TfrmOperators::ReadItems() {
    for (int row = 0; row < kRows; ++row) {
        Step(row);
        WideString name, password;
        const std::int32_t code = FDeviceManager.GetOperator(static_cast<std::uint16_t>(row + 1), name, password);
        if (code != 0) return code;
        SetCell(row, kNameColumn, name);
        SetCell(row, kPasswordColumn, password);
    }
    return 0;
}

// Writes every row, including empty names and passwords. The first refusal stops the rest, and
// rows before it have already been written.
std::int32_t TfrmOperators::WriteItems() {
    for (int row = 0; row < kRows; ++row) {
        Step(row);
        const std::int32_t code = FDeviceManager.SetOperator(static_cast<std::uint16_t>(row + 1),
                                                             Cell(row, kNameColumn), Cell(row, kPasswordColumn));
        if (code != 0) return code;
    }
    return 0;
}

// ---- TfmSections ------------------------------------------------------------------------------

TfmSections::TfmSections(TRegistrarOperations &ADeviceManager, TTableDialogView &AView)
    : TGridDialog(ADeviceManager, AView, kSectionsStep, kRows, {OLESTR(" Наименование"), OLESTR(" Налог")}) {}

TKeyVerdict TfmSections::KeyPressed(int, int Column, OLECHAR Key, WideStringView CellText) const {
    if (Column != kTaxColumn) return kvAccept;
    // Backspace is always allowed, so an existing tax digit can be removed before typing a new
    // one.
    if (Key == kKeyBackspace) return kvAccept;
    // Enter moves on when a column follows the tax column. Otherwise it is simply accepted.
    if (Key == kKeyEnter) return Column + 1 < ColumnCount() ? kvNextColumn : kvAccept;
    // The tax is a single digit 1-6: a key is accepted only into an empty cell. For example, with
    // "3" present, '4' is dropped.
    return CellText.empty() && Key >= '1' && Key <= '6' ? kvAccept : kvDrop;
}

std::int32_t TfmSections::ReadItems() {
    for (int row = 0; row < kRows; ++row) {
        Step(row);
        WideString name;
        std::uint8_t tax = 0;
        const std::int32_t code = FDeviceManager.GetSection(static_cast<std::uint16_t>(row + 1), name, tax);
        if (code != 0) return code;
        SetCell(row, kNameColumn, name);
        // The tax byte is shown in decimal, so a stored 0 shows as "0" and is written back as 0.
        SetCell(row, kTaxColumn, NumberText(tax));
    }
    return 0;
}

std::int32_t TfmSections::WriteItems() {
    for (int row = 0; row < kRows; ++row) {
        Step(row);
        std::uint8_t tax = 0;
        // The cell is checked before its row is written. An invalid tax leaves earlier rows
        // written and puts its text into FNote for the error message.
        if (!TaxFromText(Cell(row, kTaxColumn), tax)) {
            FNote = OLESTR("\"") + Cell(row, kTaxColumn) + OLESTR("\" не является целым числом");
            return kResultBadParameters;
        }
        const std::int32_t code = FDeviceManager.SetSection(static_cast<std::uint16_t>(row + 1), Cell(row, kNameColumn), tax);
        if (code != 0) return code;
    }
    return 0;
}

// ---- TfmPaymentTypes --------------------------------------------------------------------------

TfmPaymentTypes::TfmPaymentTypes(TRegistrarOperations &ADeviceManager, TTableDialogView &AView)
    : TGridDialog(ADeviceManager, AView, kPaymentTypesStep, kRows, {OLESTR(" Наименование")}) {}

// One column per row, read as rows 1 to kRows. The first error stops the read with earlier rows
// already filled.
std::int32_t TfmPaymentTypes::ReadItems() {
    for (int row = 0; row < kRows; ++row) {
        Step(row);
        WideString name;
        const std::int32_t code = FDeviceManager.GetPaymentType(static_cast<std::uint16_t>(row + 1), name);
        if (code != 0) return code;
        SetCell(row, 0, name);
    }
    return 0;
}

std::int32_t TfmPaymentTypes::WriteItems() {
    for (int row = 0; row < kRows; ++row) {
        Step(row);
        // Rows are written in order, and each refused row stops the rest. Rows written before the
        // refusal keep their new names.
        const std::int32_t code = FDeviceManager.SetPaymentType(static_cast<std::uint16_t>(row + 1), Cell(row, 0));
        if (code != 0) return code;
    }
    return 0;
}
