// Small helpers of the link tests: byte strings written as hexadecimal text and back, the
// scripted registrar's common answers, and the scripts and broken frames that the exchange tests
// (in-process line) and the protocol tests (real lines) both run. A test file takes them all
// with `using namespace linktest;`.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "link_peer/link_peer.h"

namespace linktest {

// "FE 01 00" -> the three bytes; blanks are ignored.
inline std::string Bytes(std::string_view hex) { return linkpeer::Bytes(hex); }

// The bytes as upper-case hexadecimal pairs separated by one blank.
inline std::string Hex(std::string_view bytes) {
    std::string out;
    char buf[4];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        if (!out.empty()) out.push_back(' ');
        out += buf;
    }
    return out;
}

using linkpeer::Answer;
using linkpeer::AsyncReply;
using linkpeer::Reply;
inline Answer Send(std::vector<std::string> chunks, bool close = false) { return Answer{std::move(chunks), close}; }
// The clear-buffer request done (A3).
inline Answer Cleared() { return Send({linkpeer::Reply(Bytes("A3"))}); }
inline Answer Silent() { return Answer{}; }
// A task taken (A1) and answered with the given asynchronous body.
inline Answer Answered(const std::string &asyncBody) {
    return Send({linkpeer::Reply(Bytes("A1")), linkpeer::AsyncReply(asyncBody)});
}

// A clear-buffer request that gets interim replies (A1, A2, A8) before its A3, then a task
// answered; and the protocol log's frame lines for that command.
inline std::vector<Answer> InterimRepliesThenAnswer() {
    return {Send({Reply(Bytes("A1")), Reply(Bytes("A2")), Reply(Bytes("A8")), Reply(Bytes("A3"))}),
            Answered(Bytes("A6 00 55 00"))};
}
inline const std::vector<std::string> kInterimRepliesLog = {
    "-> C4", "<- A1", "<- A2", "<- A8", "<- A3", "-> C1 01 01 ** ** 11", "<- A1", "<- A6 00 55 00"};

// A broken frame from the registrar and the code the exchange gives for it.
struct BrokenFrame {
    const char *what;
    std::string bytes;
    std::int32_t code;
};
// Frames broken on every line. Each ends where the reader stops, so that nothing is left on a
// TCP line (which is never purged) for the next command.
inline std::vector<BrokenFrame> BrokenFrames() {
    std::string badCrc = AsyncReply(Bytes("A6 00 55 00"));
    badCrc.back() = static_cast<char>(badCrc.back() ^ 0x01);
    return {
        {"bad stuffing pair", Bytes("FE 04 00 F0 A6 00 FD 10"), 1014},
        {"checksum", badCrc, 3781},
        {"first byte not FE", Bytes("00"), 1014},
        {"zero length", Bytes("FE 00 00"), 1014},
    };
}

}  // namespace linktest
