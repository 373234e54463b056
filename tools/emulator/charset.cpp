// Conversions between the registrar's character sets and UTF-8, built on the fixed code-page
// tables of the platform layer (never on the machine's locale).
#include "emulator/charset.h"

#include "platform/codepage.h"
#include "platform/wide_string.h"

namespace emulator {
namespace {

using platform::CodePage;

// These are the UTF-16 units of the characters that the printing and table sets place outside
// their plain code-page positions.
constexpr char16_t kNumero = 0x2116, kGuillemet = 0x00BB, kEuro = 0x20AC, kEmDash = 0x2014;
constexpr char16_t kYoCap = 0x0401, kYoSmall = 0x0451;

// Places of the printing set that differ from code page 866.
struct Override {
    unsigned char byte;
    char16_t ch;
};
// Every byte and every character appears in only one row, so a lookup in either direction matches
// at most once.
constexpr Override kPrinting[] = {{0x24, kNumero}, {0x09, kGuillemet}, {0xFC, u'$'},
                                  {0xF2, kEuro},   {0xFA, kEmDash},    {0xF0, kYoCap}, {0xF1, kYoSmall}};

WideString Wide(std::string_view utf8) { return platform::Utf8ToWide(utf8); }
std::string Utf8(const WideString &w) { return platform::WideToUtf8(w); }

}  // namespace

// Each byte is read through code page 866 and then replaced by the override whose byte matches.
// The characters are gathered as a wide string and converted to UTF-8 once at the end.
std::string PrintingToUtf8(std::string_view bytes) {
    WideString w;
    for (char c : bytes) {
        const unsigned char b = U8(c);
        char16_t ch = static_cast<char16_t>(platform::ByteToWide(CodePage::Cp866, b));
        for (const Override &o : kPrinting)
            if (o.byte == b) ch = o.ch;
        w.push_back(static_cast<OLECHAR>(ch));
    }
    return Utf8(w);
}

// Overrides are checked before code page 866, so "$" goes out as 0xFC. Characters with no override
// take whatever WideToByte returns.
Bytes Utf8ToPrinting(std::string_view utf8) {
    Bytes out;
    for (OLECHAR wc : Wide(utf8)) {
        const char16_t ch = static_cast<char16_t>(wc);
        int b = -1;
        for (const Override &o : kPrinting)
            if (o.ch == ch) b = o.byte;
        if (b < 0) b = platform::WideToByte(CodePage::Cp866, wc);
        out.push_back(C8(b));
    }
    return out;
}

// Cyrillic letters are placed by arithmetic: "А" (0x0410) becomes 0x00 and "а" (0x0430) becomes
// 0x80. The ASCII branch leaves out "$" so that it reaches 0xA0, which frees 0x24 for "№".
Bytes Utf8ToTableSet(std::string_view utf8) {
    Bytes out;
    for (OLECHAR wc : Wide(utf8)) {
        const char16_t ch = static_cast<char16_t>(wc);
        int b = 0x7F;
        if (ch >= 0x0410 && ch <= 0x042F) b = ch - 0x0410;
        else if (ch >= 0x0430 && ch <= 0x044F) b = 0x80 + (ch - 0x0430);
        else if (ch >= 0x20 && ch <= 0x7E && ch != u'$') b = ch;
        else if (ch == kNumero) b = 0x24;
        else if (ch == u'$') b = 0xA0;
        else if (ch == kEuro) b = 0xA1;
        else if (ch == kEmDash) b = 0xA2;
        else if (ch == kYoCap) b = 0xF0;
        else if (ch == kYoSmall) b = 0xF1;
        else if (ch == kGuillemet) b = 0xFE;
        out.push_back(C8(b));
    }
    return out;
}

// This is the reverse of Utf8ToTableSet. 0x24 is tested before the ASCII range so that it reads as
// "№". Bytes with no place, such as 0x7F or 0xA3-0xEF, fall through to the space.
std::string TableSetToUtf8(std::string_view bytes) {
    WideString w;
    for (char c : bytes) {
        const unsigned b = U8(c);
        char16_t ch = u' ';
        if (b <= 0x1F) ch = static_cast<char16_t>(0x0410 + b);
        else if (b == 0x24) ch = kNumero;
        else if (b <= 0x7E) ch = static_cast<char16_t>(b);
        else if (b >= 0x80 && b <= 0x9F) ch = static_cast<char16_t>(0x0430 + (b - 0x80));
        else if (b == 0xA0) ch = u'$';
        else if (b == 0xA1) ch = kEuro;
        else if (b == 0xA2) ch = kEmDash;
        else if (b == 0xF0) ch = kYoCap;
        else if (b == 0xF1) ch = kYoSmall;
        else if (b == 0xFE) ch = kGuillemet;
        w.push_back(static_cast<OLECHAR>(ch));
    }
    return Utf8(w);
}

// These are plain code-page conversions through the platform tables, with none of the printing-set
// overrides.
Bytes Utf8ToCp866(std::string_view utf8) { return platform::WideToCodePage(CodePage::Cp866, Wide(utf8)); }
std::string Cp866ToUtf8(std::string_view bytes) { return Utf8(platform::CodePageToWide(CodePage::Cp866, bytes)); }
std::string Cp1251ToUtf8(std::string_view bytes) { return Utf8(platform::CodePageToWide(CodePage::Cp1251, bytes)); }
Bytes Utf8ToCp1251(std::string_view utf8) { return platform::WideToCodePage(CodePage::Cp1251, Wide(utf8)); }

// Every byte that is not a continuation byte (10xxxxxx) is counted, so each code point counts
// once: "№1" is four bytes but two characters.
std::size_t Utf8Length(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8)
        if ((U8(c) & 0xC0) != 0x80) ++n;
    return n;
}

// The loop stops at the lead byte of character n + 1, so the cut never splits a character. n = 0
// gives an empty string, and an n beyond the length gives the whole text.
std::string Utf8Prefix(std::string_view utf8, std::size_t n) {
    std::size_t i = 0, count = 0;
    for (; i < utf8.size(); ++i) {
        if ((U8(utf8[i]) & 0xC0) != 0x80) {
            if (count == n) break;
            ++count;
        }
    }
    return std::string(utf8.substr(0, i));
}

}  // namespace emulator
