// The registrar's command table: for every command code its name, parameter layout, the modes it
// is accepted in, whether it needs the printer, the shape of its answer and its handler. This is
// the emulator's own reading of the command layouts.
#include "emulator/registrar.h"

namespace emulator {
namespace {

// A list of mode numbers is folded into one bitmask through ModeBit. Because it is constexpr, each
// row's mask is a compile-time value; M({1, 2, 3}) accepts a command in any of those three modes.
constexpr std::uint8_t M(std::initializer_list<int> modes) {
    std::uint8_t m = 0;
    for (int x : modes) m = static_cast<std::uint8_t>(m | ModeBit(x));
    return m;
}

// These short aliases for the answer shapes keep each table row to one or two lines.
constexpr auto S = AnswerShape::Standard;
constexpr auto R = AnswerShape::Raw;

}  // namespace

// The table is filled in the field order the rows use: code, name, parameter layout in the order
// the parameter bytes arrive, accepted modes, whether the printer is needed, answer shape, and the
// member handler. Const parameters carry the single value the command expects. Tail parameters
// take the remaining bytes within the given minimum and maximum length. Bcd and Raw parameters
// carry a fixed byte width. kAnyMode rows are accepted whatever the register's mode.
const std::vector<CommandEntry> &VirtualRegistrar::Commands() {
    using V = VirtualRegistrar;
    // As a function-local static, the table is built on the first call, and the language
    // serialises that initialisation when several threads arrive at once. Afterwards it is never
    // modified, so later calls return the same rows.
    static const std::vector<CommandEntry> kTable = {
        // State and identification.
        {0x3F, "State", {}, kAnyMode, false, R, &V::CmdState},
        {0x45, "ShortState", {}, kAnyMode, false, R, &V::CmdShortState},
        {0xA5, "Identify", {}, kAnyMode, false, AnswerShape::Identification, &V::CmdIdentify},
        {0x9D, "Version", {Byte("part")}, kAnyMode, false, S, &V::CmdVersion},
        {0xA4, "FnStatus", {Const("query", 0x30)}, kAnyMode, false, R, &V::CmdFnStatus},
        {0x4D, "Cash", {}, kAnyMode, false, R, &V::CmdCash},
        {0x47, "Beep", {}, kAnyMode, false, S, &V::CmdBeep},
        {0x80, "OpenDrawer", {}, kAnyMode, false, S, &V::CmdOpenDrawer},
        {0x91, "Register", {Byte("register"), Byte("par1"), Byte("par2")}, kAnyMode, false, S, &V::CmdRegister},
        // Modes and clock.
        {0x56, "EnterMode", {Byte("mode"), Raw("password", 4)}, kAnyMode, false, S, &V::CmdEnterMode},
        {0x48, "ExitMode", {}, kAnyMode, false, S, &V::CmdExitMode},
        {0x64, "SetDate", {Bcd("day", 1), Bcd("month", 1), Bcd("year", 1)}, M({0, 4}), false, S, &V::CmdSetDate},
        {0x4B, "SetTime", {Bcd("hour", 1), Bcd("minute", 1), Bcd("second", 1)}, M({0, 4}), false, S, &V::CmdSetTime},
        // Settings tables and requisites.
        {0x46, "ReadField", {Byte("table"), Byte("rowHigh"), Byte("row"), Byte("field")}, M({4}), false, S,
         &V::CmdReadField},
        {0x50, "WriteField", {Byte("table"), Byte("rowHigh"), Byte("row"), Byte("field"), Tail("value", 1, 255)},
         M({4}), false, S, &V::CmdWriteField},
        {0xE9, "ReadRequisite", {Raw("tag", 2), Byte("block")}, kAnyMode, false, S, &V::CmdReadRequisite},
        {0xE8, "WriteRequisite",
         {Byte("print"), Const("blocks", 1), Const("block", 0), Raw("tag", 2), Raw("length", 2), Tail("value", 0, 255)},
         M({1, 2, 3}), false, S, &V::CmdWriteRequisite},
        // Receipts.
        {0x92, "OpenReceipt", {Byte("flags"), Byte("type")}, M({1}), true, S, &V::CmdOpenReceipt},
        {0xE6, "RegisterItem",
         {Byte("kind"), Raw("name", 64), Bcd("price", 6), Bcd("quantity", 5), Byte("discountKind"), Byte("sign"),
          Bcd("discount", 6), Byte("tax"), Byte("department"), Raw("barcode", 16), Const("end", 0)},
         M({1}), true, S, &V::CmdRegisterItem},
        {0xEA, "StartItem", {Const("a", 0), Const("b", 1), Const("c", 0)}, M({1}), false, S, &V::CmdStartItem},
        {0xEB, "CompleteItem",
         {Const("kind", 2), Bcd("price", 7), Bcd("quantity", 5), Bcd("sum", 7), Bcd("tax", 1), Bcd("taxSum", 7),
          Bcd("department", 1), Bcd("subject", 1), Bcd("method", 1), Bcd("sign", 1), Bcd("discount", 7),
          Const("reserved1", 0), Const("reserved2", 0), Tail("name", 0, 128)},
         M({1}), true, S, &V::CmdCompleteItem},
        {0x43, "Discount", {Const("flags", 0), Byte("range"), Byte("kind"), Byte("sign"), Tail("amount", 3, 5)}, M({1}),
         true, S, &V::CmdDiscount},
        {0x99, "Pay", {Const("flags", 0), Bcd("type", 1), Bcd("sum", 5)}, M({1}), false, S, &V::CmdPay},
        {0x4A, "CloseReceipt", {Const("flags", 0), Bcd("type", 1), Bcd("sum", 5)}, M({1}), true, S, &V::CmdCloseReceipt},
        {0x59, "CancelReceipt", {}, kAnyMode, false, S, &V::CmdCancelReceipt},
        // Shift, reports, cash, the fiscal storage's reports.
        {0x9A, "OpenShift", {Const("flags", 0), Tail("text", 0, 255)}, M({1}), true, S, &V::CmdOpenShift},
        {0x67, "XReport", {Byte("type")}, M({2}), true, S, &V::CmdXReport},
        {0x5A, "ZReport", {}, M({3}), true, S, &V::CmdZReport},
        {0x49, "CashIn", {Const("flags", 0), Bcd("sum", 5)}, M({1}), true, S, &V::CmdCashIn},
        {0x4F, "CashOut", {Const("flags", 0), Bcd("sum", 5)}, M({1}), true, S, &V::CmdCashOut},
        {0xAC, "ReportByDates",
         {Byte("kind"), Bcd("day1", 1), Bcd("month1", 1), Bcd("year1", 1), Bcd("day2", 1), Bcd("month2", 1),
          Bcd("year2", 1)},
         M({6}), true, S, &V::CmdReportByDates},
        {0xAD, "ReportByShifts", {Byte("kind"), Bcd("first", 2), Bcd("last", 2)}, M({6}), true, S,
         &V::CmdReportByShifts},
        {0xAA, "ShiftJournal", {Bcd("shift", 2)}, M({6}), true, S, &V::CmdShiftJournal},
        {0xAB, "DocumentCopy", {Bcd("number", 4)}, M({6}), true, S, &V::CmdDocumentCopy},
        // Text printing: in any mode, inside and outside receipts.
        {0x4C, "PrintLine", {Tail("text", 0, 255)}, kAnyMode, true, S, &V::CmdPrintLine},
        {0x87, "PrintField",
         {Byte("flags"), Byte("target"), Byte("reserved1"), Byte("font"), Byte("reserved2"), Byte("spacing"),
          Byte("width"), Byte("height"), Raw("reserved3", 3), Tail("text", 0, 255)},
         kAnyMode, true, S, &V::CmdPrintField},
        {0xC1, "PrintQr", {Byte("flags"), Byte("symbology"), Byte("module"), Raw("reserved", 11), Raw("data", 100)},
         kAnyMode, true, S, &V::CmdPrintQr},
        {0x6C, "PrintHeader", {}, kAnyMode, true, S, &V::CmdPrintHeader},
        {0x73, "PrintFooter", {}, kAnyMode, true, S, &V::CmdPrintFooter},
        {0x75, "Cut", {Byte("kind")}, kAnyMode, true, S, &V::CmdCut},
    };
    // The reference and any row pointer taken from it stay valid for the rest of the program.
    return kTable;
}

// This is a linear search through the rows, and the first row whose code matches is returned. A
// code with no row gives nullptr, so callers must check before dispatching.
const CommandEntry *VirtualRegistrar::Find(std::uint8_t code) {
    for (const CommandEntry &c : Commands())
        if (c.code == code) return &c;
    return nullptr;
}

// An unknown code gives "?", so log lines can name any byte that arrives.
const char *VirtualRegistrar::CommandName(std::uint8_t code) {
    const CommandEntry *c = Find(code);
    return c ? c->name : "?";
}

}  // namespace emulator
