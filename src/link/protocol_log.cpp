// Protocol-log text of link frames, with the password bytes masked.
#include "link/protocol_log.h"

#include <cstdint>

namespace linkv3 {
namespace {

constexpr std::uint8_t kAddTask = 0xC1;
constexpr std::size_t kCommandAt = 5;  // C1 01 01 P P, then the command
constexpr std::uint8_t kEnterMode = 0x56;
constexpr std::uint8_t kReadField = 0x46;
constexpr std::uint8_t kWriteField = 0x50;
constexpr std::uint8_t kOperatorTable = 3;
constexpr std::uint8_t kPasswordField = 1;

std::uint8_t At(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

bool IsAddTask(std::string_view body) { return body.size() > kCommandAt && At(body, 0) == kAddTask; }

// Command cmd addressing table 3, field 1: cmd, table, row (two bytes), field.
bool AddressesOperatorPassword(std::string_view body, std::uint8_t cmd) {
    const std::size_t c = kCommandAt;
    return IsAddTask(body) && At(body, c) == cmd && body.size() > c + 4 && At(body, c + 1) == kOperatorTable &&
           At(body, c + 4) == kPasswordField;
}

}  // namespace

void SecretRanges::Add(std::size_t from, std::size_t count, bool toEnd) {
    if (size < 3) ranges[size++] = Range{from, count, toEnd};
}

bool SecretRanges::Covers(std::size_t offset) const {
    for (int i = 0; i < size; ++i) {
        const Range &r = ranges[i];
        if (offset >= r.from && (r.toEnd || offset < r.from + r.count)) return true;
    }
    return false;
}

SecretRanges SecretsOfRequest(std::string_view body) {
    SecretRanges s;
    if (body.empty() || At(body, 0) != kAddTask) return s;
    s.Add(3, 2);
    if (IsAddTask(body) && At(body, kCommandAt) == kEnterMode) s.Add(kCommandAt + 2, 4);
    if (AddressesOperatorPassword(body, kWriteField)) s.Add(kCommandAt + 5, 0, true);
    return s;
}

SecretRanges SecretsOfAnswer(std::string_view requestBody) {
    SecretRanges s;
    if (AddressesOperatorPassword(requestBody, kReadField)) s.Add(4, 0, true);
    return s;
}

WideString FrameText(bool sent, std::string_view body, const SecretRanges &secrets) {
    static const char kDigits[] = "0123456789ABCDEF";
    WideString text = sent ? OLESTR("-> ") : OLESTR("<- ");
    text.reserve(3 + body.size() * 3);
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (secrets.Covers(i)) {
            text += OLESTR("** ");
            continue;
        }
        const auto b = At(body, i);
        text.push_back(static_cast<OLECHAR>(kDigits[b >> 4]));
        text.push_back(static_cast<OLECHAR>(kDigits[b & 0x0F]));
        text.push_back(OLECHAR(' '));
    }
    return text;
}

void LogFrame(WideStringView caption, bool sent, std::string_view body, const SecretRanges &secrets, bool ok) {
    // Skip building the text when the level lets no line of this kind through (level 0, or
    // level 1 and an information line); TLog::Append decides the same for what is passed on.
    const std::uint8_t level = TLog::Level();
    if (level < 1 || level > 3 || (level == 1 && ok)) return;
    TLog::Append(caption, FrameText(sent, body, secrets), ok ? TLog::mtInfo : TLog::mtError);
}

}  // namespace linkv3
