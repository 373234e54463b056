// The network dialog: reading each field on its own, the checks of OK, the writes, and the
// address and port conversions.
#include "ui/ufmEthernetSettings.h"

#include "automation/result_codes.h"
#include "ui/box_text.h"

namespace {

// The port's two bytes in the raw answer of a field read: after the answer's first two bytes.
constexpr std::size_t kPortValueOffset = 2;

// Gives the value 0-15 of one hexadecimal digit, upper or lower case, or -1 for any other
// character, which makes HexToDotted give up on the whole text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

WideString Trimmed(const WideString &text) { return TrimmedBoxText(text); }

// Renders the decimal text of n through UTF-8, so 192 becomes "192".
WideString Number(long n) { return platform::Utf8ToWide(std::to_string(n)); }

// The port box as a number the field's four BCD digits hold, or -1.
long PortNumber(const WideString &text) { return static_cast<long>(DigitsNumber(text, 4).value_or(-1)); }

}  // namespace

TfmEthernetSettings::TfmEthernetSettings(TRegistrarOperations &ADeviceManager, TUiHost &AView)
    : FDeviceManager(ADeviceManager), FView(AView) {}

// Walks the text two characters at a time and writes each byte as a decimal part, with dots only
// between parts. For example, "C0A8" gives C=12 and 0=0, so 12*16+0=192, then A=10 and 8, so 168,
// which makes "192.168".
WideString TfmEthernetSettings::HexToDotted(std::string_view Hex) {
    // Empty text or an odd count of characters cannot be whole bytes, so the box is left empty.
    if (Hex.empty() || Hex.size() % 2 != 0) return {};
    WideString out;
    for (std::size_t i = 0; i < Hex.size(); i += 2) {
        const int hi = HexDigit(Hex[i]), lo = HexDigit(Hex[i + 1]);
        if (hi < 0 || lo < 0) return {};
        if (!out.empty()) out += '.';
        out += Number(hi * 16 + lo);
    }
    return out;
}

std::optional<std::string> TfmEthernetSettings::DottedToHex(WideStringView Dotted) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = Dotted.find('.', start);
        const WideStringView part = Dotted.substr(start, dot == WideStringView::npos ? WideStringView::npos : dot - start);
        // An empty part means a leading, trailing or doubled dot, or empty text. More than three
        // characters cannot be a byte.
        if (part.empty() || part.size() > 3) return std::nullopt;
        int n = 0;
        for (OLECHAR c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        if (n > 255) return std::nullopt;
        hex += kDigits[n / 16];
        hex += kDigits[n % 16];
        // The last part has no dot after it, so the text ends here with every part converted.
        if (dot == WideStringView::npos) return hex;
        start = dot + 1;
    }
}

// Reads two BCD bytes after the answer's first two bytes, each nibble one decimal digit. For
// example, 0x80 then 0x80 gives 80 and then 80*100+80=8080.
WideString TfmEthernetSettings::PortFromRaw(std::string_view Raw) {
    if (Raw.size() < kPortValueOffset + 2) return {};
    long port = 0;
    for (std::size_t i = kPortValueOffset; i < kPortValueOffset + 2; ++i) {
        const unsigned b = static_cast<unsigned char>(Raw[i]);
        // A nibble above 9 is no BCD digit, so the box stays empty rather than showing a wrong
        // port.
        if ((b >> 4) > 9 || (b & 0x0F) > 9) return {};
        port = port * 100 + (b >> 4) * 10 + (b & 0x0F);
    }
    return Number(port);
}

// Each field is asked for separately under one busy cursor, so one refused field does not stop the
// others from filling.
void TfmEthernetSettings::Read() {
    TBusyCursor busy(FView);
    WideString *boxes[] = {&IPAddress, &Mask, &Gateway};
    const std::uint8_t fields[] = {kFieldAddress, kFieldMask, kFieldGateway};
    for (int i = 0; i < 3; ++i) {
        std::string hex;
        *boxes[i] = FDeviceManager.GetCommonValueHex(fields[i], hex) == 0 ? HexToDotted(hex) : WideString();
    }
    std::string raw;
    Port = FDeviceManager.GetCommonValueBIN(kFieldPort, raw) == 0 ? PortFromRaw(raw) : WideString();
    bool dhcp = false;
    // DHCP is shown unticked both when the registrar says False and when the read fails.
    Dhcp = FDeviceManager.GetCommonValueBool(kFieldDhcp, dhcp) == 0 && dhcp;
}

bool TfmEthernetSettings::Write() {
    // Trimming is stored back into the boxes, so both the emptiness checks and the writes see the
    // trimmed text.
    IPAddress = Trimmed(IPAddress), Mask = Trimmed(Mask), Gateway = Trimmed(Gateway), Port = Trimmed(Port);
    const std::pair<const WideString *, const OLECHAR *> required[] = {
        {&IPAddress, OLESTR("Не введен IP-адрес")}, {&Mask, OLESTR("Не введена маска подсети")},
        {&Gateway, OLESTR("Не введен шлюз")}, {&Port, OLESTR("Не введен IP-порт")}};
    // The boxes are checked in the order address, mask, gateway, port. Only the first empty one is
    // named, and nothing is written.
    for (const auto &[box, text] : required)
        if (box->empty()) {
            FView.ShowMessage(mtInformation, text);
            return false;
        }
    std::int32_t code = 0;
    {
        TBusyCursor busy(FView);
        const WideString *addresses[] = {&IPAddress, &Mask, &Gateway};
        const std::uint8_t fields[] = {kFieldAddress, kFieldMask, kFieldGateway};
        // Writes stop at the first nonzero code. Fields written before a failure keep their new
        // values on the registrar.
        for (int i = 0; i < 3 && code == 0; ++i) {
            const auto hex = DottedToHex(*addresses[i]);
            code = hex ? FDeviceManager.SetCommonValueHex(fields[i], *hex, kAddressBytes) : kResultBadParameters;
        }
        if (code == 0) {
            // Per PortNumber, a box that gives no number becomes -1, which is reported as bad
            // parameters instead of being written.
            const long port = PortNumber(Port);
            code = port >= 0 ? FDeviceManager.SetCommonValueBCD(kFieldPort, port) : kResultBadParameters;
        }
        if (code == 0) code = FDeviceManager.SetCommonValueBool(kFieldDhcp, Dhcp);
    }
    // The busy cursor has already been released, so any error box appears with the normal cursor.
    if (code == 0) return true;
    FView.ShowMessage(mtError, FDeviceManager.GetDriverResultDescription(code));
    return false;
}
