// Host values in JSON, both ways. Reading: a string is a BSTR, an integer an I4, a number with a
// fraction an R8, true/false a Boolean, null empty; an object with one key fixes the type
// ({"bstr": "…"}, {"i4": 5}, {"r8": 2.0}, {"cy": "12.345"}, {"bool": true},
// {"date": "2026-12-13T10:30:00"}, {"empty": null}, {"null": null} and the small integer types
// {"ui1": 120}, {"i2": …}, …); a list is a one-dimensional array; {"dims": [columns, rows],
// "cells": [[row 0 by column], …]} is a two-dimensional one, the first dimension the column.
// Writing always uses the typed form, so every value written reads back as the same type and
// value. Bad input throws TInputError naming the place in the document ("calls[2].in[0].cells[1]").
#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "automation/variant.h"

namespace cli {

// Bad input from the user: a file, an argument or a value. The text is one line.
class TInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws TInputError("<place>: <what>").
[[noreturn]] void FailAt(const std::string &place, const std::string &what);

// The host value a JSON value stands for; place names it in error messages.
Variant JsonToVariant(const nlohmann::json &value, const std::string &place);
// The typed JSON form of a host value (references followed).
nlohmann::json VariantToJson(const VARIANT &value);
inline nlohmann::json VariantToJson(const Variant &value) { return VariantToJson(value.get()); }

// The two-dimensional form {"dims": [columns, rows], "cells": rows} of a list of rows.
nlohmann::json JsonTable(std::size_t columns, nlohmann::json rows);

// Currency as decimal text: "12.345", "-0.5", "100"; and back (at most four places).
std::string CurrencyText(std::int64_t scaled);
// Local date and time as "2026-12-13T10:30:00" (".042" appended when milliseconds are not 0).
std::string DateText(double oleDate);

// The one-line text of a JSON value for messages, cut to a readable length.
std::string ShortText(const nlohmann::json &value);

}  // namespace cli
