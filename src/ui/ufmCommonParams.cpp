// The main parameters dialog: its six flags and their order.
#include "ui/ufmCommonParams.h"

namespace {
// With kFlagCount six flags, a full read or write leaves the progress at 96.
constexpr int kCommonParamsStep = 16;
}  // namespace

// Entries are in display order, which is also the reading and writing order, not field-number
// order. Only field 40 is inverted.
const TfrmCommonParams::TFlagField TfrmCommonParams::Fields[kFlagCount] = {
    {20, OLESTR("Открывать денежный ящик при закрытии чека"), false},
    {22, OLESTR("Обнулять наличность при закрытии смены"), false},
    {43, OLESTR("Печатать документ открытия смены"), false},
    {51, OLESTR("Печать текстовых строк"), false},
    {24, OLESTR("Разрешить автоматическую отрезку"), false},
    {40, OLESTR("Построчная печать чека"), true},
};

TfrmCommonParams::TfrmCommonParams(TRegistrarOperations &ADeviceManager, TTableDialogView &AView)
    : TTableDialog(ADeviceManager, AView, kCommonParamsStep) {}

std::int32_t TfrmCommonParams::ReadItems() {
    for (int i = 0; i < kFlagCount; ++i) {
        Step(-1);
        bool value = false;
        const std::int32_t code = FDeviceManager.GetCommonValueBool(Fields[i].Field, value);
        // The first failing field stops the loop. Boxes read before it keep their new state; the
        // rest keep their old one.
        if (code != 0) return code;
        // value != Inverted: an inverted flag whose field reads false is shown checked, while any
        // other box mirrors its field.
        Checked[i] = value != Fields[i].Inverted;
    }
    return 0;
}

std::int32_t TfrmCommonParams::WriteItems() {
    for (int i = 0; i < kFlagCount; ++i) {
        Step(-1);
        // The same comparison undoes the reading, so a checked inverted box is written as false.
        const std::int32_t code = FDeviceManager.SetCommonValueBool(Fields[i].Field, Checked[i] != Fields[i].Inverted);
        if (code != 0) return code;
    }
    return 0;
}
