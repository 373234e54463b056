// Byte and text encodings of the registrar's command set: packed BCD (from digit text, from an
// integer, back to an integer), hexadecimal text, little-endian tags, money and quantities rounded
// half to even from the exact four-decimal currency, BCD dates, and the three character-set
// conversions (host text to the registrar, settings-table text to the host, code page 866 to
// 1251). Pure functions over byte strings; no command is sent from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/currency.h"

namespace registrar {

// Packed BCD of n bytes from a text of digits: cut to the first 2n characters, padded on the left
// with '0' to 2n, each pair one byte, high nibble first. Hexadecimal digits keep their value (so
// a hexadecimal field read back can be written unchanged); any other character packs as 0.
std::string BcdFromDigits(std::string_view digits, std::size_t n);
// Packed BCD of n bytes from the decimal text of a non-negative integer (a negative one packs
// its digits without the sign).
std::string BcdFromInt(std::int64_t value, std::size_t n);
// The bytes written as hexadecimal digits and read as a decimal number; 0 when that text is not
// a decimal number or does not fit 64 bits.
std::int64_t BcdToInt(std::string_view bytes);
// One BCD byte as its two-digit value; 0 when a nibble is not a decimal digit.
int BcdByte(unsigned char byte);

// Two upper-case hexadecimal digits per byte, in byte order.
std::string HexText(std::string_view bytes);
// A 16-bit value, low byte first.
std::string LittleEndian16(std::uint16_t value);

// value / divisor rounded to the nearest integer, halves to the even neighbour (divisor > 0).
std::int64_t DivideRoundHalfEven(std::int64_t value, std::int64_t divisor);
// Currency in whole hundredths and thousandths, rounded half to even from the exact value.
std::int64_t MoneyHundredths(Currency value);
std::int64_t QuantityThousandths(Currency value);
// Money or quantity as n bytes of BCD; nothing when the value is negative or has more digits than
// the field holds (the registrar would otherwise receive a different amount).
std::optional<std::string> MoneyBcd(Currency value, std::size_t n);
std::optional<std::string> QuantityBcd(Currency value, std::size_t n);
// The magnitude of an amount (the most negative value gives the largest positive one).
Currency AbsCurrency(Currency value);
// A money field read back: the BCD integer in hundredths (0, like any unreadable BCD, when the
// field holds more than a currency can).
Currency MoneyFromBcd(std::string_view bytes);
// price - discount / quantity, rounded half to even to four decimals (quantity 0: price -
// discount). Nothing when the result does not fit.
std::optional<Currency> NetUnitPrice(Currency price, Currency discount, Currency quantity);

// One byte of packed BCD for a value 0..99 (higher values keep their last two digits).
char BcdOf(int value);

// A broken-down date and time; OLE dates convert through platform/clock.h.
struct DateParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second);
double EncodeOleDateTime(const DateParts &p);
DateParts DecodeOleDateTime(double oleDate);

// Text to the registrar: code page 1251 in, the registrar's character set out, byte for byte.
std::string TextToRegistrar(std::string_view ansi);
// Text of a settings-table field to code page 1251 through the registrar's 256-entry table.
std::string TableTextToAnsi(std::string_view bytes);
// Code page 866 (identification and fiscal-storage answers) to code page 1251.
std::string OemToAnsi(std::string_view oem);
// Host text to code page 1251 and back (fixed tables, whatever the machine's code page).
std::string WideToAnsi(WideStringView text);
WideString AnsiToWide(std::string_view ansi);

// Spaces and control characters removed at both ends.
std::string TrimControls(std::string_view text);

}  // namespace registrar
