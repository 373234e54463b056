// A small JSON value for the emulator's journal lines and state file: build objects and arrays,
// write them on one line, and parse them back. Numbers are kept as their literal text so that
// amounts such as 200.00 round-trip exactly; no floating point is involved.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace emulator {

class Json {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    Json() = default;
    static Json Number(std::int64_t v);
    static Json NumberText(std::string literal);  // e.g. "200.00"
    static Json String(std::string utf8);
    static Json Bool(bool v);
    static Json Array();
    static Json Object();

    Type type() const { return type_; }
    bool IsNull() const { return type_ == Type::Null; }

    // Building. Set keeps the order in which keys were first set.
    Json &Set(const std::string &key, Json value);
    Json &Push(Json value);

    // Reading; a missing key or a value of another type gives the fallback.
    const Json *Find(const std::string &key) const;
    std::int64_t Int(const std::string &key, std::int64_t fallback = 0) const;
    std::string Str(const std::string &key, const std::string &fallback = "") const;
    bool Boolean(const std::string &key, bool fallback = false) const;
    std::int64_t AsInt(std::int64_t fallback = 0) const;
    const std::string &AsString() const { return text_; }  // a string's text, a number's literal
    bool AsBool() const { return flag_; }
    const std::vector<Json> &Items() const { return items_; }
    const std::vector<std::pair<std::string, Json>> &Members() const { return members_; }

    std::string Dump() const;
    // Parses one JSON text; false (with *error) when it is not valid JSON.
    static bool Parse(std::string_view text, Json &out, std::string *error = nullptr);

private:
    Type type_ = Type::Null;
    bool flag_ = false;
    std::string text_;
    std::vector<Json> items_;
    std::vector<std::pair<std::string, Json>> members_;
};

}  // namespace emulator
