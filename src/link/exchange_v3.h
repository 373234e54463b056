// The command exchange of link protocol v3, shared by the serial and the TCP link: the
// clear-buffer exchange, the add-task request with the access password, the first reply and
// its reply type, and the asynchronous answer (frame id F0). Every frame sent and read is
// written to the protocol log under the caller's caption. The serial link purges its port
// before calling this; the TCP link does not.
#pragma once

#include <cstdint>
#include <string>

#include "link/frame_io.h"
#include "platform/wide_string.h"

namespace linkv3 {

// The wait for a reply when the command gives none, and for every frame after the first reply.
inline constexpr std::uint32_t kDefaultWaitMs = 15000;

struct Command {
    const std::string &connectPwd;  // two bytes of packed BCD
    const std::string &cmd;
    const std::string &data;
    std::uint32_t timeout;  // the wait for the first reply to the task; 0: kDefaultWaitMs
    bool waitResponse;
};

// The result code of a reply type, 0 for a type that lets the exchange go on.
std::int32_t ReplyTypeCode(std::uint8_t replyType);

// The add-task body: C1, flags 01, TId 01, the two password bytes, Cmd, Data. A password that
// is not two bytes long is cut or padded with 00 to two.
std::string AddTaskBody(const std::string &connectPwd, const std::string &cmd, const std::string &data);

// Runs the exchange; response is emptied first and on success holds the registrar's answer.
std::int32_t RunCommand(linkv3::FrameLine &line, WideStringView caption, std::string &response, const Command &command);

}  // namespace linkv3
