// TDriver's information queries and clock: the counters array, the state flags, the last
// document's numbers, the registrar's date and time (read and set) and the cash drawer. Each runs
// in the operation frame, enters no mode and prints nothing; the first failing command ends it.
#include <array>

#include "driver/uDriver.h"
#include "platform/codepage.h"

namespace {

// One register read of the counters, as (register, first parameter, size in bytes); the second
// parameter is always 0. Money registers are read as currency, the others as integers.
struct TCounterRead {
    std::uint8_t Reg;
    std::uint8_t Par1;
    std::uint8_t Size;
    bool Money;
};

// In the order they are sent.
constexpr std::array<TCounterRead, 10> kCounterReads{{
    {1, 1, 6, true},    // 0: the shift's sales
    {1, 2, 6, true},    // 1: the shift's sale returns
    {53, 1, 2, false},  // 2: sale receipts in the shift
    {53, 2, 2, false},  // 3: return receipts in the shift
    {13, 0, 7, true},   // 4: the non-resettable total
    {10, 0, 7, true},   // 5: cash in the drawer
    {4, 0, 6, true},    // 6: cash put in during the shift
    {5, 0, 6, true},    // 7: cash taken out during the shift
    {8, 0, 2, false},   // 8: cash-in documents
    {9, 0, 2, false},   // 9: cash-out documents
}};

constexpr std::uint8_t kClockRegister = 17;
constexpr ULONG kCountersSize = 20;

// Flag bits of the state answer and of the short state.
constexpr std::uint8_t kShiftClosedBit = 0x02;
constexpr std::uint8_t kDrawerClosedBit = 0x04;
constexpr std::uint8_t kCoverOpenBit = 0x20;
constexpr std::uint8_t kReceiptOpenBit = 0x01;
constexpr std::uint8_t kStorageWarningBit = 0x80;

// The host's fiscal storage state from the storage's phase and its warning flags.
std::int32_t StorageState(std::uint8_t CodeState, std::uint8_t Flag) {
    if (Flag & kStorageWarningBit) return 1;
    switch (CodeState) {
    case 0:
    case 1:
        return 2;
    case 7:
    case 15:
        return 3;
    default:
        return 0;
    }
}

// The 20 counters from the ten values read (currency scaled by 10000, or integers).
Variant CountersArray(const std::array<std::int64_t, 10> &v) {
    const auto money = [](std::int64_t scaled) { return Variant::Currency(scaled); };
    const auto count = [](std::int64_t n) { return Variant::Int(static_cast<std::int32_t>(n)); };
    VariantArray a(kCountersSize);
    a.Put(0, money(v[0] - v[1]));
    a.Put(1, money(v[0] + v[1]));
    a.Put(2, money(v[4]));
    a.Put(3, count(v[2]));
    a.Put(4, count(v[3]));
    a.Put(5, money(v[0]));
    a.Put(6, money(v[1]));
    a.Put(15, count(v[9]));
    a.Put(16, count(v[8]));
    a.Put(17, money(v[7]));
    a.Put(18, money(v[6]));
    a.Put(19, money(v[5]));
    return a.ToVariant();
}

}  // namespace

std::int32_t TDriver::GetCountersInfo(Variant &CountersTable, Variant &PaymentTable, WideString &ResultDescription) {
    CountersTable = Variant();
    PaymentTable = Variant();
    return RunOperation(OLESTR("GetCountersInfo"), ResultDescription, [&](TDevice &d, WideString &) -> std::int32_t {
        std::array<std::int64_t, 10> values{};
        for (std::size_t i = 0; i < kCounterReads.size(); ++i) {
            const TCounterRead &read = kCounterReads[i];
            std::int32_t r = 0;
            if (read.Money) {
                Currency c;
                r = d.GetRegAsCurr(read.Reg, read.Par1, 0, c, read.Size);
                values[i] = c.scaled;
            } else {
                r = d.GetRegAsInt(read.Reg, read.Par1, 0, values[i], read.Size);
            }
            if (r != 0) return r;
        }
        PaymentTable = Variant();
        CountersTable = CountersArray(values);
        return 0;
    });
}

std::int32_t TDriver::GetFPStateInfo(std::int32_t &DrawerState, std::int32_t &, std::int32_t &RecState,
                                     std::int32_t &, std::int32_t &, std::int32_t &DayState, std::int32_t &,
                                     std::int32_t &, std::int32_t &CoverOpen, std::int32_t &, std::int32_t &FNState,
                                     WideString &SerialNumber, WideString &ResultDescription) {
    SerialNumber.clear();
    return RunOperation(OLESTR("GetFPStateInfo"), ResultDescription, [&](TDevice &d, WideString &) -> std::int32_t {
        std::uint8_t cashier = 0, flags = 0, mode = 0, recState = 0;
        double when = 0;
        std::string serial, soft;
        std::uint16_t recNumber = 0, dayNumber = 0;
        Currency recSum;
        std::int32_t r = d.GetECRState(cashier, when, flags, serial, soft, mode, recNumber, dayNumber, recState, recSum);
        if (r != 0) return r;
        DrawerState = (flags & kDrawerClosedBit) ? 0 : 1;
        CoverOpen = (flags & kCoverOpenBit) ? 1 : 0;
        DayState = (flags & kShiftClosedBit) ? 0 : 1;

        std::uint8_t state = 0, flags2 = 0;
        r = d.GetECRStateCode(state, flags2);
        if (r != 0) return r;
        RecState = (flags2 & kReceiptOpenBit) ? 2 : 0;
        SerialNumber = platform::CodePageToWide(platform::CodePage::Cp1251, FECRSerialNum);

        std::uint8_t docType = 0, codeState = 0, flag = 0;
        std::string docNum;
        r = d.GetFNStatus(docType, docNum, codeState, flag);
        if (r != 0) return r;
        FNState = StorageState(codeState, flag);
        return 0;
    });
}

std::int32_t TDriver::GetLastDocInfo(std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum,
                                     double &RecDate, std::int32_t &, Currency &, WideString &ResultDescription) {
    return RunOperation(OLESTR("GetLastDocInfo"), ResultDescription, [&](TDevice &d, WideString &) {
        return ReadFiscalParams(d, DayNum, RecNum, DocumentNum, RecDate);
    });
}

std::int32_t TDriver::GetDateTime(double &FPDate, WideString &ResultDescription) {
    return RunOperation(OLESTR("GetDateTime"), ResultDescription,
                        [&](TDevice &d, WideString &) { return d.GetRegAsDateTime(kClockRegister, 0, 0, FPDate); });
}

std::int32_t TDriver::SetDateTime(double FPDate, WideString &ResultDescription) {
    const std::int32_t r = RunOperation(OLESTR("SetDateTime"), ResultDescription,
                                        [&](TDevice &d, WideString &) { return d.SetDateTime(FPDate); });
    // The host's call leaves the description to the result line of the log.
    ResultDescription.clear();
    return r;
}

std::int32_t TDriver::SetDateTime(double FPDate) { return FDevice ? FDevice->SetDateTime(FPDate) : kResultNoDevice; }

std::int32_t TDriver::OpenDrawer(WideString &ResultDescription) {
    return RunOperation(OLESTR("OpenDrawer"), ResultDescription, [&](TDevice &d, WideString &) { return d.OpenDrawer(); });
}
