// BSTR helpers, UTF-8 <-> UTF-16, and ASCII-only case folding for the host's names and IDs.
#include "platform/wide_string.h"

#include <cstdint>

namespace platform {

// Copies exactly size units, so embedded null characters survive. The size is narrowed to UINT for
// the system call.
BSTR AllocBstr(WideStringView text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

// Length comes from SysStringLen rather than a scan for a terminator, so embedded nulls are kept.
// The const_cast only fits the BSTR parameter type.
WideString BstrText(const OLECHAR *bstr) {
    if (!bstr) return {};
    return WideString(bstr, SysStringLen(const_cast<BSTR>(bstr)));
}

namespace {

// Code points from 0x10000 up become a surrogate pair: for U+1F600, 0x1F600 - 0x10000 = 0xF600,
// the high unit is 0xD800 + 0x3D = 0xD83D and the low unit is 0xDC00 + 0x200 = 0xDE00.
void AppendCodePoint(WideString &out, std::uint32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<OLECHAR>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<OLECHAR>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<OLECHAR>(cp));
    }
}

}  // namespace

WideString Utf8ToWide(std::string_view utf8) {
    WideString out;
    // The UTF-8 byte count is an upper bound on the UTF-16 units needed, so the output never grows
    // past this reservation.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto b0 = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the number of continuation bytes: 0 for ASCII, 1 for 110xxxxx, 2 for
        // 1110xxxx, 3 for 11110xxx, and -1 for a stray continuation or any other byte.
        int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
        // For a lead byte this is true when the sequence would run past the end; ASCII never
        // matches. A bad or cut-off lead yields one U+FFFD and a one-byte step: "\xE2\x82" at the
        // end gives U+FFFD for E2, then U+FFFD again for the lone 82.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= utf8.size() + (extra == 0 ? 1 : 0)) {
            if (extra != 0) {
                out.push_back(static_cast<OLECHAR>(0xFFFD));
                ++i;
                continue;
            }
        }
        // Keeps the lead byte's payload bits: mask 0x1F, 0x0F or 0x07 for 1, 2 or 3 continuations.
        // For C3 A9, cp starts at 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
        std::uint32_t cp = extra == 0 ? b0 : (b0 & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto b = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        // Surrogate values and values above U+10FFFF are refused like a bad continuation. Only one
        // byte is skipped, so the bytes after it are decoded again on their own.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(static_cast<OLECHAR>(0xFFFD));
            ++i;
            continue;
        }
        AppendCodePoint(out, cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string WideToUtf8(WideStringView wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        std::uint32_t cp = static_cast<std::uint16_t>(wide[i]);
        // A high surrogate is joined only with a low one straight after it. A high surrogate that
        // is the last unit takes the branch below and becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size()) {
            std::uint32_t lo = static_cast<std::uint16_t>(wide[i + 1]);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // The reverse of AppendCodePoint: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                ++i;
            } else {
                // The unit after the unpaired high surrogate is not consumed, so it is converted
                // on the next pass of the loop.
                cp = 0xFFFD;
            }
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        // Standard one- to four-byte UTF-8 forms chosen by range: 0xE9 becomes C3 A9, and U+1F600
        // becomes four bytes starting with F0.
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Only a to z shift by 32; letters outside ASCII, such as accented ones, keep their case.
WideString AsciiUpper(WideStringView text) {
    WideString out(text);
    for (auto &ch : out)
        if (ch >= OLESTR('a') && ch <= OLESTR('z')) ch = static_cast<OLECHAR>(ch - (OLESTR('a') - OLESTR('A')));
    return out;
}

// A length mismatch returns false at once. Otherwise each unit is folded like AsciiUpper and
// compared, so only ASCII letters match without regard to case.
bool SameTextAscii(WideStringView a, WideStringView b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        OLECHAR x = a[i], y = b[i];
        if (x >= OLESTR('a') && x <= OLESTR('z')) x = static_cast<OLECHAR>(x - 32);
        if (y >= OLESTR('a') && y <= OLESTR('z')) y = static_cast<OLECHAR>(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace platform
