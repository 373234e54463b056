// Values of template fields: conversion of a value by the field's Type (text, number, date and
// time, hexadecimal bytes) and formatting of a parameter value by the field's Format entries
// (EXPR, ND/ЧЦ, NFD/ЧДЦ, NDS/ЧРД, NLZ/ЧВН for numbers; DF/ДФ for dates).
#pragma once

#include <optional>
#include <vector>

#include "platform/oleauto.h"
#include "platform/wide_string.h"

namespace templates {

// Value types of a field.
enum : int { ftText = 0, ftNumber = 1, ftDateTime = 2, ftText2 = 3, ftHexBytes = 6 };

struct TTypedValue {
    enum TKind { tvEmpty, tvText, tvNumber, tvDate } Kind = tvEmpty;
    WideString Text;    // tvText
    double Number = 0;  // tvNumber, tvDate (an OLE date)
};

// A value converted by Type: 0 and 3 its text; 1 a number (a text read with either "." or "," as
// the decimal mark, 0 when it is no number); 2 a text unchanged, anything else a date; 6 the
// text read as hexadecimal byte pairs; any other type the empty value.
TTypedValue ConvertByType(const VARIANT &value, int type);
TTypedValue ConvertTextByType(WideStringView text, int type);

// The text of a value in the system's format (numbers with 15 significant digits, dates in the
// short date form with the time when it is not midnight).
WideString TypedValueText(const TTypedValue &value);

// The text of any automation value; dates outside the years 1 to 9999 raise ETemplateError.
WideString ValueText(const VARIANT &value);

// The entries name=value of a Format text, separated by ";". Names ignore case.
class TFormatEntries {
public:
    explicit TFormatEntries(WideStringView format);
    // The value of the first entry with the name, or nothing when there is none.
    std::optional<WideString> Find(WideStringView name) const;

private:
    std::vector<std::pair<WideString, WideString>> FEntries;
};

// A parameter value (already converted by Type) formatted by Type and Format. An exception while
// formatting leaves the text as far as it had come.
WideString FormatParameterValue(const TTypedValue &value, int type, WideStringView format);

}  // namespace templates
