// TfrmSettingsList ("Список настроек"), the editor of the full list of settings, without its
// window: one row per setting in registry order (name, value, default), the selected setting's
// description, and the editing rules (a Boolean in a False/True box, anything else in a text box;
// commit, cancel, reset one or all to their defaults). A secret setting's value and default are
// shown masked, and its editor is a password box.
#pragma once

#include <cstddef>

#include "device/uBaseDevice.h"

enum TSettingEditorKind { ekText, ekBoolean };

struct TSettingEditor {
    TSettingEditorKind Kind = ekText;
    WideString Text;     // ekText: the value as text
    int ItemIndex = 0;   // ekBoolean: 0 "False", 1 "True"
    bool Secret = false; // ekText: a password box
};

class TfrmSettingsList {
public:
    explicit TfrmSettingsList(TBaseDevice &ADeviceManager) : FDeviceManager(ADeviceManager) {}

    static const WideStringView Caption;
    static const WideStringView MaskedValue;

    std::size_t RowCount() const { return FDeviceManager.GetSettingsCount(); }
    // Column 0 the name, 1 the value, 2 the default, as text.
    WideString CellText(std::size_t Row, int Column) const;
    WideString Description(std::size_t Row) const;

    // Opens the editor over Row when none is open; false when none can open.
    bool BeginEdit(std::size_t Row);
    bool Editing() const { return FEditing; }
    const TSettingEditor &Editor() const { return FEditor; }
    std::size_t EditRow() const { return FEditRow; }
    // Ends editing, writing the editor's content (a text converted by the setting's type).
    void CommitEdit(const TSettingEditor &Content);
    // Ends editing without a change.
    void CancelEdit() { FEditing = false; }

    void SetDefault(std::size_t Row);
    void SetAllDefault() { FDeviceManager.SetAllSettingsDefault(); }

private:
    TBaseDevice &FDeviceManager;
    TSettingEditor FEditor;
    std::size_t FEditRow = 0;
    bool FEditing = false;
};
