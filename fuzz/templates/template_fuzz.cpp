// Fuzzes the template renderer with templates and data built from the input: right and wrong
// shapes (not arrays, one dimension, missing columns), any numbers for widths, row counts, types
// and alignments, Format entries from a small vocabulary and free text. Every input must render
// or raise an exception the caller can report; nothing may crash, hang or read out of bounds.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "automation/variant.h"
#include "platform/locale.h"
#include "templates/uTemplateObj.h"

namespace {

// Builds nested arrays from the fuzzer's bytes, one level per table; each table's cells come from
// the callback given for that level.
class Builder {
public:
    explicit Builder(FuzzedDataProvider &in) : in_(in) {}

    Variant Template() { return Level(4, [this](int c) { return SectionCell(c); }); }
    Variant Data() { return Level(2, [this](int c) { return DataCell(c); }); }

private:
    template <class Cell>
    Variant Level(int columns, Cell cell) {
        // depth_ goes back down only after a table is filled; the returns before that leave it
        // raised, so they count toward the limit of 6 for the rest of the input.
        if (++depth_ > 6 || in_.remaining_bytes() == 0) return Scalar();
        // Of the 16 draws, 0 gives a scalar, 1 a flat array of up to 3 empty elements, and 2 to 15
        // a table.
        switch (in_.ConsumeIntegralInRange<int>(0, 15)) {
            case 0: return Scalar();
            case 1: {
                VariantArray flat(in_.ConsumeIntegralInRange<ULONG>(0, 3));
                return flat.ToVariant();
            }
            default: break;
        }
        // With 4 columns the width is 3, 4 or 5 when the bool asks for it, giving missing or extra
        // columns; rows 0 gives an empty table.
        const int width = in_.ConsumeBool() ? columns + in_.ConsumeIntegralInRange<int>(-1, 1) : columns;
        const int rows = in_.ConsumeIntegralInRange<int>(0, 4);
        if (width <= 0) return Scalar();
        // Table and Put take the column first, then the row.
        VariantArray a = VariantArray::Table(static_cast<ULONG>(width), static_cast<ULONG>(rows));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < width; ++c) a.Put(c, r, cell(c));
        --depth_;
        return a.ToVariant();
    }

    // Section rows: a name in column 0, a nested table of 5-column string rows in column 3,
    // booleans elsewhere.
    Variant SectionCell(int c) {
        if (c == 0) return Name();
        if (c == 3) return Level(5, [this](int k) { return StringCell(k); });
        return Variant::Bool(in_.ConsumeBool());
    }
    // String rows: numbers in columns 1 and 2, a table of 13-column composite fields in column 3.
    Variant StringCell(int c) {
        if (c == 1 || c == 2) return Number();
        if (c == 3) return Level(13, [this](int k) { return CompositeFieldCell(k); });
        return Variant::Bool(in_.ConsumeBool());
    }
    // Composite fields: a 9-column field table in column 11, numbers in 2 to 5, an integer from -1
    // to 3 in 12.
    Variant CompositeFieldCell(int c) {
        if (c == 11) return Level(9, [this](int k) { return FieldCell(k); });
        if (c >= 2 && c <= 5) return Number();
        if (c == 12) return Variant::Int(in_.ConsumeIntegralInRange<int>(-1, 3));
        return Variant::Bool(in_.ConsumeBool());
    }
    // Field rows: a type from -1 to 7 in column 3, a Format string in 4, a value in 8, free text
    // elsewhere.
    Variant FieldCell(int c) {
        switch (c) {
            case 0: return Name();
            case 3: return Variant::Int(in_.ConsumeIntegralInRange<int>(-1, 7));
            case 4: return Format();
            case 5: return Variant::Bool(in_.ConsumeBool());
            case 8: return Value();
            default: return Text();
        }
    }
    // Data rows: a name, then a table of name and value pairs.
    Variant DataCell(int c) {
        if (c == 0) return Name();
        return Level(2, [this](int k) { return k == 0 ? Name() : Value(); });
    }

    // Mostly small numbers, sometimes extreme ones.
    Variant Number() {
        // One draw in 16 takes any 32-bit integer.
        if (in_.ConsumeIntegralInRange<int>(0, 15) == 0) return Variant::Int(in_.ConsumeIntegral<std::int32_t>());
        return Variant::Int(in_.ConsumeIntegralInRange<int>(-2, 60));
    }
    Variant Name() {
        // The names differ only in case, and one is empty, to reach lookups that may not match.
        static const char *const kNames[] = {"a", "B", "Шапка", "шапка", ""};
        return Variant::Str(platform::Utf8ToWide(kNames[in_.ConsumeIntegralInRange<int>(0, 4)]));
    }
    Variant Format() {
        static const char *const kEntries[] = {"ND=8", "NFD=2", "NLZ=1", "NDS=,", "EXPR=V*2", "EXPR=V/0", "EXPR=V+",
                                               "ДФ=дд.ММ.гггг", "DF=dddd mmmm yyyy hh:nn:ss.zzz", "ЧЦ=99999",
                                               "DF='q", "ND=-3"};
        std::string f;
        // Joins 0 to 3 entries with ';', each either from the list or up to 12 free bytes.
        for (int n = in_.ConsumeIntegralInRange<int>(0, 3); n > 0; --n) {
            if (!f.empty()) f += ';';
            f += in_.ConsumeBool() ? kEntries[in_.ConsumeIntegralInRange<int>(0, 11)] : in_.ConsumeRandomLengthString(12);
        }
        return Variant::Str(platform::Utf8ToWide(f));
    }
    Variant Text() { return Variant::Str(platform::Utf8ToWide(in_.ConsumeRandomLengthString(40))); }
    Variant Value() {
        switch (in_.ConsumeIntegralInRange<int>(0, 6)) {
            case 0: return Variant::Double(in_.ConsumeFloatingPoint<double>());
            case 1: return Variant::Date(in_.ConsumeFloatingPoint<double>());
            case 2: return Variant::Int(in_.ConsumeIntegral<std::int32_t>());
            case 3: return Variant::Null();
            case 4: return Variant();
            default: return Text();
        }
    }
    Variant Scalar() { return Text(); }

    FuzzedDataProvider &in_;
    int depth_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    platform::LocaleFormat f;
    f.decimalSeparator = in.ConsumeBool() ? OLESTR(',') : OLESTR('.');
    platform::SetLocaleForTests(f);
    // Widths from -5 to 200, so zero and negative widths reach the renderer.
    const int width = in.ConsumeIntegralInRange<int>(-5, 200);
    Builder b(in);
    const Variant t = b.Template();
    const Variant d = b.Data();
    templates::TFormatCodes codes;
    codes.ESCBoldOn = "\x1b" "E";
    try {
        const WideString text = templates::RenderTemplate(t.get(), d.get(), width, codes);
        (void)text;
    } catch (const std::exception &) {
        // a template or data of the wrong shape: reported by the caller
    }
    return 0;
}
