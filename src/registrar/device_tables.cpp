// TDevice: settings-table fields (read 0x46, write 0x50), the table helpers for the common
// settings, header and footer lines, operators, sections and payment types (texts cut and padded
// to the registrar's field lengths), and the fiscal requisites (read 0xE9 in blocks, write 0xE8).
#include "registrar/command_bytes.h"
#include "registrar/registrar_codes.h"
#include "registrar/uCommonUtils.h"
#include "registrar/uDevice.h"

using namespace registrar;

namespace {

// Table numbers, sent as the first byte of every field address.
constexpr std::uint8_t kCommonTable = 2;
constexpr std::uint8_t kOperatorTable = 3;
constexpr std::uint8_t kHeaderFooterTable = 6;
constexpr std::uint8_t kSectionTable = 7;
constexpr std::uint8_t kPaymentTypeTable = 12;
// These are indices passed to GetFieldLen through FitToField, not lengths in characters.
constexpr int kOperatorNameLen = 1, kPaymentNameLen = 2, kSectionNameLen = 3, kHeaderLineLen = 4;
// Requisite answer bytes before this offset are not part of the value.
constexpr std::size_t kRequisiteDataStart = 7;
// Passwords are cut to this many characters before SetFieldAsHex writes them with a size of four.
constexpr std::size_t kOperatorPasswordDigits = 8;

// Requisite tags, sent as two little-endian bytes by ReadTagRequisite and WriteTagRequisite.
constexpr std::uint16_t kTagSerialNum = 1013;
constexpr std::uint16_t kTagUserINN = 1018;
constexpr std::uint16_t kTagKKTRegNum = 1037;
constexpr std::uint16_t kTagUserName = 1048;

// Table, row (the high byte always 0x00, so rows 1..255), field.
std::string FieldAddress(std::uint8_t table, std::uint16_t row, std::uint8_t col) {
    // Only the low byte of row is sent, so row 300 is addressed as row 44 and row 256 as row 0.
    return Bytes({table, 0x00, static_cast<unsigned>(row & 0xFF), col});
}

std::string FromByte(const std::string &answer, std::size_t start) {
    // An answer no longer than start gives an empty string instead of making substr throw.
    return answer.size() > start ? answer.substr(start) : std::string();
}

}  // namespace

// Every field read goes through here. The answer is left in FResponse, and the GetFieldAs readers
// take the field from offset 2.
std::int32_t TDevice::ReadField(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col) {
    return Execute(Byte(cmd::kReadField), FieldAddress(Table, Row, Col));
}

std::int32_t TDevice::WriteField(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, const std::string &Bytes) {
    // The value bytes follow the four address bytes directly; their encoding and length are the
    // caller's job.
    return Execute(Byte(cmd::kWriteField), FieldAddress(Table, Row, Col) + Bytes);
}

// ---- Field reads ----

std::int32_t TDevice::GetFieldAsByte(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, std::uint8_t &Value) {
    Value = 0;
    std::int32_t r = ReadField(Table, Row, Col);
    if (r != 0) return r;
    if (FResponse.size() < 3) return kResultProtocolError;
    Value = At(FResponse, 2);
    return 0;
}

std::int32_t TDevice::GetFieldAsCurrency(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, Currency &Value) {
    Value = Currency{};
    std::int32_t r = ReadField(Table, Row, Col);
    if (r != 0) return r;
    if (FResponse.size() < 4) return kResultProtocolError;
    // Only bytes 2 and 3 are converted, so the field holds at most two bytes of money.
    Value = MoneyFromBcd(std::string_view(FResponse).substr(2, 2));
    return 0;
}

std::int32_t TDevice::GetFieldAsStr(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, std::string &Value) {
    Value.clear();
    std::int32_t r = ReadField(Table, Row, Col);
    if (r != 0) return r;
    // A short answer gives an empty string rather than an error.
    Value = TableTextToAnsi(FromByte(FResponse, 2));
    return 0;
}

std::int32_t TDevice::GetFieldAsHex(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, std::string &Value) {
    Value.clear();
    std::int32_t r = ReadField(Table, Row, Col);
    if (r != 0) return r;
    Value = HexText(FromByte(FResponse, 2));
    return 0;
}

std::int32_t TDevice::GetFieldAsBIN(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, std::string_view &Value) {
    Value = std::string_view();
    std::int32_t r = ReadField(Table, Row, Col);
    if (r != 0) return r;
    if (FResponse.size() < 3) return kResultProtocolError;
    // The view covers the whole answer, not only from offset 2. It points into FResponse, so it is
    // good only until the next command replaces that answer.
    Value = FResponse;
    return 0;
}

// ---- Field writes ----

std::int32_t TDevice::SetFieldAsByte(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, std::uint8_t Value) {
    return WriteField(Table, Row, Col, Byte(Value));
}

std::int32_t TDevice::SetFieldAsBCD(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, std::int64_t Value) {
    // The value is always written as two bytes.
    return WriteField(Table, Row, Col, BcdFromInt(Value, 2));
}

std::int32_t TDevice::SetFieldAsCurrency(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, Currency Value) {
    // A value that does not fit in two bytes is refused before anything is sent.
    std::optional<std::string> bcd = MoneyBcd(Value, 2);
    if (!bcd) return kResultBadParameters;
    return WriteField(Table, Row, Col, *bcd);
}

std::int32_t TDevice::SetFieldAsStr(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, const std::string &Value) {
    return WriteField(Table, Row, Col, TextToRegistrar(Value));
}

std::int32_t TDevice::SetFieldAsHex(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, const std::string &Value,
                                    std::uint8_t Size) {
    return WriteField(Table, Row, Col, BcdFromDigits(Value, Size));
}

// ---- Table helpers ----

std::string TDevice::FitToField(const std::string &Text, int Index) const {
    // Longer text is cut and shorter text is padded with spaces: with a length of 5, "ABCDEFG"
    // gives "ABCDE" and "AB" gives "AB   ". A length of 0 or less gives an empty string.
    const std::int32_t len = GetFieldLen(Index);
    std::string out = Text.substr(0, len > 0 ? static_cast<std::size_t>(len) : 0);
    out.resize(len > 0 ? static_cast<std::size_t>(len) : 0, ' ');
    return out;
}

std::int32_t TDevice::GetCommonValueBool(std::uint8_t Num, bool &Value) {
    std::uint8_t b = 0;
    // All common settings sit in row 1 of the table, addressed by field number Num.
    std::int32_t r = GetFieldAsByte(kCommonTable, 1, Num, b);
    // Any nonzero byte counts as true. On failure GetFieldAsByte has already zeroed b, so Value is
    // false.
    Value = b != 0;
    return r;
}

std::int32_t TDevice::SetCommonValueBool(std::uint8_t Num, bool Value) {
    return SetFieldAsByte(kCommonTable, 1, Num, Value ? 1 : 0);
}

std::int32_t TDevice::GetCommonValueByte(std::uint8_t Num, std::uint8_t &Value) {
    return GetFieldAsByte(kCommonTable, 1, Num, Value);
}

std::int32_t TDevice::SetCommonValueByte(std::uint8_t Num, std::uint8_t Value) {
    return SetFieldAsByte(kCommonTable, 1, Num, Value);
}

std::int32_t TDevice::GetCommonValueHex(std::uint8_t Num, std::string &Value) {
    return GetFieldAsHex(kCommonTable, 1, Num, Value);
}

std::int32_t TDevice::SetCommonValueHex(std::uint8_t Num, const std::string &Value, std::uint8_t Size) {
    return SetFieldAsHex(kCommonTable, 1, Num, Value, Size);
}

std::int32_t TDevice::SetCommonValueBCD(std::uint8_t Num, std::int64_t Value) {
    return SetFieldAsBCD(kCommonTable, 1, Num, Value);
}

std::int32_t TDevice::GetCommonValueBIN(std::uint8_t Num, std::string_view &Value) {
    return GetFieldAsBIN(kCommonTable, 1, Num, Value);
}

std::int32_t TDevice::GetHeaderFooter(std::uint16_t Line, std::string &Text) {
    return GetFieldAsStr(kHeaderFooterTable, Line, 1, Text);
}

std::int32_t TDevice::SetHeaderFooter(std::uint16_t Line, const std::string &Text) {
    // Line picks the row, and field 1 holds the text, which is fitted to the field length before
    // it is written.
    return SetFieldAsStr(kHeaderFooterTable, Line, 1, FitToField(Text, kHeaderLineLen));
}

std::int32_t TDevice::GetOperator(std::uint16_t Num, std::string &Password, std::string &Name) {
    // Name is cleared first, so a failed password read leaves it empty rather than stale.
    Name.clear();
    std::int32_t r = GetFieldAsHex(kOperatorTable, Num, 1, Password);
    if (r != 0) return r;
    return GetFieldAsStr(kOperatorTable, Num, 2, Name);
}

std::int32_t TDevice::SetOperator(std::uint16_t Num, const std::string &Password, const std::string &Name) {
    // The name is written only after the password write has succeeded, so a failure leaves the
    // stored name as it was.
    std::int32_t r = SetFieldAsHex(kOperatorTable, Num, 1, Password.substr(0, kOperatorPasswordDigits), 4);
    if (r != 0) return r;
    return SetFieldAsStr(kOperatorTable, Num, 2, FitToField(Name, kOperatorNameLen));
}

std::int32_t TDevice::GetSection(std::uint16_t Num, std::string &Name, std::uint8_t &Tax) {
    Tax = 0;
    std::int32_t r = GetFieldAsStr(kSectionTable, Num, 1, Name);
    if (r != 0) return r;
    // The name is cut to the printer line length before the tax field is read, so a failed tax
    // read still leaves the cut name in Name.
    Name = Name.substr(0, FLineLen);
    return GetFieldAsByte(kSectionTable, Num, 2, Tax);
}

std::int32_t TDevice::SetSection(std::uint16_t Num, const std::string &Name, std::uint8_t Tax) {
    // The tax is written first; if that write fails, the name is not written.
    std::int32_t r = SetFieldAsByte(kSectionTable, Num, 2, Tax);
    if (r != 0) return r;
    return SetFieldAsStr(kSectionTable, Num, 1, FitToField(Name, kSectionNameLen));
}

std::int32_t TDevice::GetPaymentType(std::uint16_t Num, std::string &Name) {
    return GetFieldAsStr(kPaymentTypeTable, Num, 1, Name);
}

std::int32_t TDevice::SetPaymentType(std::uint16_t Num, const std::string &Name) {
    return SetFieldAsStr(kPaymentTypeTable, Num, 1, FitToField(Name, kPaymentNameLen));
}

// ---- Requisites ----

std::int32_t TDevice::GetRequisite(const std::string &Cmd, char BlockNum, std::string &Data) {
    Data.clear();
    // Only the first two bytes of Cmd form the tag; any further bytes are ignored.
    const std::string tag = Cmd.substr(0, 2);
    std::int32_t r = Execute(Byte(cmd::kReadRequisite), tag + BlockNum);
    if (r != 0) return r;
    if (FResponse.size() < 3) return kResultProtocolError;
    // A long requisite comes in blocks: the first answer says how many, each carries its share
    // of the bytes from byte 7 on.
    const unsigned blocks = At(FResponse, 2);
    // The first answer's data is kept as it is; when the block count is 0 or 1, no further query
    // is sent.
    std::string collected = FromByte(FResponse, kRequisiteDataStart);
    for (unsigned i = 1; i < blocks; ++i) {
        // Further blocks are numbered on from BlockNum: with BlockNum 0 and three blocks, blocks 1
        // and 2 are asked for next. A failure on any block discards everything collected so far.
        const char block = static_cast<char>(static_cast<unsigned char>(BlockNum) + i);
        r = Execute(Byte(cmd::kReadRequisite), tag + block);
        if (r != 0) return r;
        collected += FromByte(FResponse, kRequisiteDataStart);
    }
    Data = TrimControls(OemToAnsi(collected));
    return 0;
}

std::int32_t TDevice::ReadTagRequisite(std::uint16_t Tag, std::string &Data) {
    // Tag 1018 is 0x03FA and goes out as 0xFA 0x03; reading starts from block 0.
    return GetRequisite(LittleEndian16(Tag), 0, Data);
}

std::int32_t TDevice::GetSerialNum(std::string &Data) { return ReadTagRequisite(kTagSerialNum, Data); }
std::int32_t TDevice::GetUserINN(std::string &Data) { return ReadTagRequisite(kTagUserINN, Data); }
std::int32_t TDevice::GetKKTRegNum(std::string &Data) { return ReadTagRequisite(kTagKKTRegNum, Data); }
std::int32_t TDevice::GetUserName(std::string &Data) { return ReadTagRequisite(kTagUserName, Data); }

std::int32_t TDevice::SetRequisite(const std::string &Cmd, const std::string &Data) {
    // The registrar's answer to a requisite write is not examined: only the link's result counts.
    return Send(Byte(cmd::kWriteRequisite), Cmd + Data);
}

std::int32_t TDevice::WriteTagRequisite(const std::string &Header, std::uint16_t Tag, const std::string &Value) {
    // The frame is the header, then the tag and the value's byte length, both as two little-endian
    // bytes, then the value. Tag 1048 with a ten-byte value adds 0x18 0x04 0x0A 0x00 before the
    // value.
    return SetRequisite(Header + LittleEndian16(Tag) + LittleEndian16(static_cast<std::uint16_t>(Value.size())), Value);
}
