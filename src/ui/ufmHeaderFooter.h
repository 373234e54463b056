// TfmHeaderFooter ("Вид чека"): the receipt header lines of table 6 (up to 20; a registrar with
// fewer rows answers "Неверный номер ряда" for the first missing one, which ends the lines
// without an error), the number of header lines (field 36) and three printing flags, plus the
// two buttons that insert the double-width mark and the em dash into the cell being edited.
#pragma once

#include "ui/grid_dialog.h"

class TfmHeaderFooter : public TGridDialog {
public:
    TfmHeaderFooter(TRegistrarOperations &ADeviceManager, TTableDialogView &AView);
    WideString Caption() const override { return OLESTR("Вид чека"); }

    static constexpr int kLines = 20;
    static constexpr int kMaxHeaderLines = 20;
    // The boxes in the order they are read and written: fields 29, 26, 15.
    static constexpr int kFlagCount = 3;
    static const WideStringView FlagCaptions[kFlagCount];
    static const std::uint8_t FlagFields[kFlagCount];
    // "Вставить символ удвоения ширины" (0xBB in code page 1251) and "Вставить символ —" (0x97).
    static constexpr OLECHAR kDoubleWidthMark = 0x00BB;
    static constexpr OLECHAR kEmDash = 0x2014;

    // "Кол-во строк клише": the selected item 0-20, or -1 when none.
    int HeaderLines = -1;
    bool Flags[kFlagCount] = {};

    // Inserts Ch at the caret of the edited text and moves the caret after it.
    static void InsertCharacter(WideString &Text, std::size_t &Caret, OLECHAR Ch);

protected:
    std::int32_t ReadItems() override;
    std::int32_t WriteItems() override;
};
