// The fixed code pages behind the registrar's text conversions, checked for all 256 byte values
// both ways against the C library's own converter (iconv, CP1251 and CP866), and the conversions
// to and from the registrar checked against iconv's CP1251 <-> CP866 wherever no special
// character of the registrar applies.
#include <iconv.h>

#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "registrar/uCommonUtils.h"

namespace {

class Iconv {
public:
    Iconv(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok()) iconv_close(cd_);
    }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // The converted bytes, or nothing when iconv refuses the input.
    std::optional<std::string> Convert(const std::string &in) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string src = in;
        char out[16];
        char *inPtr = src.data(), *outPtr = out;
        std::size_t inLeft = src.size(), outLeft = sizeof out;
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
        return std::string(out, static_cast<std::size_t>(outPtr - out));
    }

private:
    iconv_t cd_;
};

std::string Utf16Le(OLECHAR ch) {
    const auto v = static_cast<std::uint16_t>(ch);
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

void CheckCodePageAgainstIconv(platform::CodePage cp, const char *name) {
    Iconv toWide("UTF-16LE", name), fromWide(name, "UTF-16LE");
    ASSERT_TRUE(toWide.ok() && fromWide.ok()) << name;
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        const OLECHAR ours = platform::ByteToWide(cp, static_cast<unsigned char>(b));
        std::optional<std::string> theirs = toWide.Convert(byte);
        if (theirs) {
            EXPECT_EQ(Utf16Le(ours), *theirs);
            EXPECT_EQ(fromWide.Convert(Utf16Le(ours)), byte);
        } else {
            // A byte the code page leaves undefined becomes the control character of its value.
            EXPECT_EQ(static_cast<int>(ours), b);
        }
        EXPECT_EQ(platform::WideToByte(cp, ours), b) << "round trip";
    }
}

TEST(CodePagesAgainstIconv, Cp1251AllBytesBothWays) { CheckCodePageAgainstIconv(platform::CodePage::Cp1251, "CP1251"); }

TEST(CodePagesAgainstIconv, Cp866AllBytesBothWays) { CheckCodePageAgainstIconv(platform::CodePage::Cp866, "CP866"); }

TEST(CodePagesAgainstIconv, TextToRegistrarIs1251To866ExceptTheSpecialCharacters) {
    Iconv ansiToOem("CP866", "CP1251");
    ASSERT_TRUE(ansiToOem.ok());
    const unsigned char special[] = {'$', 0x88, 0x97, 0xA8, 0xB8, 0xB9, 0xBB};
    for (int b = 0; b < 256; ++b) {
        if (std::memchr(special, b, sizeof special)) continue;
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        std::optional<std::string> theirs = ansiToOem.Convert(byte);
        EXPECT_EQ(registrar::TextToRegistrar(byte), theirs.value_or("?"));
    }
}

TEST(CodePagesAgainstIconv, OemToAnsiAllBytes) {
    Iconv oemToAnsi("CP1251", "CP866");
    ASSERT_TRUE(oemToAnsi.ok());
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(registrar::OemToAnsi(byte), oemToAnsi.Convert(byte).value_or("?"));
    }
}

}  // namespace
