// State, identification, fiscal-storage status, cash and register queries, the beep and the
// drawer.
//
// Flag byte 9 of the state answer (0x3F), the register's choice of meanings:
//   bit 0  the register is fiscalised (always set)
//   bit 1  the shift is closed
//   bit 2  the cash drawer is closed
//   bit 3  out of paper
//   bit 4  the shift has lasted longer than the configured limit
//   bit 5  the printer cover is open
// Flag byte 2 of the short state (0x45): bit 0 out of paper, bit 1 no link to the printing
// mechanism, bit 2 mechanical fault, bit 3 cover open.
#include "emulator/charset.h"
#include "emulator/registrar.h"

namespace emulator {
namespace {

bool IsReceiptType(std::uint64_t t) { return t == 1 || t == 2 || t == 4 || t == 5 || t == 7 || t == 9; }

Bytes DateBytes(const DateTime &t, bool seconds) {
    Bytes b{C8(BcdByte(t.day)), C8(BcdByte(t.month)), C8(BcdByte(t.year % 100)), C8(BcdByte(t.hour)),
            C8(BcdByte(t.minute))};
    if (seconds) b.push_back(C8(BcdByte(t.second)));
    return b;
}

Reply NoRegister(const std::string &why) { return Reply{0x6C, 0, {}, why}; }

// The low 8 digits of a serial number (non-digits read as 0).
std::uint64_t LowDigits(const std::string &serial) {
    std::uint64_t v = 0;
    const std::size_t from = serial.size() > 8 ? serial.size() - 8 : 0;
    for (std::size_t i = from; i < serial.size(); ++i) v = v * 10 + (serial[i] >= '0' && serial[i] <= '9' ? serial[i] - '0' : 0);
    return v;
}

Bytes NonNegativeBcd(std::int64_t v, std::size_t width) { return IntToBcd(static_cast<std::uint64_t>(v < 0 ? 0 : v), width); }

}  // namespace

std::uint8_t VirtualRegistrar::StateByte(bool consume) {
    switch (printing_) {
    case Printing::XReport:
        if (printingQueries_ > 0) {
            if (consume && --printingQueries_ == 0) printing_ = Printing::None;
            return 0x22;
        }
        break;
    case Printing::ZPrinting:
        if (printingQueries_ > 0) {
            if (consume && --printingQueries_ == 0) {
                printing_ = Printing::ZClearing;
                printingQueries_ = config_.zClearQueries;
            }
            return 0x23;
        }
        printing_ = Printing::ZClearing;
        printingQueries_ = config_.zClearQueries;
        [[fallthrough]];
    case Printing::ZClearing:
        if (printingQueries_ > 0) {
            if (consume && --printingQueries_ == 0) printing_ = Printing::None;
            return 0x17;
        }
        break;
    case Printing::None: break;
    }
    if (consume) printing_ = Printing::None;
    return static_cast<std::uint8_t>(mode_);
}

Reply VirtualRegistrar::CmdState(const Params &) {
    const DateTime now = Now();
    std::uint8_t flags = 0x01;
    if (!state_.shiftOpen) flags |= 0x02;
    if (!drawerOpen_) flags |= 0x04;
    if (printer_.paperOut) flags |= 0x08;
    if (ShiftExpired()) flags |= 0x10;
    if (printer_.coverOpen) flags |= 0x20;
    Bytes d;
    d.push_back('\x55');
    d.push_back(C8(BcdByte(state_.lastOperator)));
    d.push_back('\0');
    for (int v : {now.year % 100, now.month, now.day, now.hour, now.minute, now.second}) d.push_back(C8(BcdByte(v)));
    d.push_back(C8(flags));
    d += IntToBcd(LowDigits(state_.serial), 4);
    d.push_back('\0');
    d += "31";  // software version 3.1
    d.push_back(C8(StateByte(false)));
    d += IntToBcd(static_cast<std::uint64_t>(state_.lastReceipt), 2);
    d += IntToBcd(static_cast<std::uint64_t>(state_.lastClosedShift), 2);
    d.push_back(C8(receipt_ ? receipt_->type : 0));
    const Kopecks total = receipt_ ? receipt_->Total() : 0;
    d += IntToBcd(static_cast<std::uint64_t>(total < 0 ? 0 : total), 5);
    d += Bytes(2, '\0');
    return Reply{0, 0, d, {}};
}

Reply VirtualRegistrar::CmdShortState(const Params &) {
    std::uint8_t flags = 0;
    if (printer_.paperOut) flags |= 0x01;
    if (printer_.noLink) flags |= 0x02;
    if (printer_.mechanical) flags |= 0x04;
    if (printer_.coverOpen) flags |= 0x08;
    return Reply{0, 0, Bytes{'\x55', C8(StateByte(true)), C8(flags)}, {}};
}

Reply VirtualRegistrar::CmdIdentify(const Params &) {
    // protocol 3, device type 1, the model code, two reserved bytes, version 3.1, language 0,
    // build 5637, then the model's name.
    Bytes d{'\x03', '\x01', C8(model_->code), '\0', '\0', '\x03', '\x01', '\0', '\x56', '\x37'};
    d += Utf8ToCp866(ModelName(*model_));
    return Reply{0, 0, d, {}};
}

Reply VirtualRegistrar::CmdVersion(const Params &p) {
    switch (p.Num("part")) {
    case 1: return Reply{0, 0, Bytes{'\x03', '\x01', '\0', '\x56', '\x37'}, {}};  // the program
    case 2: return Reply{0, 0, Bytes{'\x03', '\x01', '\0', '\x56', '\x37'}, {}};  // the printer's program
    case 3: return Reply{0, 0, Bytes{'\x01', '\0', '\0', '\x01', '\x23'}, {}};    // the boot block
    default: return Reply{0x13, 0, {}, "no program part " + std::to_string(p.Num("part"))};
    }
}

Reply VirtualRegistrar::CmdFnStatus(const Params &) {
    // 55, phase (BCD), document in progress, its data received, shift open, warning flags, the
    // last document's date and time (YY MM DD hh mm), the serial number (16 characters), a
    // reserved byte, the last document's number (4 bytes, low byte first).
    const bool open = receipt_.has_value();
    Bytes d{'\x55', C8(BcdByte(fnPhase_)), C8(open ? 1 : 0), C8(open ? 1 : 0), C8(state_.shiftOpen ? 1 : 0),
            C8(fnFlags_)};
    const DateTime last = state_.documents.empty() ? Now() : state_.documents.back().time;
    for (int v : {last.year % 100, last.month, last.day, last.hour, last.minute}) d.push_back(C8(BcdByte(v)));
    Bytes serial = state_.fnSerial;
    serial.resize(16, ' ');
    d += serial;
    d.push_back('\0');
    d += ToLittleEndian(static_cast<std::uint64_t>(state_.lastDocument), 4);
    return Reply{0, 0, d, {}};
}

Reply VirtualRegistrar::CmdCash(const Params &) {
    return Reply{0, 0, Bytes(1, '\x55') + NonNegativeBcd(state_.cash, 7), {}};
}

Reply VirtualRegistrar::CmdBeep(const Params &) { return Reply{}; }

Reply VirtualRegistrar::CmdOpenDrawer(const Params &) {
    drawerOpen_ = true;
    log_.Add("cash drawer opened");
    return Reply{};
}

Reply VirtualRegistrar::CmdRegister(const Params &p) {
    const int reg = static_cast<int>(p.Num("register"));
    const std::uint64_t par1 = p.Num("par1"), par2 = p.Num("par2");
    const bool plain = par1 == 0 && par2 == 0;
    const std::string where = "register " + std::to_string(reg) + " (" + std::to_string(par1) + ", " +
                              std::to_string(par2) + ")";
    auto bcd = NonNegativeBcd;
    Bytes v;
    switch (reg) {
    case 1:
        if (!IsReceiptType(par1) || par2 != 0) return NoRegister(where);
        v = bcd(state_.shift.sumByType[static_cast<int>(par1)], 6);
        break;
    case 4: if (!plain) return NoRegister(where); v = bcd(state_.shift.cashIn, 6); break;
    case 5: if (!plain) return NoRegister(where); v = bcd(state_.shift.cashOut, 6); break;
    case 8: if (!plain) return NoRegister(where); v = bcd(state_.shift.cashInCount, 2); break;
    case 9: if (!plain) return NoRegister(where); v = bcd(state_.shift.cashOutCount, 2); break;
    case 10: if (!plain) return NoRegister(where); v = bcd(state_.cash, 7); break;
    case 13: if (!plain) return NoRegister(where); v = bcd(state_.grandTotal, 7); break;
    case 17: if (!plain) return NoRegister(where); v = DateBytes(Now(), true); break;
    case 18: if (!plain) return NoRegister(where); v = Bytes(1, C8(state_.shiftOpen ? 1 : 0)); break;
    case 44: if (!plain) return NoRegister(where); v = bcd(static_cast<std::int64_t>(state_.unsent.size()), 3); break;
    case 45:
        if (!plain) return NoRegister(where);
        v = state_.unsent.empty() ? Bytes(5, '\0') : DateBytes(state_.unsent.front().time, false);
        break;
    case 47: if (!plain) return NoRegister(where); v = Utf8ToCp866(state_.fnSerial); break;
    case 51:
        if (par1 != 1 || par2 != 1) return NoRegister(where);
        v = bcd(state_.lastDocument, 5);  // the low four digits land in bytes 3-4
        break;
    case 53:
        if (!IsReceiptType(par1) || par2 > 1) return NoRegister(where);
        // (type, 0): receipts of that type in the shift; (type, 1): the last receipt's number,
        // whose low two digits land in byte 2.
        v = par2 == 0 ? bcd(state_.shift.countByType[static_cast<int>(par1)], 2) : bcd(state_.lastReceipt, 3);
        break;
    case 54: if (!plain) return NoRegister(where); v = Bytes(1, C8(config_.ffdVersion)); break;
    case 55:
        if (!plain) return NoRegister(where);
        v = Bytes{C8(extCommand_), '\0'} + IntToBcd(extCode_, 2);
        break;
    default: return NoRegister("no " + where);
    }
    return Reply{0, 0, v, {}};
}

}  // namespace emulator
