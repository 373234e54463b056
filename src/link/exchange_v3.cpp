// The protocol v3 command exchange.
#include "link/exchange_v3.h"

#include "link/frame_codec.h"
#include "link/link_codes.h"
#include "link/protocol_log.h"

namespace linkv3 {
namespace {

constexpr std::uint8_t kClearBuffer = 0xC4;
constexpr std::uint8_t kAddTask = 0xC1;
constexpr std::uint8_t kTaskFlags = 0x01;
constexpr std::uint8_t kTaskId = 0x01;
constexpr std::uint8_t kTaskResult = 0xA6;

struct ReplyType {
    std::uint8_t type;
    std::int32_t code;
};

constexpr ReplyType kReplyTypes[] = {
    {0xA4, linkcode::kTaskFailed},    {0xA5, linkcode::kBufferInError}, {0xB1, linkcode::kBufferOverflow},
    {0xB2, linkcode::kDuplicateTaskId}, {0xB3, linkcode::kLowPower},   {0xB4, linkcode::kBadParameter},
};

// Interim replies to a clear-buffer request: the registrar is still working on it.
bool IsInterim(std::uint8_t type) { return type == 0xA1 || type == 0xA2 || type == 0xA8; }

std::uint8_t First(const std::string &body) { return body.empty() ? 0 : static_cast<std::uint8_t>(body[0]); }

// The frames of one exchange, each written to the protocol log.
class Exchange {
public:
    Exchange(linkio::FrameLine &line, WideStringView caption) : line_(line), caption_(caption) {}

    std::int32_t Send(const std::string &body) {
        const std::int32_t code = linkio::SendFrame(line_, body);
        linklog::LogFrame(caption_, true, body, linklog::SecretsOfRequest(body), code == 0);
        return code;
    }

    std::int32_t Read(std::uint32_t waitMs, std::uint8_t &id, std::string &body) {
        const std::int32_t code = linkio::ReadFrame(line_, waitMs, id, body);
        linklog::LogFrame(caption_, false, code == 0 ? std::string_view(body) : std::string_view(), answerSecrets_,
                          code == 0);
        return code;
    }

    void SetAnswerSecrets(const linklog::SecretRanges &s) { answerSecrets_ = s; }

private:
    linkio::FrameLine &line_;
    WideStringView caption_;
    linklog::SecretRanges answerSecrets_;
};

std::int32_t ClearBuffer(Exchange &x) {
    if (x.Send(std::string(1, static_cast<char>(kClearBuffer))) != 0) return linkcode::kPortUnavailable;
    std::uint8_t id = 0;
    std::string body;
    do {
        if (x.Read(kDefaultWaitMs, id, body) != 0) return linkcode::kPortUnavailable;
    } while (IsInterim(First(body)));
    return linkcode::kOk;
}

// The answer frame's body accepted as the task's result, or the code that refuses it.
std::int32_t AcceptAnswer(const std::string &answer, bool waitResponse) {
    if (answer.size() < 2) return linkcode::kProtocolError;
    if (First(answer) == kTaskResult) return linkcode::kOk;
    if (waitResponse && answer.size() > 3 && answer[3] != 0) return linkcode::kOk;
    return linkcode::kProtocolError;
}

}  // namespace

std::int32_t ReplyTypeCode(std::uint8_t replyType) {
    for (const auto &r : kReplyTypes)
        if (r.type == replyType) return r.code;
    return linkcode::kOk;
}

std::string AddTaskBody(const std::string &connectPwd, const std::string &cmd, const std::string &data) {
    std::string body;
    body.reserve(5 + cmd.size() + data.size());
    body.push_back(static_cast<char>(kAddTask));
    body.push_back(static_cast<char>(kTaskFlags));
    body.push_back(static_cast<char>(kTaskId));
    std::string pwd = connectPwd.substr(0, 2);
    pwd.resize(2, '\0');
    body += pwd;
    body += cmd;
    body += data;
    return body;
}

std::int32_t RunCommand(linkio::FrameLine &line, WideStringView caption, std::string &response, const Command &command) {
    response.clear();
    const std::uint32_t firstWait = command.timeout == 0 ? kDefaultWaitMs : command.timeout;
    Exchange x(line, caption);
    if (ClearBuffer(x) != 0) return linkcode::kPortUnavailable;

    const std::string task = AddTaskBody(command.connectPwd, command.cmd, command.data);
    if (const std::int32_t code = x.Send(task); code != 0) return code;
    x.SetAnswerSecrets(linklog::SecretsOfAnswer(task));

    std::uint8_t id = 0;
    std::string body;
    if (const std::int32_t code = x.Read(firstWait, id, body); code != 0) return code;
    if (!body.empty())
        if (const std::int32_t code = ReplyTypeCode(First(body)); code != 0) return code;

    // The first reply is never the answer, whatever its id; frames of other ids are skipped.
    do {
        if (const std::int32_t code = x.Read(kDefaultWaitMs, id, body); code != 0) return code;
    } while (id != frame::kAsyncId);

    if (const std::int32_t code = AcceptAnswer(body, command.waitResponse); code != 0) return code;
    response = body.substr(2);
    return linkcode::kOk;
}

}  // namespace linkv3
