// Text printing: a line (0x4C), a formatted field (0x87), a QR code (0xC1), the header and footer
// of table 6 (0x6C, 0x73) and the cut (0x75). Accepted in every mode, inside and outside
// receipts. A line may hold at most the printing width in characters and no control byte (0x09
// is "»" in the printing set); 0x4C and 0x87 print nothing, and still succeed, while field 51 of
// table 2 is 0. The header is table 6's rows 1..n (n = field 36 of table 2), the footer the
// non-blank rows after it.
#include "emulator/charset.h"
#include "emulator/registrar.h"
#include "emulator/tables.h"

namespace emulator {
namespace {

// The position of a control byte of a printed text, or npos.
std::size_t ControlByte(const Bytes &text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (U8(text[i]) < 0x20 && text[i] != '\x09') return i;
    return Bytes::npos;
}

}  // namespace

Reply VirtualRegistrar::CmdPrintLine(const Params &p) {
    const Bytes &text = p.Raw("text");
    if (std::size_t at = ControlByte(text); at != Bytes::npos)
        return Reply{0x13, 0, {}, "control byte " + HexText(text.substr(at, 1)) + " at " + std::to_string(at)};
    if (text.size() > static_cast<std::size_t>(LineWidth()))
        return Reply{0x14, 0, {}, "a line of " + std::to_string(text.size()) + " characters, the width is " +
                                      std::to_string(LineWidth())};
    if (PrintEnabled()) Print(PrintingToUtf8(text));
    return Reply{};
}

Reply VirtualRegistrar::CmdPrintField(const Params &p) {
    const Bytes &text = p.Raw("text");
    if (p.Num("target") != 1) return Reply{0x6D, 0, {}, "target device " + std::to_string(p.Num("target"))};
    const int wide = static_cast<int>(p.Num("width")), tall = static_cast<int>(p.Num("height"));
    if (wide < 1 || wide > 4 || tall < 1 || tall > 4)
        return Reply{0x13, 0, {}, "character size " + std::to_string(wide) + "x" + std::to_string(tall)};
    if (std::size_t at = ControlByte(text); at != Bytes::npos)
        return Reply{0x13, 0, {}, "control byte " + HexText(text.substr(at, 1)) + " at " + std::to_string(at)};
    if (text.size() > static_cast<std::size_t>(LineWidth() / wide))
        return Reply{0x14, 0, {}, "a field of " + std::to_string(text.size()) + " characters, the width is " +
                                      std::to_string(LineWidth() / wide)};
    if (PrintEnabled()) Print(PrintingToUtf8(text));
    return Reply{};
}

Reply VirtualRegistrar::CmdPrintQr(const Params &p) {
    if (p.Num("symbology") != 2) return Reply{0x13, 0, {}, "symbology " + std::to_string(p.Num("symbology")) + " (2 is QR)"};
    const int module = static_cast<int>(p.Num("module"));
    if (module < 1 || module > 16) return Reply{0x13, 0, {}, "module size " + std::to_string(module)};
    const Bytes &data = p.Raw("data");
    PrintQrLine(Cp1251ToUtf8(data.substr(0, data.find('\0'))));
    return Reply{};
}

Reply VirtualRegistrar::CmdPrintHeader(const Params &) {
    const int lines = TableByte(2, 1, kFieldHeaderLines);
    for (int row = 1; row <= lines && row <= 20; ++row) Print(TableText(6, row, 1));
    return Reply{};
}

Reply VirtualRegistrar::CmdPrintFooter(const Params &) {
    for (int row = TableByte(2, 1, kFieldHeaderLines) + 1; row <= 20; ++row) {
        const std::string line = TableText(6, row, 1);
        if (!line.empty()) Print(line);
    }
    return Reply{};
}

Reply VirtualRegistrar::CmdCut(const Params &p) {
    const int kind = static_cast<int>(p.Num("kind"));
    if (kind > 1) return Reply{0x13, 0, {}, "cut kind " + std::to_string(kind)};
    PrintCut(kind == 0);
    return Reply{};
}

}  // namespace emulator
