// Modes and the clock.
//
// Modes: 0 none, 1 registration (receipts, cash, opening the shift), 2 reports without clearing,
// 3 the report with clearing, 4 programming (tables, clock), 5 access to the fiscal storage,
// 6 reports from the fiscal storage. A mode is entered from mode 0 with the password of an
// operator of table 3: operators 1-28 (cashiers) may enter modes 1 and 2, operator 29 (the
// administrator) modes 1, 2, 3, 5 and 6, operator 30 (the system administrator) every mode.
//
// A cashier's name written as requisite 1021 goes with every document until the mode is left.
//
// The clock runs as an offset from the host clock. A new date that differs from the register's
// current date asks for confirmation (error 0x16) and is taken when the same date is sent again.
#include "emulator/registrar.h"

namespace emulator {
namespace {

bool OperatorMayEnter(int op, int mode) {
    if (op == 30) return true;
    if (op == 29) return mode != 4;
    return mode == 1 || mode == 2;
}

}  // namespace

Reply VirtualRegistrar::CmdEnterMode(const Params &p) {
    const int mode = static_cast<int>(p.Num("mode"));
    if (mode < 1 || mode > 6) return Reply{0x13, 0, {}, "no mode " + std::to_string(mode)};
    if (mode_ != 0) return Reply{0x66, 0, {}, "mode " + std::to_string(mode_) + " must be left first"};
    const Bytes &password = p.Raw("password");
    int op = 0;
    for (int row = 1; row <= 30 && op == 0; ++row) {
        auto it = state_.tables.find(TableKey{3, row, 1});
        if (it != state_.tables.end() && it->second == password) op = row;
    }
    if (op == 0) return Reply{0x8C, 0, {}, "no operator has that password"};
    if (!OperatorMayEnter(op, mode))
        return Reply{0x1E, 0, {}, "operator " + std::to_string(op) + " may not enter mode " + std::to_string(mode)};
    mode_ = mode;
    if (state_.lastOperator != op) {
        state_.lastOperator = op;
        Persist();
    }
    log_.Add("mode " + std::to_string(mode) + " entered by operator " + std::to_string(op));
    return Reply{};
}

Reply VirtualRegistrar::CmdExitMode(const Params &) {
    if (receipt_) return Reply{0x9B, 0, {}, "a receipt is open"};
    mode_ = 0;
    cashierName_.clear();
    return Reply{};
}

Reply VirtualRegistrar::CmdSetDate(const Params &p) {
    const DateTime now = Now();
    DateTime d = now;
    d.day = static_cast<int>(p.Num("day"));
    d.month = static_cast<int>(p.Num("month"));
    d.year = 2000 + static_cast<int>(p.Num("year"));
    if (!IsValidDate(d.year, d.month, d.day)) return Reply{0x94, 0, {}, "no such date"};
    const bool sameDay = d.year == now.year && d.month == now.month && d.day == now.day;
    const bool confirmed = pendingDate_ && pendingDate_->year == d.year && pendingDate_->month == d.month &&
                           pendingDate_->day == d.day;
    if (!sameDay && !confirmed) {
        pendingDate_ = d;
        return Reply{0x16, 0, {}, "a new date is taken when it is sent again"};
    }
    pendingDate_.reset();
    state_.clockOffset += ToSeconds(d) - ToSeconds(now);
    Persist();
    return Reply{};
}

Reply VirtualRegistrar::CmdSetTime(const Params &p) {
    const DateTime now = Now();
    DateTime t = now;
    t.hour = static_cast<int>(p.Num("hour"));
    t.minute = static_cast<int>(p.Num("minute"));
    t.second = static_cast<int>(p.Num("second"));
    if (!IsValidTime(t.hour, t.minute, t.second)) return Reply{0x95, 0, {}, "no such time"};
    state_.clockOffset += ToSeconds(t) - ToSeconds(now);
    Persist();
    return Reply{};
}

}  // namespace emulator
