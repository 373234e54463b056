// The strict parameter decoder.
#include "emulator/layouts.h"

namespace emulator {

void Params::Add(const char *name, std::uint64_t number, Bytes bytes) {
    values_.push_back(Value{name, number, std::move(bytes)});
}

// This is a linear search that returns the first field with that name. An unknown name gives 0,
// which looks the same as a field whose value is 0.
std::uint64_t Params::Num(std::string_view name) const {
    for (const Value &v : values_)
        if (name == v.name) return v.number;
    return 0;
}

const Bytes &Params::Raw(std::string_view name) const {
    // A shared empty value lets an unknown name still return a reference.
    static const Bytes kEmpty;
    for (const Value &v : values_)
        if (name == v.name) return v.bytes;
    return kEmpty;
}

// A Tail adds its fewest bytes here and its most bytes in LayoutMax. For example, Byte, Bcd(4),
// Tail(0,40) accepts 5..45 bytes.
std::size_t LayoutMin(const Layout &layout) {
    std::size_t n = 0;
    for (const LayoutField &f : layout) n += f.kind == FieldKind::Tail ? f.value : f.width;
    return n;
}

std::size_t LayoutMax(const Layout &layout) {
    std::size_t n = 0;
    for (const LayoutField &f : layout) n += f.width;
    return n;
}

LayoutError DecodeParams(const Layout &layout, std::string_view data, Params &out, std::string *reason) {
    const std::size_t least = LayoutMin(layout), most = LayoutMax(layout);
    // Once the length fits, every fixed-width field below finds its full width, so bytes[0] and
    // the BCD read stay within data.
    if (data.size() < least || data.size() > most) {
        if (reason) {
            *reason = "parameters of " + std::to_string(data.size()) + " bytes, the layout takes " +
                      (least == most ? std::to_string(least) : std::to_string(least) + ".." + std::to_string(most));
        }
        return LayoutError::Length;
    }
    std::size_t pos = 0;
    for (const LayoutField &f : layout) {
        // The Tail takes whatever is left. The length check keeps that between its fewest and most
        // only because it is the last field.
        const std::size_t width = f.kind == FieldKind::Tail ? data.size() - pos : f.width;
        const std::string_view bytes = data.substr(pos, width);
        pos += width;
        std::uint64_t number = 0;
        switch (f.kind) {
        case FieldKind::Byte: number = U8(bytes[0]); break;
        case FieldKind::Const:
            number = U8(bytes[0]);
            if (number != f.value) {
                if (reason) *reason = std::string("field ") + f.name + " is " + HexText(bytes) + ", expected " +
                                      HexText(std::string(1, C8(f.value)));
                return LayoutError::Format;
            }
            break;
        case FieldKind::Bcd:
            if (!IsBcd(bytes)) {
                if (reason) *reason = std::string("field ") + f.name + " is not BCD: " + HexDump(bytes);
                return LayoutError::Format;
            }
            number = BcdToInt(bytes);
            break;
        // Raw and Tail fields keep number 0 and are read through Params::Raw.
        case FieldKind::Raw:
        case FieldKind::Tail: break;
        }
        out.Add(f.name, number, Bytes(bytes));
    }
    return LayoutError::None;
}

}  // namespace emulator
