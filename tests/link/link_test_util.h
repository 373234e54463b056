// Small helpers of the link tests: byte strings written as hexadecimal text and back.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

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

}  // namespace linktest
