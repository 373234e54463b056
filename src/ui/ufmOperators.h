// The registrar table dialogs with a grid: TfrmOperators ("Операторы и пароли", table 3),
// TfmSections ("Отделы и коды налогов", table 7), TfmPaymentTypes ("Типы оплат", table 12). Each
// reads its rows one by one when shown and writes them in the same order on OK; the input rules
// of their cells are here. The operators' password column is secret: the view draws it masked
// and edits it in a password box.
#pragma once

#include "ui/grid_dialog.h"

class TfrmOperators : public TGridDialog {
public:
    TfrmOperators(TRegistrarOperations &ADeviceManager, TTableDialogView &AView);
    WideString Caption() const override { return OLESTR("Операторы и пароли"); }
    bool SecretColumn(int Column) const override { return Column == kPasswordColumn; }
    TKeyVerdict KeyPressed(int Row, int Column, OLECHAR Key, WideStringView CellText) const override;

    static constexpr int kRows = 30;
    static constexpr int kNameColumn = 0;
    static constexpr int kPasswordColumn = 1;
    static constexpr std::size_t kNameLength = 24;
    static constexpr std::size_t kPasswordLength = 8;

protected:
    std::int32_t ReadItems() override;
    std::int32_t WriteItems() override;
    std::size_t ColumnLimit(int Column) const override;
};

class TfmSections : public TGridDialog {
public:
    TfmSections(TRegistrarOperations &ADeviceManager, TTableDialogView &AView);
    WideString Caption() const override { return OLESTR("Отделы и коды налогов"); }
    WideString NumberTitle() const override { return OLESTR(" №"); }
    WideString GridHint() const override { return OLESTR("Наименования отделов и коды налогов (от 1 до 6)"); }
    TKeyVerdict KeyPressed(int Row, int Column, OLECHAR Key, WideStringView CellText) const override;

    static constexpr int kRows = 16;
    static constexpr int kNameColumn = 0;
    static constexpr int kTaxColumn = 1;

protected:
    std::int32_t ReadItems() override;
    std::int32_t WriteItems() override;
};

class TfmPaymentTypes : public TGridDialog {
public:
    TfmPaymentTypes(TRegistrarOperations &ADeviceManager, TTableDialogView &AView);
    WideString Caption() const override { return OLESTR("Типы оплат"); }
    WideString NumberTitle() const override { return OLESTR(" №"); }
    WideString GridHint() const override { return OLESTR("Наименования типов оплат"); }

    static constexpr int kRows = 9;

protected:
    std::int32_t ReadItems() override;
    std::int32_t WriteItems() override;
};
