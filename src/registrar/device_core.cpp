// TDevice: construction and field accessors, the base versions of the link operations, command
// execution and the answer check (with the extended-error query), the registrar's modes,
// identification, the initialisation after connecting (SetParams) and the two state queries.
#include <algorithm>

#include "link/uComProtocol3.h"
#include "link/uSocketProtocol3.h"
#include "registrar/command_bytes.h"
#include "registrar/default_passwords.h"
#include "registrar/model_table.h"
#include "registrar/registrar_codes.h"
#include "registrar/registrar_error_texts.h"
#include "registrar/uCommonUtils.h"
#include "registrar/uDevice.h"

using namespace registrar;

namespace {

// QueryState requires this length, so GetECRState can read bytes up to offset 27 without further
// checks.
constexpr std::size_t kStateAnswerSize = 30;
// GetDevType reads up to offset 11, and the model name starts there.
constexpr std::size_t kDevTypeAnswerSize = 12;
constexpr std::uint32_t kStateCodeTimeoutMs = 2000;
constexpr std::size_t kModelNameMax = 255;
// SetParams enters this mode before it reads the line length.
constexpr std::uint8_t kProgrammingMode = 4;

}  // namespace

// The operator password is packed into four bytes and the access password into two.
TDevice::TDevice()
    : FOperatorPwd(BcdFromDigits(kDefaultOperatorPassword, 4)), FConnectPwd(BcdFromDigits(kDefaultConnectPassword, 2)) {}

TDevice::~TDevice() = default;

// ---- Link operations: the base class has no link ----

std::int32_t TDevice::RunCommand(const std::string &, const std::string &, std::uint32_t, bool) { return 0; }
// The base versions have no link: they do nothing and return 0 or empty values; TComDevice and
// TSocketDevice override the link operations.
std::int32_t TDevice::Enable(std::int32_t, std::int32_t) { return 0; }
std::int32_t TDevice::Enable(const std::string &, std::int32_t) { return 0; }
void TDevice::Disable() {}
void TDevice::CheckProtocol() {}
std::string TDevice::GetIPAddress() { return std::string(); }
void TDevice::SetIPAddress(const std::string &) {}
std::int32_t TDevice::GetTCPPort() { return 0; }
void TDevice::SetTCPPort(std::int32_t) {}
std::int32_t TDevice::GetPortNumber() { return 0; }
void TDevice::SetPortNumber(std::int32_t) {}
std::int32_t TDevice::GetBaudRate() { return 0; }
void TDevice::SetBaudRate(std::int32_t) {}

// ---- Fields ----

std::string TDevice::GetConnectPwd() const { return HexText(FConnectPwd); }
// Digits are packed into two bytes; GetConnectPwd shows those bytes as hex text, so packed BCD
// digits read back as the same decimal digits.
void TDevice::SetConnectPwd(std::string_view Digits) { FConnectPwd = BcdFromDigits(Digits, 2); }
std::string TDevice::GetOperatorPwd() const { return HexText(FOperatorPwd); }
void TDevice::SetOperatorPwd(std::string_view Digits) { FOperatorPwd = BcdFromDigits(Digits, 4); }

// Index 1 to 5 maps to FFieldLen[0..4]. Outside that range the getter returns 0 and the setter
// does nothing.
std::int32_t TDevice::GetFieldLen(int Index) const {
    if (Index < 1 || Index > 5) return 0;
    return FFieldLen[static_cast<std::size_t>(Index - 1)];
}

void TDevice::SetFieldLen(int Index, std::int32_t Value) {
    if (Index < 1 || Index > 5) return;
    FFieldLen[static_cast<std::size_t>(Index - 1)] = Value;
}

// An injected clock takes the place of the platform default when one is set.
platform::Clock &TDevice::Clock() const { return FClock ? *FClock : platform::DefaultClock(); }

double TDevice::Now() const { return platform::LocalTimeToOleDate(Clock().Now()); }

// ---- Execution ----

std::int32_t TDevice::Send(const std::string &Cmd, const std::string &Data, std::uint32_t Timeout, bool WaitResponse) {
    // Clearing the answer first means a failed send leaves it empty, so checks based on its length
    // fail instead of reading a stale answer.
    FResponse.clear();
    return RunCommand(Cmd, Data, Timeout, WaitResponse);
}

std::int32_t TDevice::Execute(const std::string &Cmd, const std::string &Data) {
    std::int32_t r = Send(Cmd, Data);
    return r != 0 ? r : CheckResultCode();
}

std::int32_t TDevice::CheckResultCode() {
    // An answer needs the marker in byte 0 and an error byte in byte 1; anything shorter or
    // unmarked is a protocol error.
    if (FResponse.size() < 2 || At(FResponse, 0) != kAnswerMarker) return kResultProtocolError;
    const std::uint8_t error = At(FResponse, 1);
    if (error != 0xEE) return RegistrarResult(error);
    // Extended error: its own code (four decimal digits) is in register 0x37, value bytes 2-3.
    std::int32_t r = Send(Byte(cmd::kReadRegister), Bytes({0x37, 0x00, 0x00}));
    if (r != 0) return r;
    // With fewer than six bytes the code falls back to 0 and takes that code's text.
    const std::int64_t code = FResponse.size() >= 6 ? BcdToInt(std::string_view(FResponse).substr(4, 2)) : 0;
    FExtErrorDescription = WideToAnsi(ExtendedErrorText(static_cast<std::int32_t>(code)));
    return kResultExtendedError;
}

// ---- Modes ----

std::int32_t TDevice::EnterMode(std::uint8_t Mode, const std::string &Password) {
    // The result of ExitMode is ignored, so a mode can be entered whatever mode the registrar was
    // in before.
    ExitMode();
    // An empty password means the stored operator password; otherwise the digits are packed into
    // four bytes after the mode byte.
    const std::string pwd = Password.empty() ? FOperatorPwd : BcdFromDigits(Password, 4);
    return Execute(Byte(cmd::kEnterMode), Byte(Mode) + pwd);
}

std::int32_t TDevice::ExitMode() {
    // Exit is sent twice; the second is sent only when the first succeeds.
    std::int32_t r = Execute(Byte(cmd::kExitMode));
    if (r != 0) return r;
    return Execute(Byte(cmd::kExitMode));
}

// ---- Identification ----

std::int32_t TDevice::GetDevType(std::uint8_t &MajorVer, std::uint8_t &MinorVer, std::uint16_t &Build,
                                 std::uint8_t &LngCode, std::uint8_t &ModelIndex, std::string &ModelName) {
    // Outputs are zeroed first, so every failure path leaves them at zero.
    MajorVer = MinorVer = LngCode = ModelIndex = 0;
    Build = 0;
    ModelName.clear();
    std::int32_t r = Send(Byte(cmd::kDevType));
    if (r != 0) return r;
    if (FResponse.size() < kDevTypeAnswerSize) return kResultProtocolError;
    // This answer carries the error in byte 0, without the 0x55 marker.
    r = RegistrarResult(At(FResponse, 0));
    if (r != 0) return r;
    ModelIndex = At(FResponse, 3);
    MajorVer = static_cast<std::uint8_t>(BcdByte(At(FResponse, 6)));
    MinorVer = static_cast<std::uint8_t>(BcdByte(At(FResponse, 7)));
    LngCode = static_cast<std::uint8_t>(BcdByte(At(FResponse, 8)));
    Build = static_cast<std::uint16_t>(BcdToInt(std::string_view(FResponse).substr(9, 2)));
    // The name runs from byte 11 to the end of the answer, converted from the OEM code page and
    // cut to 255 characters.
    ModelName = OemToAnsi(std::string_view(FResponse).substr(11)).substr(0, kModelNameMax);
    return 0;
}

std::int32_t TDevice::GetVersion(std::uint16_t &MajorVer, std::uint8_t &MinorVer, std::uint8_t &LngCode,
                                 std::uint16_t &Build) {
    MajorVer = 0;
    MinorVer = LngCode = 0;
    Build = 0;
    std::int32_t r = Execute(Bytes({cmd::kVersion, 0x03}));
    // Build takes bytes 5 and 6, so the answer needs seven bytes for all four outputs.
    if (r != 0 || FResponse.size() < 7) return r;
    const std::string_view a(FResponse);
    MajorVer = static_cast<std::uint16_t>(BcdByte(At(FResponse, 2)));
    MinorVer = static_cast<std::uint8_t>(BcdByte(At(FResponse, 3)));
    LngCode = static_cast<std::uint8_t>(BcdByte(At(FResponse, 4)));
    Build = static_cast<std::uint16_t>(BcdToInt(a.substr(5, 2)));
    return 0;
}

std::int32_t TDevice::GetFRLineLen() {
    std::int32_t r = Execute(Byte(cmd::kReadField), Bytes({0x02, 0x00, 0x01, 0x37}));
    if (r != 0) return r;
    if (FResponse.size() <= 2) return kResultProtocolError;
    // The line length is byte 2 of the answer, read as one BCD byte.
    FFRLineLen = static_cast<std::uint8_t>(BcdByte(At(FResponse, 2)));
    return 0;
}

std::int32_t TDevice::SetParams() {
    // FModel is set to -1 first, so a failed identification leaves no model recorded.
    FModel = -1;
    std::uint8_t major = 0, minor = 0, lng = 0, modelIndex = 0;
    std::uint16_t build = 0;
    std::string name;
    std::int32_t r = GetDevType(major, minor, build, lng, modelIndex, name);
    if (r != 0) return r;
    FModel = modelIndex;
    // If programming mode cannot be entered, the read is skipped and FFRLineLen keeps its earlier
    // value.
    if (EnterMode(kProgrammingMode, std::string()) == 0) {
        r = GetFRLineLen();
        if (r != 0) return r;
    }
    const TModelInfo *model = FindModel(FModel);
    if (!model) return kResultUnsupportedModel;
    const bool inRange = FFRLineLen >= model->ShortestLine && FFRLineLen <= model->LongestLine;
    // A line length outside the model's range falls back to its default: with a range of 32 to 48,
    // a read of 40 is kept and a read of 0 gives DefaultLine.
    FLineLen = inRange ? FFRLineLen : model->DefaultLine;
    FFieldLen = model->FieldLen;
    r = Beep();
    // ExitMode runs only after a successful beep; a failed beep returns its code with the mode
    // still entered.
    if (r == 0) ExitMode();
    return r;
}

// ---- State ----

std::int32_t TDevice::GetECRStateCode(std::uint8_t &State, std::uint8_t &Flags) {
    State = Flags = 0;
    // This call waits up to 2000 ms for the answer. Byte 1 is the state, not an error, so
    // CheckResultCode is not used.
    std::int32_t r = Send(Byte(cmd::kGetStateCode), std::string(), kStateCodeTimeoutMs, true);
    if (r != 0) return r;
    if (FResponse.size() <= 2 || At(FResponse, 0) != kAnswerMarker) return kResultProtocolError;
    State = At(FResponse, 1);
    Flags = At(FResponse, 2);
    return 0;
}

std::int32_t TDevice::QueryState() {
    std::int32_t r = Send(Byte(cmd::kGetState));
    if (r != 0) return r;
    // This answer has no marker or error byte; only its length is checked.
    return FResponse.size() < kStateAnswerSize ? kResultProtocolError : 0;
}

std::int32_t TDevice::GetECRState(std::uint8_t &Cashier, double &ECRDateTime, std::uint8_t &Flags,
                                  std::string &SerialNum, std::string &SoftVersion, std::uint8_t &ECRMode,
                                  std::uint16_t &RecNumber, std::uint16_t &DayNumber, std::uint8_t &RecState,
                                  Currency &RecSum) {
    Cashier = Flags = ECRMode = RecState = 0;
    RecNumber = DayNumber = 0;
    RecSum = Currency{};
    SerialNum.clear();
    SoftVersion.clear();
    // The computer's current time is kept when the query fails or the registrar's date or time is
    // invalid.
    ECRDateTime = Now();
    std::int32_t r = QueryState();
    if (r != 0) return r;
    const std::string_view a(FResponse);
    Cashier = static_cast<std::uint8_t>(BcdByte(At(FResponse, 1)));
    // The year comes as two BCD digits and is offset by 2000.
    const DateParts when{BcdByte(At(FResponse, 3)) + 2000, BcdByte(At(FResponse, 4)), BcdByte(At(FResponse, 5)),
                         BcdByte(At(FResponse, 6)), BcdByte(At(FResponse, 7)), BcdByte(At(FResponse, 8))};
    if (IsValidDate(when.year, when.month, when.day) && IsValidTime(when.hour, when.minute, when.second))
        ECRDateTime = EncodeOleDateTime(when);
    Flags = At(FResponse, 9);
    // The four serial bytes are shown as hex text, so their BCD digits read out directly.
    SerialNum = HexText(a.substr(10, 4));
    // Bytes 15 and 16 are joined around a dot as raw characters, without conversion.
    SoftVersion = std::string{FResponse[15], '.', FResponse[16]};
    ECRMode = At(FResponse, 17);
    RecNumber = static_cast<std::uint16_t>(BcdToInt(a.substr(18, 2)));
    DayNumber = static_cast<std::uint16_t>(BcdToInt(a.substr(20, 2)));
    RecState = At(FResponse, 22);
    RecSum = MoneyFromBcd(a.substr(23, 5));
    return 0;
}

std::int32_t TDevice::GetECRSerialNum(std::string &SerialNum) {
    SerialNum.clear();
    std::int32_t r = QueryState();
    if (r != 0) return r;
    SerialNum = HexText(std::string_view(FResponse).substr(10, 4));
    return 0;
}

std::int32_t TDevice::GetRecDayNums(std::int32_t &RecNumber, std::int32_t &DayNumber) {
    RecNumber = DayNumber = 0;
    std::int32_t r = QueryState();
    if (r != 0) return r;
    RecNumber = static_cast<std::int32_t>(BcdToInt(std::string_view(FResponse).substr(18, 2)));
    DayNumber = static_cast<std::int32_t>(BcdToInt(std::string_view(FResponse).substr(20, 2)));
    return 0;
}

// The beep uses no timeout and no wait, so only the link's result comes back.
std::int32_t TDevice::Beep() { return Send(Byte(cmd::kBeep), std::string(), 0, false); }

std::int32_t TDevice::PrinterFlagsResult(std::uint8_t Flags) {
    // Flags are checked in order: paper, then link, then mechanism. For example, 0x06 gives
    // kResultPrinterLink.
    if (Flags & 0x01) return kResultOutOfPaper;
    if (Flags & 0x02) return kResultPrinterLink;
    if (Flags & 0x04) return kResultPrinterMechanism;
    return 0;
}
