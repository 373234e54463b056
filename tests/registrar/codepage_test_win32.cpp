// The fixed code pages behind the registrar's text conversions, checked for all 256 byte values
// both ways against Windows' own conversion (MultiByteToWideChar / WideCharToMultiByte with code
// pages 1251 and 866, whatever the machine's ANSI and OEM code pages are), and the conversion to
// the registrar checked against Windows' 1251 -> 866 wherever no special character applies.
#include <windows.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "registrar/uCommonUtils.h"

namespace {

// The UTF-16 character of one byte, by Windows.
wchar_t SystemToWide(UINT cp, unsigned char b) {
    const char in = static_cast<char>(b);
    wchar_t out = 0;
    EXPECT_EQ(MultiByteToWideChar(cp, 0, &in, 1, &out, 1), 1);
    return out;
}

// The byte of one UTF-16 character by Windows without best-fit guesses; '?' when it has none.
unsigned char SystemToByte(UINT cp, wchar_t ch) {
    char out = 0;
    BOOL usedDefault = FALSE;
    EXPECT_EQ(WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, &ch, 1, &out, 1, "?", &usedDefault), 1);
    return usedDefault ? '?' : static_cast<unsigned char>(out);
}

void CheckCodePageAgainstWindows(platform::CodePage cp, UINT id) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const OLECHAR ours = platform::ByteToWide(cp, static_cast<unsigned char>(b));
        EXPECT_EQ(static_cast<int>(ours), static_cast<int>(SystemToWide(id, static_cast<unsigned char>(b))));
        EXPECT_EQ(platform::WideToByte(cp, ours), SystemToByte(id, ours));
    }
}

TEST(CodePagesAgainstWindows, Cp1251AllBytesBothWays) { CheckCodePageAgainstWindows(platform::CodePage::Cp1251, 1251); }

TEST(CodePagesAgainstWindows, Cp866AllBytesBothWays) { CheckCodePageAgainstWindows(platform::CodePage::Cp866, 866); }

TEST(CodePagesAgainstWindows, TextToRegistrarIs1251To866ExceptTheSpecialCharacters) {
    const unsigned char special[] = {'$', 0x88, 0x97, 0xA8, 0xB8, 0xB9, 0xBB};
    for (int b = 0; b < 256; ++b) {
        if (std::memchr(special, b, sizeof special)) continue;
        SCOPED_TRACE(b);
        const unsigned char expected = SystemToByte(866, SystemToWide(1251, static_cast<unsigned char>(b)));
        EXPECT_EQ(registrar::TextToRegistrar(std::string(1, static_cast<char>(b))),
                  std::string(1, static_cast<char>(expected)));
    }
}

TEST(CodePagesAgainstWindows, OemToAnsiAllBytes) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const unsigned char expected = SystemToByte(1251, SystemToWide(866, static_cast<unsigned char>(b)));
        EXPECT_EQ(registrar::OemToAnsi(std::string(1, static_cast<char>(b))), std::string(1, static_cast<char>(expected)));
    }
}

}  // namespace
