// Writing and parsing of the emulator's JSON values.
#include "emulator/json.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace emulator {

Json Json::Number(std::int64_t v) { return NumberText(std::to_string(v)); }

Json Json::NumberText(std::string literal) {
    Json j;
    j.type_ = Type::Number;
    j.text_ = std::move(literal);
    return j;
}

Json Json::String(std::string utf8) {
    Json j;
    j.type_ = Type::String;
    j.text_ = std::move(utf8);
    return j;
}

Json Json::Bool(bool v) {
    Json j;
    j.type_ = Type::Bool;
    j.flag_ = v;
    return j;
}

Json Json::Array() {
    Json j;
    j.type_ = Type::Array;
    return j;
}

Json Json::Object() {
    Json j;
    j.type_ = Type::Object;
    return j;
}

Json &Json::Set(const std::string &key, Json value) {
    type_ = Type::Object;
    for (auto &m : members_) {
        if (m.first == key) {
            m.second = std::move(value);
            return *this;
        }
    }
    members_.emplace_back(key, std::move(value));
    return *this;
}

Json &Json::Push(Json value) {
    type_ = Type::Array;
    items_.push_back(std::move(value));
    return *this;
}

const Json *Json::Find(const std::string &key) const {
    for (const auto &m : members_)
        if (m.first == key) return &m.second;
    return nullptr;
}

std::int64_t Json::AsInt(std::int64_t fallback) const {
    if (type_ != Type::Number) return fallback;
    char *end = nullptr;
    long long v = std::strtoll(text_.c_str(), &end, 10);
    return end && *end == '\0' ? v : fallback;
}

std::int64_t Json::Int(const std::string &key, std::int64_t fallback) const {
    const Json *v = Find(key);
    return v ? v->AsInt(fallback) : fallback;
}

std::string Json::Str(const std::string &key, const std::string &fallback) const {
    const Json *v = Find(key);
    return v && v->type_ == Type::String ? v->text_ : fallback;
}

bool Json::Boolean(const std::string &key, bool fallback) const {
    const Json *v = Find(key);
    return v && v->type_ == Type::Bool ? v->flag_ : fallback;
}

namespace {

void Quote(const std::string &s, std::string &out) {
    out.push_back('"');
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", u);
                out += buf;
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

void Write(const Json &j, std::string &out) {
    switch (j.type()) {
    case Json::Type::Null: out += "null"; break;
    case Json::Type::Bool: out += j.AsBool() ? "true" : "false"; break;
    case Json::Type::Number: out += j.AsString(); break;
    case Json::Type::String: Quote(j.AsString(), out); break;
    case Json::Type::Array:
        out.push_back('[');
        for (std::size_t i = 0; i < j.Items().size(); ++i) {
            if (i) out.push_back(',');
            Write(j.Items()[i], out);
        }
        out.push_back(']');
        break;
    case Json::Type::Object:
        out.push_back('{');
        for (std::size_t i = 0; i < j.Members().size(); ++i) {
            if (i) out.push_back(',');
            Quote(j.Members()[i].first, out);
            out.push_back(':');
            Write(j.Members()[i].second, out);
        }
        out.push_back('}');
        break;
    }
}

// Recursive-descent reader over the text; depth is bounded so a hostile file cannot exhaust the
// stack.
class Reader {
public:
    explicit Reader(std::string_view t) : t_(t) {}

    bool Document(Json &out) {
        if (!Value(out, 0)) return false;
        Space();
        return p_ == t_.size() || Fail("trailing characters");
    }
    std::string error;

private:
    bool Fail(const char *what) {
        error = std::string(what) + " at offset " + std::to_string(p_);
        return false;
    }
    void Space() {
        while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\n' || t_[p_] == '\r' || t_[p_] == '\t')) ++p_;
    }
    bool Literal(std::string_view word) {
        if (t_.substr(p_, word.size()) != word) return Fail("unknown literal");
        p_ += word.size();
        return true;
    }
    bool Value(Json &out, int depth) {
        if (depth > 64) return Fail("nesting too deep");
        Space();
        if (p_ >= t_.size()) return Fail("unexpected end");
        const char c = t_[p_];
        if (c == '{') return ObjectValue(out, depth);
        if (c == '[') return ArrayValue(out, depth);
        if (c == '"') {
            std::string s;
            if (!StringValue(s)) return false;
            out = Json::String(std::move(s));
            return true;
        }
        if (c == 't') return Literal("true") && (out = Json::Bool(true), true);
        if (c == 'f') return Literal("false") && (out = Json::Bool(false), true);
        if (c == 'n') return Literal("null") && (out = Json(), true);
        return NumberValue(out);
    }
    bool NumberValue(Json &out) {
        const std::size_t start = p_;
        if (p_ < t_.size() && t_[p_] == '-') ++p_;
        bool digits = false;
        while (p_ < t_.size() && (std::isdigit(static_cast<unsigned char>(t_[p_])) || t_[p_] == '.' ||
                                  t_[p_] == 'e' || t_[p_] == 'E' || t_[p_] == '+' || t_[p_] == '-')) {
            digits = true;
            ++p_;
        }
        if (!digits) return Fail("bad value");
        out = Json::NumberText(std::string(t_.substr(start, p_ - start)));
        return true;
    }
    static void AppendUtf8(unsigned cp, std::string &s) {
        if (cp < 0x80) {
            s.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    bool StringValue(std::string &s) {
        ++p_;  // opening quote
        while (p_ < t_.size() && t_[p_] != '"') {
            char c = t_[p_++];
            if (c != '\\') {
                s.push_back(c);
                continue;
            }
            if (p_ >= t_.size()) return Fail("bad escape");
            c = t_[p_++];
            switch (c) {
            case 'n': s.push_back('\n'); break;
            case 'r': s.push_back('\r'); break;
            case 't': s.push_back('\t'); break;
            case 'b': s.push_back('\b'); break;
            case 'f': s.push_back('\f'); break;
            case 'u': {
                if (p_ + 4 > t_.size()) return Fail("bad escape");
                unsigned cp = static_cast<unsigned>(std::strtoul(std::string(t_.substr(p_, 4)).c_str(), nullptr, 16));
                p_ += 4;
                AppendUtf8(cp, s);
                break;
            }
            default: s.push_back(c);
            }
        }
        if (p_ >= t_.size()) return Fail("unterminated string");
        ++p_;
        return true;
    }
    bool ArrayValue(Json &out, int depth) {
        ++p_;
        out = Json::Array();
        Space();
        if (p_ < t_.size() && t_[p_] == ']') return ++p_, true;
        for (;;) {
            Json item;
            if (!Value(item, depth + 1)) return false;
            out.Push(std::move(item));
            Space();
            if (p_ < t_.size() && t_[p_] == ',') {
                ++p_;
                continue;
            }
            if (p_ < t_.size() && t_[p_] == ']') return ++p_, true;
            return Fail("expected , or ]");
        }
    }
    bool ObjectValue(Json &out, int depth) {
        ++p_;
        out = Json::Object();
        Space();
        if (p_ < t_.size() && t_[p_] == '}') return ++p_, true;
        for (;;) {
            Space();
            if (p_ >= t_.size() || t_[p_] != '"') return Fail("expected a key");
            std::string key;
            if (!StringValue(key)) return false;
            Space();
            if (p_ >= t_.size() || t_[p_] != ':') return Fail("expected :");
            ++p_;
            Json value;
            if (!Value(value, depth + 1)) return false;
            out.Set(key, std::move(value));
            Space();
            if (p_ < t_.size() && t_[p_] == ',') {
                ++p_;
                continue;
            }
            if (p_ < t_.size() && t_[p_] == '}') return ++p_, true;
            return Fail("expected , or }");
        }
    }

    std::string_view t_;
    std::size_t p_ = 0;
};

}  // namespace

std::string Json::Dump() const {
    std::string out;
    Write(*this, out);
    return out;
}

bool Json::Parse(std::string_view text, Json &out, std::string *error) {
    Reader r(text);
    Json v;
    if (!r.Document(v)) {
        if (error) *error = r.error;
        return false;
    }
    out = std::move(v);
    return true;
}

}  // namespace emulator
