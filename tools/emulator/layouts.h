// Parameter layouts of the registrar's commands as data, and the strict decoder that reads a
// command's parameter bytes by its layout. A layout is a list of fields:
//   Byte      one plain byte
//   Bcd(n)    n bytes of packed BCD, every nibble 0..9
//   Const(v)  one byte that must equal v
//   Raw(n)    n bytes taken as they are
//   Tail(a,b) all remaining bytes, between a and b of them (only as the last field)
// A parameter string whose length does not fit the layout is refused as a wrong length, a BCD
// nibble above 9 or a wrong constant as a wrong format; the decoder says which field and why.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/bytes.h"

namespace emulator {

enum class FieldKind { Byte, Bcd, Const, Raw, Tail };

struct LayoutField {
    const char *name;
    FieldKind kind;
    std::uint8_t width;  // Bcd/Raw: bytes; Tail: the most bytes
    std::uint8_t value;  // Const: the expected byte; Tail: the fewest bytes
};

constexpr LayoutField Byte(const char *name) { return {name, FieldKind::Byte, 1, 0}; }
constexpr LayoutField Bcd(const char *name, std::uint8_t width) { return {name, FieldKind::Bcd, width, 0}; }
constexpr LayoutField Const(const char *name, std::uint8_t value) { return {name, FieldKind::Const, 1, value}; }
constexpr LayoutField Raw(const char *name, std::uint8_t width) { return {name, FieldKind::Raw, width, 0}; }
constexpr LayoutField Tail(const char *name, std::uint8_t least, std::uint8_t most) {
    return {name, FieldKind::Tail, most, least};
}

using Layout = std::vector<LayoutField>;

// The decoded fields of one command.
class Params {
public:
    void Add(const char *name, std::uint64_t number, Bytes bytes);
    // The number of a Byte or Bcd field (0 for an unknown name).
    std::uint64_t Num(std::string_view name) const;
    // The bytes of any field.
    const Bytes &Raw(std::string_view name) const;

private:
    struct Value {
        const char *name;
        std::uint64_t number;
        Bytes bytes;
    };
    std::vector<Value> values_;
};

enum class LayoutError { None, Length, Format };

// Reads data by the layout into out. On failure says why in *reason.
LayoutError DecodeParams(const Layout &layout, std::string_view data, Params &out, std::string *reason);

// The smallest and largest parameter length a layout accepts.
std::size_t LayoutMin(const Layout &layout);
std::size_t LayoutMax(const Layout &layout);

}  // namespace emulator
