// Byte-level helpers of the virtual registrar: packed BCD in both directions (with the check that
// every nibble is a decimal digit), little-endian numbers and hexadecimal text. These are the
// emulator's own reading of the registrar's encodings; nothing here is shared with the driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace emulator {

// A byte string as it travels: one char per byte.
using Bytes = std::string;

// True when every nibble of the bytes is 0..9.
bool IsBcd(std::string_view bytes);
// The number written by valid packed BCD bytes (high nibble first).
std::uint64_t BcdToInt(std::string_view bytes);
// width bytes of packed BCD holding the low 2*width decimal digits of value.
Bytes IntToBcd(std::uint64_t value, std::size_t width);
std::uint8_t BcdByte(int value);  // 0..99 -> one packed byte
int BcdByteValue(std::uint8_t b);  // one valid packed byte -> 0..99

// Little-endian unsigned numbers of 1..8 bytes.
std::uint64_t LittleEndian(std::string_view bytes);
Bytes ToLittleEndian(std::uint64_t value, std::size_t width);

// Upper-case hexadecimal, two digits per byte, separated by spaces ("55 00 1A").
std::string HexDump(std::string_view bytes);
// Digits only ("55001A").
std::string HexText(std::string_view bytes);

inline std::uint8_t U8(char c) { return static_cast<std::uint8_t>(c); }
inline char C8(int v) { return static_cast<char>(static_cast<std::uint8_t>(v)); }

}  // namespace emulator
