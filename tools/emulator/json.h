// The emulator's JSON (journal lines, the state file) through nlohmann-json, with one addition:
// decimal numbers that keep their literal text. Amounts are written as 200.00 and quantities as
// 1.500, exactly, with no binary floating point on the way: in the library's value such a number
// is held as a binary value of the subtype kDecimalSubtype carrying the literal's characters, and
// DumpLine writes it back as that literal. Everything else (objects with their keys in the order
// set, arrays, strings and their escapes, integers, Booleans) is the library's own.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace emulator {

// Keys keep the order in which they were first set.
using Json = nlohmann::ordered_json;

constexpr std::uint8_t kDecimalSubtype = 0xDE;

// A number written exactly as given, e.g. "200.00".
Json Decimal(std::string_view literal);
bool IsDecimal(const Json &j);

// The value on one line. Text that is not UTF-8 is written with U+FFFD in its place.
std::string DumpLine(const Json &j);
// Parses one JSON text; numbers with a fraction or an exponent become decimals with their
// literal. False (with *error) when the text is not valid JSON.
bool ParseJson(std::string_view text, Json &out, std::string *error = nullptr);

// A number's literal (a decimal's as written, an integer's in decimal), a string's text; ""
// for anything else.
std::string NumberText(const Json &j);
// The member key of an object as NumberText; "" when it is missing.
std::string NumberText(const Json &j, const std::string &key);

}  // namespace emulator
