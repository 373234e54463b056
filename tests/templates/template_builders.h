// Builders of the host's template and data arrays for tests: each level a two-dimensional
// variant array, the column first and the element second, filled from small structs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "automation/variant.h"

namespace tb {

struct Field {
    std::string Name;
    int Type = 0;
    std::string Format;
    bool IsParameter = false;
    std::string Prefix;
    std::string Postfix;
    Variant Value;
};

// A fixed text and a parameter.
Field Text(const std::string &text);
Field Param(const std::string &name, int type = 0, const std::string &format = {});

struct CompositeField {
    std::vector<Field> Fields;
    int Length = 10;
    bool Resizable = false;
    int HorizontalAlign = 0;
    int VerticalAlign = 0;
    int TextPlacement = 0;
    bool Bold = false;
    bool Underline = false;
    int DisplayType = 0;
    bool WithDisplayTypeColumn = true;
};

struct CompositeString {
    std::vector<CompositeField> Fields;
    int MinRows = 1;
    int MaxRows = 10;
    bool PrintEmptyData = false;
};

struct Section {
    std::string Name;
    std::vector<CompositeString> Strings;
};

Variant Template(const std::vector<Section> &sections);

using Params = std::vector<std::pair<std::string, Variant>>;
Variant Data(const std::vector<std::pair<std::string, Params>> &sections);

// A two-dimensional array from cells given element by element: cells[element][column].
Variant Array2D(const std::vector<std::vector<Variant>> &cells, int columns);

Variant S(const std::string &utf8);

// The rendered text split at CR LF (the last, empty, piece dropped) as UTF-8 rows.
std::vector<std::string> Rows(const WideString &text);

}  // namespace tb
