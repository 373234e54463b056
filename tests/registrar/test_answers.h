// Answers of the registrar built byte by byte for the command-layer tests: the 30-byte state
// answer (0x3F), the identification answer (0xA5) and the fiscal-storage status (0xA4 0x30).
#pragma once

#include <cstdint>
#include <string>

#include "registrar_fake/scripted_device.h"

namespace registrar_test {

struct StateAnswer {
    std::uint8_t cashier = 0x07;
    std::uint8_t year = 0x24, month = 0x03, day = 0x15, hour = 0x10, minute = 0x20, second = 0x30;
    std::uint8_t flags = 0x00;
    std::string serial = "01 23 45 67";
    char soft1 = '2', soft2 = '5';
    std::uint8_t mode = 0x01;
    std::string recNumber = "00 42";
    std::string dayNumber = "01 23";
    std::uint8_t recState = 0x00;
    std::string recSum = "00 00 01 23 45";

    // As hex, ready for TScriptedDevice::Answer.
    std::string Hex() const {
        std::string b = {'\x55', static_cast<char>(cashier), '\0', static_cast<char>(year), static_cast<char>(month),
                         static_cast<char>(day), static_cast<char>(hour), static_cast<char>(minute),
                         static_cast<char>(second), static_cast<char>(flags)};
        b += registrar_fake::HexBytes(serial);
        b += '\0';
        b += soft1;
        b += soft2;
        b += static_cast<char>(mode);
        b += registrar_fake::HexBytes(recNumber);
        b += registrar_fake::HexBytes(dayNumber);
        b += static_cast<char>(recState);
        b += registrar_fake::HexBytes(recSum);
        b += std::string(2, '\0');
        return registrar_fake::ToHex(b);
    }
};

// Identification: error byte, model code at byte 3, versions at 6-8, build at 9-10, then the
// model name in code page 866.
inline std::string DevTypeAnswer(std::uint8_t model, const std::string &nameHex = "4B 45 53",
                                 std::uint8_t error = 0) {
    return registrar_fake::ToHex(std::string{static_cast<char>(error), 0, 0, static_cast<char>(model), 0, 0}) +
           " 01 02 01 12 34 " + nameHex;
}

}  // namespace registrar_test
