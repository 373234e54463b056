// The full settings list: cell texts with secrets masked, and the editor's rules.
#include "ui/ufmSettingsList.h"

#include "automation/variant_convert.h"

const WideStringView TfrmSettingsList::Caption = OLESTR("Список настроек");
const WideStringView TfrmSettingsList::MaskedValue = OLESTR("***");

namespace {

// A value that VarToStr cannot turn into text becomes an empty cell or editor text instead of an
// exception leaving the caller.
WideString ValueText(const Variant &value) {
    try {
        return VarToStr(value);
    } catch (...) {
        return {};
    }
}

// True only for a Boolean variant holding true. Any other type, even a nonzero number, counts as
// false, so its box opens on "False".
bool IsTrue(const Variant &value) { return BaseType(value.get()) == VT_BOOL && VarToBool(value); }

}  // namespace

WideString TfrmSettingsList::CellText(std::size_t Row, int Column) const {
    // A row outside the registry gives no setting, and every column of it is empty.
    const TSettingStruct *s = FDeviceManager.GetSetting(Row);
    if (!s) return {};
    switch (Column) {
    case 0: return s->Name;
    case 1: return s->Secret ? WideString(MaskedValue) : ValueText(s->Value);
    case 2: return s->Secret ? WideString(MaskedValue) : ValueText(s->Default);
    default: return {};
    }
}

WideString TfrmSettingsList::Description(std::size_t Row) const {
    const TSettingStruct *s = FDeviceManager.GetSetting(Row);
    return s ? s->Description : WideString();
}

bool TfrmSettingsList::BeginEdit(std::size_t Row) {
    const TSettingStruct *s = FDeviceManager.GetSetting(Row);
    // Only one editor is open at a time, so a second BeginEdit fails until CommitEdit or
    // CancelEdit.
    if (FEditing || !s) return false;
    // Reset so that text, index or secrecy left over from an earlier edit cannot carry into this
    // one.
    FEditor = {};
    if (s->ValueType == dtBoolean) {
        FEditor.Kind = ekBoolean;
        FEditor.ItemIndex = IsTrue(s->Value) ? 1 : 0;
    } else {
        FEditor.Kind = ekText;
        FEditor.Text = ValueText(s->Value);
        FEditor.Secret = s->Secret;
    }
    FEditRow = Row;
    FEditing = true;
    return true;
}

void TfrmSettingsList::CommitEdit(const TSettingEditor &Content) {
    if (!FEditing) return;
    // Editing ends before the lookup, so a row that has gone still closes the editor.
    FEditing = false;
    TSettingStruct *s = FDeviceManager.GetSetting(FEditRow);
    if (!s) return;
    // The kind fixed at BeginEdit decides the conversion, not Content.Kind. ItemIndex 1 stores
    // true, and any other index stores false.
    if (FEditor.Kind == ekBoolean)
        s->Value = Variant::Bool(Content.ItemIndex == 1);
    else
        s->Value = SettingValueFromText(s->ValueType, Content.Text);
}

void TfrmSettingsList::SetDefault(std::size_t Row) {
    // A row outside the registry is ignored.
    if (TSettingStruct *s = FDeviceManager.GetSetting(Row)) s->Value = s->Default;
}
