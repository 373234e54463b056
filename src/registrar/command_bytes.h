// Small helpers for writing registrar command codes and fixed parameter bytes as numbers, used by
// the TDevice operation files; and the command codes themselves, named once.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace registrar {

inline std::string Byte(unsigned value) { return std::string(1, static_cast<char>(value & 0xFF)); }

inline std::string Bytes(std::initializer_list<unsigned> values) {
    std::string out;
    out.reserve(values.size());
    for (unsigned v : values) out.push_back(static_cast<char>(v & 0xFF));
    return out;
}

inline std::uint8_t At(const std::string &s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

// Command codes of the registrar's command set.
namespace cmd {
constexpr unsigned kGetState = 0x3F;
constexpr unsigned kDiscount = 0x43;
constexpr unsigned kGetStateCode = 0x45;
constexpr unsigned kReadField = 0x46;
constexpr unsigned kBeep = 0x47;
constexpr unsigned kExitMode = 0x48;
constexpr unsigned kCashIn = 0x49;
constexpr unsigned kCloseReceipt = 0x4A;
constexpr unsigned kSetTime = 0x4B;
constexpr unsigned kPrintString = 0x4C;
constexpr unsigned kGetCash = 0x4D;
constexpr unsigned kCashOut = 0x4F;
constexpr unsigned kWriteField = 0x50;
constexpr unsigned kEnterMode = 0x56;
constexpr unsigned kCancelReceipt = 0x59;
constexpr unsigned kZReport = 0x5A;
constexpr unsigned kSetDate = 0x64;
constexpr unsigned kXReport = 0x67;
constexpr unsigned kPrintHeader = 0x6C;
constexpr unsigned kPrintFooter = 0x73;
constexpr unsigned kCut = 0x75;
constexpr unsigned kOpenDrawer = 0x80;
constexpr unsigned kPrintField = 0x87;
constexpr unsigned kReadRegister = 0x91;
constexpr unsigned kOpenReceipt = 0x92;
constexpr unsigned kPayReceipt = 0x99;
constexpr unsigned kOpenDay = 0x9A;
constexpr unsigned kVersion = 0x9D;
constexpr unsigned kFNQuery = 0xA4;
constexpr unsigned kDevType = 0xA5;
constexpr unsigned kPrintDayJournal = 0xAA;
constexpr unsigned kPrintDocByNum = 0xAB;
constexpr unsigned kPrintRepByDates = 0xAC;
constexpr unsigned kPrintRepByDays = 0xAD;
constexpr unsigned kPrintBarcode = 0xC1;
constexpr unsigned kRegisterItem = 0xE6;
constexpr unsigned kWriteRequisite = 0xE8;
constexpr unsigned kReadRequisite = 0xE9;
constexpr unsigned kStartItem = 0xEA;
constexpr unsigned kCompleteItem = 0xEB;
}  // namespace cmd

// The registrar's answer marker: byte 0 of an answer that carries an error byte.
constexpr unsigned kAnswerMarker = 0x55;

}  // namespace registrar
