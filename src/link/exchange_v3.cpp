// The protocol v3 command exchange.
#include "link/exchange_v3.h"

#include "link/frame_codec.h"
#include "link/link_codes.h"
#include "link/protocol_log.h"

namespace linkv3 {
namespace {

// The clear-buffer request body is this single byte. ClearBuffer sends it and then reads replies
// until one of them is not an interim type.
constexpr std::uint8_t kClearBuffer = 0xC4;
constexpr std::uint8_t kAddTask = 0xC1;
constexpr std::uint8_t kTaskFlags = 0x01;
constexpr std::uint8_t kTaskId = 0x01;
constexpr std::uint8_t kTaskResult = 0xA6;

struct ReplyType {
    std::uint8_t type;
    std::int32_t code;
};

// Each reply type listed here ends the exchange with its link code. ReplyTypeCode returns 0 for
// any type not listed, and the exchange goes on.
constexpr ReplyType kReplyTypes[] = {
    {0xA4, kTaskFailed},    {0xA5, kBufferInError}, {0xB1, kBufferOverflow},
    {0xB2, kDuplicateTaskId}, {0xB3, kLowPower},   {0xB4, kBadParameter},
};

// Interim replies to a clear-buffer request: the registrar is still working on it.
bool IsInterim(std::uint8_t type) { return type == 0xA1 || type == 0xA2 || type == 0xA8; }

// An empty body yields 0. An empty reply therefore matches no interim type, and ReplyTypeCode
// gives it 0.
std::uint8_t First(const std::string &body) { return body.empty() ? 0 : static_cast<std::uint8_t>(body[0]); }

// The frames of one exchange, each written to the protocol log.
class Exchange {
public:
    Exchange(FrameLine &line, WideStringView caption) : line_(line), caption_(caption) {}

    // The body is logged with the request's secret ranges whether or not the write worked. A
    // nonzero code turns the log line into an error line.
    std::int32_t Send(const std::string &body) {
        const std::int32_t code = SendFrame(line_, body);
        LogFrame(caption_, true, body, SecretsOfRequest(body), code == 0);
        return code;
    }

    // ReadFrame empties body before reading, so a failed read logs an empty error line. A good
    // read is masked with the ranges last given to SetAnswerSecrets, which are empty until then.
    std::int32_t Read(std::uint32_t waitMs, std::uint8_t &id, std::string &body) {
        const std::int32_t code = ReadFrame(line_, waitMs, id, body);
        LogFrame(caption_, false, code == 0 ? std::string_view(body) : std::string_view(), answerSecrets_,
                          code == 0);
        return code;
    }

    void SetAnswerSecrets(const SecretRanges &s) { answerSecrets_ = s; }

private:
    FrameLine &line_;
    WideStringView caption_;
    SecretRanges answerSecrets_;
};

// Any send or read failure is reported as kResultPortUnavailable, whatever code the frame layer
// returned. Any reply that is not interim ends the loop with kResultOk, even one whose type
// ReplyTypeCode would map to an error.
std::int32_t ClearBuffer(Exchange &x) {
    if (x.Send(std::string(1, static_cast<char>(kClearBuffer))) != 0) return kResultPortUnavailable;
    std::uint8_t id = 0;
    std::string body;
    do {
        if (x.Read(kDefaultWaitMs, id, body) != 0) return kResultPortUnavailable;
    } while (IsInterim(First(body)));
    return kResultOk;
}

// The answer frame's body accepted as the task's result, or the code that refuses it.
std::int32_t AcceptAnswer(const std::string &answer, bool waitResponse) {
    // At least two bytes are needed because RunCommand drops the first two bytes of the accepted
    // answer.
    if (answer.size() < 2) return kResultProtocolError;
    if (First(answer) == kTaskResult) return kResultOk;
    // With waitResponse, an answer not starting with kTaskResult still passes when its fourth byte
    // is nonzero. For example, 07 00 00 05 is accepted and 07 00 00 00 is refused.
    if (waitResponse && answer.size() > 3 && answer[3] != 0) return kResultOk;
    return kResultProtocolError;
}

}  // namespace

std::int32_t ReplyTypeCode(std::uint8_t replyType) {
    for (const auto &r : kReplyTypes)
        if (r.type == replyType) return r.code;
    return kResultOk;
}

std::string AddTaskBody(const std::string &connectPwd, const std::string &cmd, const std::string &data) {
    std::string body;
    body.reserve(5 + cmd.size() + data.size());
    body.push_back(static_cast<char>(kAddTask));
    body.push_back(static_cast<char>(kTaskFlags));
    body.push_back(static_cast<char>(kTaskId));
    // The password is cut or padded to exactly two bytes, so the command always starts at offset
    // 5. An empty password becomes 00 00, and "\x12" becomes 12 00.
    std::string pwd = connectPwd.substr(0, 2);
    pwd.resize(2, '\0');
    body += pwd;
    body += cmd;
    body += data;
    return body;
}

std::int32_t RunCommand(FrameLine &line, WideStringView caption, std::string &response, const Command &command) {
    response.clear();
    // A command timeout of 0 falls back to kDefaultWaitMs. The timeout applies only to the first
    // reply after the task.
    const std::uint32_t firstWait = command.timeout == 0 ? kDefaultWaitMs : command.timeout;
    Exchange x(line, caption);
    // The clear-buffer exchange must finish before the task is sent. Its failure is always
    // reported as port unavailable.
    if (ClearBuffer(x) != 0) return kResultPortUnavailable;

    const std::string task = AddTaskBody(command.connectPwd, command.cmd, command.data);
    if (const std::int32_t code = x.Send(task); code != 0) return code;
    // The answer ranges are set after the task is sent. They then mask every later read, the first
    // reply included.
    x.SetAnswerSecrets(SecretsOfAnswer(task));

    std::uint8_t id = 0;
    std::string body;
    if (const std::int32_t code = x.Read(firstWait, id, body); code != 0) return code;
    // An empty first reply skips the reply-type check. A listed reply type ends the exchange with
    // its code.
    if (!body.empty())
        if (const std::int32_t code = ReplyTypeCode(First(body)); code != 0) return code;

    // The first reply is never the answer, whatever its id; frames of other ids are skipped.
    do {
        // Every read after the first reply waits kDefaultWaitMs, not the command's timeout. Any
        // failed read ends the exchange with that read's code.
        if (const std::int32_t code = x.Read(kDefaultWaitMs, id, body); code != 0) return code;
    } while (id != kAsyncId);

    if (const std::int32_t code = AcceptAnswer(body, command.waitResponse); code != 0) return code;
    // The answer's first two bytes are dropped; AcceptAnswer has already checked that they exist.
    response = body.substr(2);
    return kResultOk;
}

}  // namespace linkv3
