// Decimal numbers inside nlohmann-json values: building them, writing a value with them on one
// line, and a parse that keeps every fractional number's literal.
#include "emulator/json.h"

#include <vector>

namespace emulator {
namespace {

// The library's own reader, except that a number with a fraction or an exponent is kept as a
// decimal with its literal instead of being turned into a double.
class DecimalKeepingReader : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    explicit DecimalKeepingReader(Json &out) : json_sax_dom_parser(out, true) {}
    bool number_float(double, const std::string &literal) {
        Json::binary_t decimal = Decimal(literal).get_binary();
        return binary(decimal);
    }
};

void Write(const Json &j, std::string &out) {
    switch (j.type()) {
    case Json::value_t::object: {
        out.push_back('{');
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out.push_back(',');
            first = false;
            out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace);
            out.push_back(':');
            Write(it.value(), out);
        }
        out.push_back('}');
        break;
    }
    case Json::value_t::array:
        out.push_back('[');
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (i) out.push_back(',');
            Write(j[i], out);
        }
        out.push_back(']');
        break;
    case Json::value_t::binary:
        if (IsDecimal(j)) {
            out.append(j.get_binary().begin(), j.get_binary().end());
            break;
        }
        [[fallthrough]];
    default: out += j.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

}  // namespace

Json Decimal(std::string_view literal) {
    return Json::binary(std::vector<std::uint8_t>(literal.begin(), literal.end()), kDecimalSubtype);
}

bool IsDecimal(const Json &j) {
    return j.is_binary() && j.get_binary().has_subtype() && j.get_binary().subtype() == kDecimalSubtype;
}

std::string DumpLine(const Json &j) {
    std::string out;
    Write(j, out);
    return out;
}

bool ParseJson(std::string_view text, Json &out, std::string *error) {
    Json value;
    DecimalKeepingReader reader(value);
    try {
        if (!Json::sax_parse(text, &reader)) {
            if (error) *error = "not valid JSON";
            return false;
        }
    } catch (const Json::exception &e) {
        if (error) *error = e.what();
        return false;
    }
    out = std::move(value);
    return true;
}

std::string NumberText(const Json &j) {
    if (IsDecimal(j)) return std::string(j.get_binary().begin(), j.get_binary().end());
    if (j.is_number_integer()) return j.dump();
    if (j.is_string()) return j.get<std::string>();
    return "";
}

std::string NumberText(const Json &j, const std::string &key) {
    if (!j.is_object()) return "";
    const auto it = j.find(key);
    return it == j.end() ? "" : NumberText(*it);
}

}  // namespace emulator
