// Packed BCD, little-endian and hexadecimal helpers of the virtual registrar.
#include "emulator/bytes.h"

namespace emulator {

// An empty string counts as BCD, because no nibble is checked.
bool IsBcd(std::string_view bytes) {
    for (char c : bytes) {
        if ((U8(c) >> 4) > 9 || (U8(c) & 0x0F) > 9) return false;
    }
    return true;
}

// Each byte adds two decimal digits, with the first byte the most significant. For example, 0x12
// 0x34 gives 12 * 100 + 34 = 1234.
std::uint64_t BcdToInt(std::string_view bytes) {
    std::uint64_t v = 0;
    for (char c : bytes) v = v * 100 + static_cast<std::uint64_t>(BcdByteValue(U8(c)));
    return v;
}

// The bytes are filled from the last one backwards, so the lowest digits land at the end. For
// example, 1234 with width 3 gives 00 12 34, and any digits beyond 2 * width are dropped.
Bytes IntToBcd(std::uint64_t value, std::size_t width) {
    Bytes out(width, '\0');
    for (std::size_t i = width; i-- > 0;) {
        out[i] = C8(BcdByte(static_cast<int>(value % 100)));
        value /= 100;
    }
    return out;
}

// Only the last two decimal digits survive: 123 gives 0x23.
std::uint8_t BcdByte(int value) { return static_cast<std::uint8_t>(((value / 10) % 10) << 4 | (value % 10)); }

int BcdByteValue(std::uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }

// The loop reads from the last byte down, so the first byte is the least significant: 0x34 0x12
// reads as 0x1234.
std::uint64_t LittleEndian(std::string_view bytes) {
    std::uint64_t v = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) v = (v << 8) | U8(bytes[i]);
    return v;
}

// Each step writes the low byte and shifts right by 8, so bytes beyond the eighth come out as
// zero.
Bytes ToLittleEndian(std::uint64_t value, std::size_t width) {
    Bytes out;
    for (std::size_t i = 0; i < width; ++i, value >>= 8) out.push_back(C8(static_cast<int>(value & 0xFF)));
    return out;
}

std::string HexText(std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        out.push_back(kDigits[U8(c) >> 4]);
        out.push_back(kDigits[U8(c) & 0x0F]);
    }
    return out;
}

// HexText's digits are split into pairs joined by single spaces. Empty input gives an empty
// string.
std::string HexDump(std::string_view bytes) {
    std::string hex = HexText(bytes), out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        if (i) out.push_back(' ');
        out.append(hex, i, 2);
    }
    return out;
}

}  // namespace emulator
