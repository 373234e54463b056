// Template and data array builders for tests.
#include "template_builders.h"

#include "platform/wide_string.h"

namespace tb {

// Every text cell of the built arrays goes through here, from UTF-8 to a wide-string variant.
Variant S(const std::string &utf8) { return Variant::Str(platform::Utf8ToWide(utf8)); }

// A fixed field has no name and is not a parameter; its text is the value.
Field Text(const std::string &text) {
    Field f;
    f.Value = S(text);
    return f;
}

// The parameter's Value stays a default Variant, since its value comes from the data array.
Field Param(const std::string &name, int type, const std::string &format) {
    Field f;
    f.Name = name;
    f.Type = type;
    f.Format = format;
    f.IsParameter = true;
    return f;
}

// Creates a table of columns × element count and stores cells[e][c] at column c, element e. A row
// with fewer cells than columns leaves the rest unset.
Variant Array2D(const std::vector<std::vector<Variant>> &cells, int columns) {
    VariantArray a = VariantArray::Table(static_cast<ULONG>(columns), static_cast<ULONG>(cells.size()));
    for (size_t e = 0; e < cells.size(); ++e)
        for (size_t c = 0; c < cells[e].size(); ++c) a.Put(static_cast<LONG>(c), static_cast<LONG>(e), cells[e][c]);
    return a.ToVariant();
}

namespace {

// Each field becomes nine columns: name, two false flags, type, format, parameter flag, prefix,
// postfix and value.
Variant Fields(const std::vector<Field> &fields) {
    std::vector<std::vector<Variant>> cells;
    for (const Field &f : fields)
        cells.push_back({S(f.Name), Variant::Bool(false), Variant::Bool(false), Variant::Int(f.Type), S(f.Format),
                         Variant::Bool(f.IsParameter), S(f.Prefix), S(f.Postfix), f.Value});
    return Array2D(cells, 9);
}

// A composite field has 13 columns, the last one being its display type. If any field asks for
// that column, every row keeps it. Only when none asks is it removed from each row and the table
// built with 12 columns.
Variant CompositeFields(const std::vector<CompositeField> &fields) {
    std::vector<std::vector<Variant>> cells;
    bool displayColumn = false;
    for (const CompositeField &c : fields) {
        displayColumn = displayColumn || c.WithDisplayTypeColumn;
        cells.push_back({Variant::Bool(false), Variant::Bool(c.Resizable), Variant::Int(c.Length),
                         Variant::Int(c.HorizontalAlign), Variant::Int(c.VerticalAlign), Variant::Int(c.TextPlacement),
                         Variant::Bool(false), Variant::Bool(c.Bold), Variant::Bool(false), Variant::Bool(c.Underline),
                         Variant::Bool(false), Fields(c.Fields), Variant::Int(c.DisplayType)});
    }
    if (!displayColumn)
        for (auto &row : cells) row.pop_back();
    return Array2D(cells, displayColumn ? 13 : 12);
}

// Five columns per string, with the nested composite field array in column 3.
Variant CompositeStrings(const std::vector<CompositeString> &strings) {
    std::vector<std::vector<Variant>> cells;
    for (const CompositeString &s : strings)
        cells.push_back({Variant::Bool(false), Variant::Int(s.MinRows), Variant::Int(s.MaxRows),
                         CompositeFields(s.Fields), Variant::Bool(s.PrintEmptyData)});
    return Array2D(cells, 5);
}

}  // namespace

// Four columns per section: name, two false flags and the nested string array.
Variant Template(const std::vector<Section> &sections) {
    std::vector<std::vector<Variant>> cells;
    for (const Section &s : sections)
        cells.push_back({S(s.Name), Variant::Bool(false), Variant::Bool(false), CompositeStrings(s.Strings)});
    return Array2D(cells, 4);
}

// Each section becomes a name and a nested two-column array of parameter name and value. Repeated
// names are kept in their given order.
Variant Data(const std::vector<std::pair<std::string, Params>> &sections) {
    std::vector<std::vector<Variant>> cells;
    for (const auto &[name, params] : sections) {
        std::vector<std::vector<Variant>> rows;
        for (const auto &[param, value] : params) rows.push_back({S(param), value});
        cells.push_back({S(name), Array2D(rows, 2)});
    }
    return Array2D(cells, 2);
}

// Each search starts after the previous CR LF, and start jumps 2 characters past it. For
// "a\r\nb\r\n" this gives "a" and "b", then start equals the size and the loop ends. Text without
// a final CR LF keeps its last piece, and empty text gives no rows.
std::vector<std::string> Rows(const WideString &text) {
    std::vector<std::string> rows;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(OLESTR("\r\n"), start);
        if (end == WideString::npos) end = text.size();
        rows.push_back(platform::WideToUtf8(WideStringView(text).substr(start, end - start)));
        start = end + 2;
    }
    return rows;
}

}  // namespace tb
