// The character sets the virtual registrar meets, converted to and from UTF-8 (its own text):
//  - the registrar's printing character set, in which the driver sends printed lines, item names
//    and table texts: code page 866 with a few places taken over ("$" at 0xFC, "№" at 0x24,
//    "»" at 0x09, "€" at 0xF2, "—" at 0xFA);
//  - the settings-table character set, in which table texts are read back: capitals at
//    0x00-0x1F, small letters at 0x80-0x9F, ASCII in between ("№" at 0x24), "$" "€" "—" at
//    0xA0-0xA2, "Ё" "ё" at 0xF0-0xF1, "»" at 0xFE;
//  - code page 866 proper (identification, requisites, the fiscal storage's number) and code page
//    1251 (QR code data).
// Table texts are stored as UTF-8, so a text written in the printing set reads back through the
// table set as the same text: the register converts on write.
#pragma once

#include <string>
#include <string_view>

#include "emulator/bytes.h"

namespace emulator {

std::string PrintingToUtf8(std::string_view bytes);
Bytes Utf8ToPrinting(std::string_view utf8);

// Characters the table set lacks become 0x7F, which reads as a space.
Bytes Utf8ToTableSet(std::string_view utf8);
std::string TableSetToUtf8(std::string_view bytes);

Bytes Utf8ToCp866(std::string_view utf8);
std::string Cp866ToUtf8(std::string_view bytes);
std::string Cp1251ToUtf8(std::string_view bytes);
Bytes Utf8ToCp1251(std::string_view utf8);

// Number of characters (code points) of a UTF-8 text, and its first n characters.
std::size_t Utf8Length(std::string_view utf8);
std::string Utf8Prefix(std::string_view utf8, std::size_t n);

}  // namespace emulator
