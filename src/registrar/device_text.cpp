// TDevice: non-fiscal text on the receipt printer - plain lines split at carriage returns and at
// the line length, a formatted field, a QR code, the programmed header and footer, the cut.
#include <algorithm>

#include "registrar/command_bytes.h"
#include "registrar/registrar_codes.h"
#include "registrar/uCommonUtils.h"
#include "registrar/uDevice.h"

using namespace registrar;

namespace {

constexpr char kCarriageReturn = '\r';
constexpr std::size_t kQRCodeSize = 100;
const std::string kFieldLayout = Bytes({0x00, 0x01, 0x00, 0x01, 0x00, 0x0A, 0x01, 0x01, 0x00, 0x00, 0x00});
const std::string kQRCodeLayout =
    Bytes({0x00, 0x02, 0x07, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});

// Tabulators and non-breaking spaces (code page 1251 0xA0) become spaces; every other control
// character is dropped, except a carriage return when keepCR is set.
std::string CleanText(const std::string &text, bool keepCR) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b == 0x09 || b == 0xA0) out.push_back(' ');
        else if (b >= 0x20 || (keepCR && c == kCarriageReturn)) out.push_back(c);
    }
    return out;
}

}  // namespace

std::int32_t TDevice::PrintString(const std::string &Text) {
    const std::string clean = CleanText(Text, true);
    if (clean.empty()) return Execute(Byte(cmd::kPrintString));  // one empty line
    // A line length of 0 (not set yet) prints each piece whole rather than splitting forever.
    const std::size_t width = FLineLen > 0 ? FLineLen : std::string::npos;
    std::size_t start = 0;
    while (start <= clean.size()) {
        std::size_t end = clean.find(kCarriageReturn, start);
        if (end == std::string::npos) end = clean.size();
        for (std::size_t at = start; at < end; at += width) {
            const std::size_t len = std::min(width, end - at);
            std::int32_t r = Execute(Byte(cmd::kPrintString), TextToRegistrar(std::string_view(clean).substr(at, len)));
            if (r != 0) return r;
            if (width == std::string::npos) break;
        }
        start = end + 1;
    }
    return 0;
}

std::int32_t TDevice::PrintField(const std::string &Text) {
    std::string text = CleanText(Text, false).substr(0, FLineLen);
    text = CleanText(text, false);
    return Execute(Byte(cmd::kPrintField), kFieldLayout + TextToRegistrar(text));
}

std::int32_t TDevice::PrintQRCode(WideStringView BarcodeData) {
    std::string data = WideToAnsi(BarcodeData);
    data.resize(kQRCodeSize, '\0');
    return Execute(Byte(cmd::kPrintBarcode), kQRCodeLayout + data);
}

std::int32_t TDevice::PrintHeader() { return Execute(Byte(cmd::kPrintHeader)); }

std::int32_t TDevice::PrintFooter() { return Execute(Byte(cmd::kPrintFooter)); }

std::int32_t TDevice::Cut(bool FullCut) { return Execute(Byte(cmd::kCut), Byte(FullCut ? 0x00 : 0x01)); }
