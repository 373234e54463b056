// The header dialog: its lines, fields and their reading and writing order.
#include "ui/ufmHeaderFooter.h"

#include "ui/registrar_operations.h"

namespace {

constexpr int kHeaderStep = 4;
// Field 36 holds how many header lines the receipt prints. Its value is read and written through
// HeaderLines.
constexpr std::uint8_t kFieldHeaderLines = 36;

// Removes trailing spaces and trailing control characters, meaning any code below the space.
// Spaces inside the line or at its start stay.
WideString TrimRight(WideString text) {
    while (!text.empty() && (text.back() == ' ' || text.back() < ' ')) text.pop_back();
    return text;
}

}  // namespace

const WideStringView TfmHeaderFooter::FlagCaptions[kFlagCount] = {
    OLESTR("Печатать название чека продажи"), OLESTR("Печатать имя кассира"), OLESTR("Печатать название секции")};
// Parallel to FlagCaptions and Flags: index i of each describes the same printing flag.
const std::uint8_t TfmHeaderFooter::FlagFields[kFlagCount] = {29, 26, 15};

TfmHeaderFooter::TfmHeaderFooter(TRegistrarOperations &ADeviceManager, TTableDialogView &AView)
    : TGridDialog(ADeviceManager, AView, kHeaderStep, kLines, {OLESTR("")}) {}

// The caret is first clamped to the text's length, so a stale caret past the end appends. For
// example, with "ab" and caret 5 the character goes at 2 and the caret becomes 3.
void TfmHeaderFooter::InsertCharacter(WideString &Text, std::size_t &Caret, OLECHAR Ch) {
    Caret = std::min(Caret, Text.size());
    Text.insert(Text.begin() + static_cast<std::ptrdiff_t>(Caret), Ch);
    ++Caret;
}

std::int32_t TfmHeaderFooter::ReadItems() {
    // Every cell is cleared first, so rows past the registrar's last row stay empty after the loop
    // stops early.
    for (int row = 0; row < kLines; ++row) SetCell(row, 0, {});
    for (int row = 0; row < kLines; ++row) {
        Step(row);
        WideString text;
        const std::int32_t code = FDeviceManager.GetHeaderFooter(static_cast<std::uint16_t>(row + 1), text);
        // The first missing row ends the header lines with success. Any other nonzero code aborts
        // the whole read.
        if (code == kResultNoSuchRow) break;
        if (code != 0) return code;
        SetCell(row, 0, TrimRight(text));
    }
    std::uint8_t lines = 0;
    if (const std::int32_t code = FDeviceManager.GetCommonValueByte(kFieldHeaderLines, lines); code != 0) return code;
    // A count above 20 has no item to select, so it shows as none (-1).
    HeaderLines = lines <= kMaxHeaderLines ? lines : -1;
    for (int i = 0; i < kFlagCount; ++i)
        if (const std::int32_t code = FDeviceManager.GetCommonValueBool(FlagFields[i], Flags[i]); code != 0) return code;
    return 0;
}

std::int32_t TfmHeaderFooter::WriteItems() {
    for (int row = 0; row < kLines; ++row) {
        Step(row);
        const std::int32_t code = FDeviceManager.SetHeaderFooter(static_cast<std::uint16_t>(row + 1), Cell(row, 0));
        if (code == kResultNoSuchRow) break;
        if (code != 0) return code;
    }
    if (HeaderLines >= 0)  // nothing selected: the registrar's value stays
        if (const std::int32_t code = FDeviceManager.SetCommonValueByte(kFieldHeaderLines, static_cast<std::uint8_t>(HeaderLines));
            code != 0)
            return code;
    // The flags are written after the lines and the line count, in FlagFields order. The first
    // refusal stops the rest.
    for (int i = 0; i < kFlagCount; ++i)
        if (const std::int32_t code = FDeviceManager.SetCommonValueBool(FlagFields[i], Flags[i]); code != 0) return code;
    return 0;
}
