// Reading run files and call arguments into planned calls, every value converted (and every
// fault found) before the driver sees the first call.
#include "call_plan.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include "host_json.h"
#include "platform/wide_string.h"

namespace cli {

using nlohmann::json;

namespace {

// Line and column (from 1) of a byte offset.
std::string Position(const std::string &text, std::size_t offset) {
    // Counts newlines up to the offset, clamped to the text's size. For "ab\ncd" and offset 4 the
    // loop passes 'a', 'b' and the newline and then 'c', giving "2:2", the position of 'd'.
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

// nlohmann's message without its "[json.exception.parse_error.101] parse error at line 1, column 2:" lead.
std::string SyntaxReason(const std::string &what) {
    // A message without "syntax error" is kept whole.
    std::size_t colon = what.find("syntax error");
    return colon == std::string::npos ? what : what.substr(colon);
}

}  // namespace

json ParseJsonText(const std::string &text, const std::string &source) {
    try {
        return json::parse(text);
    } catch (const json::parse_error &e) {
        // nlohmann counts e.byte from 1, so subtracting 1 gives a 0-based offset. A zero byte
        // stays 0, so the unsigned subtraction cannot wrap.
        std::size_t at = e.byte == 0 ? 0 : e.byte - 1;
        throw TInputError(source + ":" + Position(text, at) + ": " + SyntaxReason(e.what()));
    }
}

json ReadJsonFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    // A missing or unopenable file becomes an input error, the same as bad JSON.
    if (!file) throw TInputError(path + ": cannot be read");
    std::stringstream text;
    // The file is read whole and in binary mode, so reported offsets match the file's own bytes.
    text << file.rdbuf();
    return ParseJsonText(text.str(), path);
}

void CheckDeviceId(const std::string &id, const std::string &place) {
    // Empty, over-long, "." and ".." IDs fail before the loop. The loop then requires every
    // character to be in the allowed set: "KKT1" passes, "a/b" fails at '/'.
    bool plain = !id.empty() && id.size() <= 64 && id != "." && id != "..";
    for (char c : id)
        plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.');
    if (!plain)
        FailAt(place, "device ID \"" + id + "\" is not a plain name (letters, digits, '-', '_', '.', up to 64)");
}

TPlannedCall PlanCall(const std::string &method, const json &inputs, std::int32_t timeout, const std::string &place) {
    // Each input is converted with its own place, "….in[i]", so a bad element is named exactly.
    TPlannedCall call{method, {}, timeout, place};
    if (!inputs.is_array()) FailAt(place + ".in", "a list of the inputs, not " + ShortText(inputs));
    for (std::size_t i = 0; i < inputs.size(); ++i)
        call.inputs.push_back(JsonToVariant(inputs[i], place + ".in[" + std::to_string(i) + "]"));
    WideString wide = platform::Utf8ToWide(method);
    // Method names compare ASCII case-insensitively, so "init" is held to the same rule. Methods
    // other than Init, Close and Open take any number of inputs here.
    if (platform::SameTextAscii(wide, OLESTR("Init")) || platform::SameTextAscii(wide, OLESTR("Close"))) {
        if (!call.inputs.empty()) FailAt(place + ".in", method + " takes no inputs");
    } else if (platform::SameTextAscii(wide, OLESTR("Open"))) {
        if (call.inputs.size() != 1) FailAt(place + ".in", "Open takes the device ID as its one input");
        // Only a string input is checked as a device ID.
        if (call.inputs[0].vt() == VT_BSTR)
            CheckDeviceId(platform::WideToUtf8(platform::BstrText(call.inputs[0].get().bstrVal)), place + ".in[0]");
    }
    return call;
}

std::vector<TPlannedCall> PlanRun(const json &document, const std::string &source) {
    if (!document.is_object() || !document.contains("calls"))
        FailAt(source, "a run file is an object with a \"calls\" list");
    // Any key besides "calls" is rejected, so a misspelt key is reported rather than silently
    // ignored.
    for (const auto &[key, unused] : document.items())
        if (key != "calls") FailAt(source, "unknown key \"" + key + "\" (a run file holds \"calls\")");
    const json &calls = document["calls"];
    if (!calls.is_array()) FailAt(source + ": calls", "a list of calls, not " + ShortText(calls));
    std::vector<TPlannedCall> plan;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        std::string place = source + ": calls[" + std::to_string(i) + "]";
        const json &c = calls[i];
        if (!c.is_object()) FailAt(place, "a call is an object with \"method\", \"in\" and \"timeout\"");
        for (const auto &[key, unused] : c.items())
            if (key != "method" && key != "in" && key != "timeout")
                FailAt(place, "unknown key \"" + key + "\" (a call holds \"method\", \"in\", \"timeout\")");
        if (!c.contains("method") || !c["method"].is_string() || c["method"].get<std::string>().empty())
            FailAt(place + ".method", "the method's name as a string");
        // A call without "timeout" gets 0.
        std::int32_t timeout = 0;
        if (c.contains("timeout")) {
            const json &t = c["timeout"];
            // The value must be an integer within I4. The unsigned test catches values too large
            // for int64, which get<std::int64_t> would not read faithfully. For example,
            // 3000000000 fails and -5 passes.
            if (!t.is_number_integer() || t.get<std::int64_t>() < INT32_MIN || t.get<std::int64_t>() > INT32_MAX ||
                (t.is_number_unsigned() && t.get<std::uint64_t>() > INT32_MAX))
                FailAt(place + ".timeout", "a whole number (I4), not " + ShortText(t));
            timeout = static_cast<std::int32_t>(t.get<std::int64_t>());
        }
        // A missing "in" counts as an empty list, so Init and Close may omit it.
        plan.push_back(PlanCall(c["method"].get<std::string>(), c.value("in", json::array()), timeout, place));
    }
    return plan;
}

json ArgumentToJson(const std::string &argument, const std::string &place) {
    static const char *kWords[] = {"true", "false", "null"};
    // Text starting with '{', '[' or '"', or exactly true, false or null, is JSON and must parse.
    bool jsonLike = !argument.empty() && (argument[0] == '{' || argument[0] == '[' || argument[0] == '"');
    for (const char *w : kWords) jsonLike = jsonLike || argument == w;
    // Parsing without exceptions gives a discarded value on failure, so "-" or "12abc" fall
    // through to plain text.
    if (!jsonLike && !argument.empty() && (argument[0] == '-' || (argument[0] >= '0' && argument[0] <= '9'))) {
        // A number when the whole argument reads as one; "-" or "12abc" stay plain text.
        json number = json::parse(argument, nullptr, false);
        if (!number.is_discarded() && number.is_number()) return number;
    }
    if (!jsonLike) return argument;
    // JSON-like text that fails to parse throws with the argument's place, line and column.
    return ParseJsonText(argument, place);
}

}  // namespace cli
