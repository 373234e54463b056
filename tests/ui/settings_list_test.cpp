// The full settings list: rows in registry order, secrets masked on screen and edited in a
// password box, the Boolean editor's starting item, commits converted by the setting's type,
// cancel, and the defaults.
#include <gtest/gtest.h>

#include "ui_fakes.h"

namespace {

// The list is built over dev; dev is released in the destructor body.
struct SettingsListTest : ::testing::Test {
    TUiTestFR *dev = CreateAutomationObject<TUiTestFR>();
    TfrmSettingsList list{*dev};
    ~SettingsListTest() override { dev->Release(); }

    // Assumes row i shows setting i, which the first test checks; an unknown id records a failure
    // and answers row 0.
    std::size_t Row(const char *id) {
        for (std::size_t i = 0; i < list.RowCount(); ++i)
            if (U8(dev->GetSetting(i)->ID) == id) return i;
        ADD_FAILURE() << id;
        return 0;
    }
};

TEST_F(SettingsListTest, RowsAndMaskedSecrets) {
    EXPECT_EQ(list.RowCount(), dev->GetSettingsCount());
    EXPECT_EQ(U8(list.CellText(0, 0)), U8(dev->GetSetting(0)->Name));
    const std::size_t pwd = Row("ConnectPassword");
    dev->SetSettingValue(OLESTR("ConnectPassword"), Variant::Str(OLESTR("4321")));
    // Both the value and the default column of the password show "***".
    EXPECT_EQ(U8(list.CellText(pwd, 1)), "***");
    EXPECT_EQ(U8(list.CellText(pwd, 2)), "***");
    EXPECT_EQ(U8(list.Description(pwd)), "Пароль для связи с ФР");
    ASSERT_TRUE(list.BeginEdit(pwd));
    EXPECT_TRUE(list.Editor().Secret);  // a password box, holding the value to edit
    EXPECT_EQ(U8(list.Editor().Text), "4321");
    list.CommitEdit({ekText, W("1111"), 0, true});
    EXPECT_EQ(U8(dev->GetSettingValueStr(OLESTR("ConnectPassword"))), "1111");
    // A setting that is not secret shows its plain value.
    EXPECT_EQ(U8(list.CellText(Row("FullCutCode"), 1)), "21");
}

TEST_F(SettingsListTest, BooleanEditorStartsAtTheValue) {
    const std::size_t row = Row("DebugLogEnabled");
    struct Case { Variant value; int index; };
    // Only Bool(true) starts the editor at item 1; false, a string and an integer all start at
    // item 0.
    const Case cases[] = {{Variant::Bool(true), 1}, {Variant::Bool(false), 0}, {Variant::Str(OLESTR("абв")), 0},
                          {Variant::Int(5), 0}};
    for (const Case &c : cases) {
        dev->GetSetting(row)->Value = c.value;
        ASSERT_TRUE(list.BeginEdit(row));
        // A second BeginEdit while an editor is open is refused.
        EXPECT_FALSE(list.BeginEdit(row));  // one editor at a time
        EXPECT_EQ(list.Editor().Kind, ekBoolean);
        EXPECT_EQ(list.Editor().ItemIndex, c.index);
        list.CancelEdit();
    }
    ASSERT_TRUE(list.BeginEdit(row));
    // Item 1 of the Boolean editor commits true, which the cell shows as "True".
    list.CommitEdit({ekBoolean, {}, 1, false});
    EXPECT_TRUE(dev->GetSettingValueBool(OLESTR("DebugLogEnabled")));
    EXPECT_EQ(U8(list.CellText(row, 1)), "True");
}

TEST_F(SettingsListTest, CommitConvertsCancelKeepsDefaultsReset) {
    const std::size_t row = Row("MaxSlipRowLength");
    ASSERT_TRUE(list.BeginEdit(row));
    // The editor starts with the current value, here the default 100.
    EXPECT_EQ(U8(list.Editor().Text), "100");
    list.CommitEdit({ekText, W("64"), 0, false});
    EXPECT_EQ(dev->GetSettingValueInt(OLESTR("MaxSlipRowLength")), 64);
    ASSERT_TRUE(list.BeginEdit(row));
    list.CancelEdit();
    // After CancelEdit no editor is open, so this commit writes nothing.
    list.CommitEdit({ekText, W("1"), 0, false});  // no editor open: nothing written
    EXPECT_EQ(dev->GetSettingValueInt(OLESTR("MaxSlipRowLength")), 64);
    list.SetDefault(row);
    EXPECT_EQ(dev->GetSettingValueInt(OLESTR("MaxSlipRowLength")), 100);
    dev->SetSettingValue(OLESTR("HeaderText"), Variant::Str(OLESTR("x")));
    list.SetAllDefault();
    // SetAllDefault resets every setting, including HeaderText back to "".
    EXPECT_EQ(U8(dev->GetSettingValueStr(OLESTR("HeaderText"))), "");
}

}  // namespace
