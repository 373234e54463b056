// Small helpers of the link tests: byte strings written as hexadecimal text and back, and the
// scripted registrar's common answers.
#pragma once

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
inline Answer Send(std::vector<std::string> chunks, bool close = false) { return Answer{std::move(chunks), close}; }
// The clear-buffer request done (A3).
inline Answer Cleared() { return Send({linkpeer::Reply(Bytes("A3"))}); }
inline Answer Silent() { return Answer{}; }
// A task taken (A1) and answered with the given asynchronous body.
inline Answer Answered(const std::string &asyncBody) {
    return Send({linkpeer::Reply(Bytes("A1")), linkpeer::AsyncReply(asyncBody)});
}

}  // namespace linktest
