// Small helpers of the link tests: byte strings written as hexadecimal text and back.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace linktest {

// "FE 01 00" -> the three bytes; blanks are ignored.
inline std::string Bytes(std::string_view hex) {
    std::string out;
    int nibbles = 0, value = 0;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else continue;
        value = value * 16 + v;
        if (++nibbles == 2) {
            out.push_back(static_cast<char>(value));
            nibbles = value = 0;
        }
    }
    return out;
}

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
