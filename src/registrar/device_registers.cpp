// TDevice: register queries (0x91) and the readers built on them, the fiscal-storage queries,
// the document numbers after a fiscal document, the cash in the drawer and setting the clock.
#include "registrar/command_bytes.h"
#include "registrar/registrar_codes.h"
#include "registrar/uCommonUtils.h"
#include "registrar/uDevice.h"

using namespace registrar;

namespace {

// Register numbers passed as the first parameter of the register query; each reader below sends
// them with fixed parameters.
constexpr std::uint8_t kRegShiftOpen = 0x12;
constexpr std::uint8_t kRegUnsentCount = 0x2C;
constexpr std::uint8_t kRegUnsentDate = 0x2D;
constexpr std::uint8_t kRegFNSerial = 0x2F;
constexpr std::uint8_t kRegDocumentNumber = 0x33;
constexpr std::uint8_t kRegReceiptNumber = 0x35;
constexpr std::uint8_t kRegFFDVersion = 0x36;
// Least answer lengths in bytes, checked before any fixed offset of the answer is read.
constexpr std::size_t kFNStatusAnswerSize = 30;
constexpr std::size_t kCashAnswerSize = 8;
// Money fields of more bytes than this hold more than a currency value can.
constexpr std::size_t kMoneyFieldMax = 8;

// Date and time from six BCD bytes in the order day, month, year within the century, hour,
// minute, second; nothing when they do not form a valid moment.
std::optional<double> DateTimeFromBcd(std::string_view b, int century) {
    // The caller must pass at least six bytes. The century is added to the year byte, so a year
    // byte of 24 with century 2000 gives 2024, and the fields are reordered into year, month, day
    // for DateParts.
    const DateParts p{BcdByte(static_cast<unsigned char>(b[2])) + century, BcdByte(static_cast<unsigned char>(b[1])),
                      BcdByte(static_cast<unsigned char>(b[0])), BcdByte(static_cast<unsigned char>(b[3])),
                      BcdByte(static_cast<unsigned char>(b[4])), BcdByte(static_cast<unsigned char>(b[5]))};
    if (!IsValidDate(p.year, p.month, p.day) || !IsValidTime(p.hour, p.minute, p.second)) return std::nullopt;
    return EncodeOleDateTime(p);
}

}  // namespace

// ---- Registers ----

std::int32_t TDevice::GetReg(std::uint8_t Reg, std::uint8_t Par1, std::uint8_t Par2, std::string &Data) {
    // Data is cleared first, so a failed query leaves it empty rather than holding an earlier
    // answer.
    Data.clear();
    std::int32_t r = Execute(Byte(cmd::kReadRegister), Bytes({Reg, Par1, Par2}));
    if (r != 0) return r;
    // The register's bytes begin at offset 2 of the answer, so Data holds everything after the
    // first two bytes.
    Data = FResponse.substr(2);
    return 0;
}

// Runs the query and leaves the answer in FResponse for the typed readers. A Size of 0 skips the
// length check; otherwise the answer must hold Size bytes after its first two, so Size 6 needs at
// least 8 bytes.
std::int32_t TDevice::GetRegValue(std::uint8_t Reg, std::uint8_t Par1, std::uint8_t Par2, std::uint8_t Size) {
    std::int32_t r = Execute(Byte(cmd::kReadRegister), Bytes({Reg, Par1, Par2}));
    if (r != 0) return r;
    if (Size > 0 && FResponse.size() < static_cast<std::size_t>(Size) + 2) return kResultProtocolError;
    return 0;
}

std::int32_t TDevice::GetRegAsByte(std::uint8_t Reg, std::uint8_t Par1, std::uint8_t Par2, std::uint8_t &Value) {
    std::int32_t r = GetRegValue(Reg, Par1, Par2, 1);
    if (r != 0) return r;
    // GetRegValue with Size 1 has already made sure that byte 2 exists.
    Value = At(FResponse, 2);
    return 0;
}

std::int32_t TDevice::GetRegAsInt(std::uint8_t Reg, std::uint8_t Par1, std::uint8_t Par2, std::int64_t &Value,
                                  std::uint8_t Size) {
    std::int32_t r = GetRegValue(Reg, Par1, Par2, Size);
    if (r != 0) return r;
    // With Size 0, every byte from offset 2 to the end of the answer is converted.
    Value = BcdToInt(std::string_view(FResponse).substr(2, Size > 0 ? Size : std::string_view::npos));
    return 0;
}

std::int32_t TDevice::GetRegAsCurr(std::uint8_t Reg, std::uint8_t Par1, std::uint8_t Par2, Currency &Value,
                                   std::uint8_t Size) {
    std::int32_t r = GetRegValue(Reg, Par1, Par2, Size);
    if (r != 0) return r;
    const std::string_view field = std::string_view(FResponse).substr(2, Size > 0 ? Size : std::string_view::npos);
    // A field longer than eight bytes is refused rather than converted. This can happen when Size
    // is 0 and the answer is long.
    if (field.size() > kMoneyFieldMax) return kResultProtocolError;
    Value = MoneyFromBcd(field);
    return 0;
}

std::int32_t TDevice::GetRegAsDateTime(std::uint8_t Reg, std::uint8_t Par1, std::uint8_t Par2, double &Value) {
    std::int32_t r = GetRegValue(Reg, Par1, Par2, 6);
    if (r != 0) return r;
    // The century is fixed at 2000 here, unlike GetDateUnsentDoc, which takes it from the clock.
    std::optional<double> when = DateTimeFromBcd(std::string_view(FResponse).substr(2, 6), 2000);
    if (!when) return kResultProtocolError;
    Value = *when;
    return 0;
}

std::int32_t TDevice::GetRegAsTime(std::uint8_t Reg, std::uint8_t Par1, std::uint8_t Par2, double &Value) {
    std::int32_t r = GetRegValue(Reg, Par1, Par2, 3);
    if (r != 0) return r;
    const int h = BcdByte(At(FResponse, 2)), m = BcdByte(At(FResponse, 3)), s = BcdByte(At(FResponse, 4));
    // The time becomes a fraction of a day, so 12:00:00 gives 43200 / 86400 = 0.5.
    if (IsValidTime(h, m, s)) Value = (h * 3600 + m * 60 + s) / 86400.0;
    return 0;
}

// ---- Fiscal storage and shift ----

std::int32_t TDevice::GetFNSerialNum(std::string &Data) {
    Data.clear();
    std::int32_t r = GetRegValue(kRegFNSerial, 0, 0, 0);
    if (r != 0) return r;
    // The serial number is the whole answer from offset 2, passed through OemToAnsi.
    Data = OemToAnsi(std::string_view(FResponse).substr(2));
    return 0;
}

std::int32_t TDevice::GetFNStatus(std::uint8_t &DocType, std::string &DocNum, std::uint8_t &CodeState,
                                  std::uint8_t &Flag) {
    // The outputs are zeroed first, so any failure returns them empty.
    DocType = CodeState = Flag = 0;
    DocNum.clear();
    std::int32_t r = Send(Bytes({cmd::kFNQuery, 0x30}));
    if (r != 0) return r;
    // All the fields come from fixed offsets up to 28, so a shorter answer is refused as a whole.
    if (FResponse.size() < kFNStatusAnswerSize) return kResultProtocolError;
    CodeState = static_cast<std::uint8_t>(BcdByte(At(FResponse, 1)));
    DocType = static_cast<std::uint8_t>(BcdByte(At(FResponse, 2)));
    // A bit field, not a number: bit 7 is the fiscal storage's warning, so the byte stays as sent.
    Flag = At(FResponse, 5);
    // Byte 28 is given as its plain value in decimal text, so 0x0C becomes "12".
    DocNum = std::to_string(At(FResponse, 28));
    return 0;
}

std::int32_t TDevice::GetFFDVersion(std::uint8_t &Value) { return GetRegAsByte(kRegFFDVersion, 0, 0, Value); }

std::int32_t TDevice::IsDayOpened(bool &IsOpened) {
    IsOpened = false;
    std::string data;
    std::int32_t r = GetReg(kRegShiftOpen, 0, 0, data);
    if (r != 0) return r;
    if (data.empty()) return kResultProtocolError;
    // Only a first byte of exactly 1 counts as open; any other value counts as closed.
    IsOpened = At(data, 0) == 1;
    return 0;
}

std::int32_t TDevice::GetCountUnsentDoc(std::int32_t &DocCount) {
    DocCount = 0;
    std::string data;
    std::int32_t r = GetReg(kRegUnsentCount, 0, 0, data);
    if (r != 0) return r;
    if (data.size() < 3) return kResultProtocolError;
    // The first three register bytes make up the count.
    DocCount = static_cast<std::int32_t>(BcdToInt(std::string_view(data).substr(0, 3)));
    return 0;
}

std::int32_t TDevice::GetDateUnsentDoc(double &DocDate) {
    DocDate = 0;
    std::string data;
    std::int32_t r = GetReg(kRegUnsentDate, 0, 0, data);
    if (r != 0) return r;
    if (data.size() < 5) return kResultProtocolError;
    DateParts p{BcdByte(At(data, 2)), BcdByte(At(data, 1)), BcdByte(At(data, 0)), BcdByte(At(data, 3)),
                BcdByte(At(data, 4)), 0};
    // A year byte of 0 means there is no unsent document: DocDate stays 0 and the call succeeds.
    if (p.year == 0) return 0;  // no unsent document
    // The century comes from the clock. With the clock in 2024, 2024 / 100 * 100 = 2000 is added,
    // so a year byte of 25 gives 2025. Seconds are not in the register and stay 0.
    p.year += Clock().Now().year / 100 * 100;
    if (!IsValidDate(p.year, p.month, p.day) || !IsValidTime(p.hour, p.minute, 0)) return kResultProtocolError;
    DocDate = EncodeOleDateTime(p);
    return 0;
}

std::int32_t TDevice::GetFiscalParams(std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum,
                                      double &RecDate) {
    // RecDate starts as the current time and keeps it when the state answer's date is not a valid
    // moment.
    RecDate = Now();
    DayNum = RecNum = 0;
    std::int32_t r = QueryState();
    if (r != 0) return r;
    const std::string_view state(FResponse);
    // The state answer gives year, month, day, hour, minute, second from byte 3.
    const std::string dmyhms{state[5], state[4], state[3], state[6], state[7], state[8]};
    if (std::optional<double> when = DateTimeFromBcd(dmyhms, 2000)) RecDate = *when;
    // The shift number is bytes 20 and 21 of the state answer.
    DayNum = static_cast<std::int32_t>(BcdToInt(state.substr(20, 2)));

    std::string data;
    // Both registers are read even when the first read fails, and the first error found is the one
    // returned. Data is reused, and GetReg clears it each time.
    std::int32_t first = GetReg(kRegReceiptNumber, 1, 1, data);
    if (first == 0 && data.size() < 3) first = kResultProtocolError;
    if (first == 0) RecNum = BcdByte(At(data, 2));
    r = GetReg(kRegDocumentNumber, 1, 1, data);
    if (r == 0 && data.size() < 5) r = kResultProtocolError;
    // The document number is bytes 3 and 4 of the register data.
    if (r == 0) DocumentNum = static_cast<std::int32_t>(BcdToInt(std::string_view(data).substr(3, 2)));
    return first != 0 ? first : r;
}

std::int32_t TDevice::GetCash(Currency &Summ) {
    std::int32_t r = Send(Byte(cmd::kGetCash));
    if (r != 0) return r;
    if (FResponse.size() < kCashAnswerSize) return kResultProtocolError;
    // The sum is seven bytes from offset 1, so the answer needs eight.
    Summ = MoneyFromBcd(std::string_view(FResponse).substr(1, 7));
    return 0;
}

std::int32_t TDevice::SetDateTime(double Value) {
    const DateParts p = DecodeOleDateTime(Value);
    // Only two digits of the year are sent, so 2024 goes out as 24.
    const std::string date{BcdOf(p.day), BcdOf(p.month), BcdOf(p.year % 100)};
    std::int32_t r = Execute(Byte(cmd::kSetDate), date);
    // The registrar asks for the same date once more before it takes it.
    if (r == kResultDateNeedsConfirm) r = Execute(Byte(cmd::kSetDate), date);
    if (r != 0) return r;
    // The time is set only after the date has been accepted; a failed date leaves the registrar's
    // time untouched.
    return Execute(Byte(cmd::kSetTime), std::string{BcdOf(p.hour), BcdOf(p.minute), BcdOf(p.second)});
}
