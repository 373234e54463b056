// TfrmCommonParams ("Основные параметры"): six flags of table 2, row 1, read when the dialog is
// shown and written in the same order on OK; "Построчная печать чека" is checked when its field
// is 0.
#pragma once

#include "ui/table_dialog.h"

class TfrmCommonParams : public TTableDialog {
public:
    TfrmCommonParams(TRegistrarOperations &ADeviceManager, TTableDialogView &AView);
    WideString Caption() const override { return OLESTR("Основные параметры"); }

    static constexpr int kFlagCount = 6;
    struct TFlagField {
        std::uint8_t Field;
        const OLECHAR *Caption;
        bool Inverted;  // the box is checked when the field is 0
    };
    static const TFlagField Fields[kFlagCount];
    bool Checked[kFlagCount] = {};

protected:
    std::int32_t ReadItems() override;
    std::int32_t WriteItems() override;
    bool HasGrid() const override { return false; }
};
