// The register's settings tables: which tables, rows and fields exist, how each field is stored
// and checked, and what the register holds when new.
//
//  table  rows   fields
//  2      1      1..120 common settings, one byte each, except 55 (line length, 1-byte BCD),
//                88-90 (IPv4 address, subnet mask, gateway: 4 bytes) and 91 (IP port, 2-byte BCD)
//  3      1..30  1 operator password (4-byte BCD), 2 operator name (text)
//  6      1..20  1 header and footer line (text)
//  7      1..16  1 section name (text), 2 section tax group (byte 0..6)
//  12     1..10  1 payment type name (text)
// Texts are as wide as the model's table text length; a write may be shorter (the rest reads as
// spaces) but not longer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "emulator/bytes.h"
#include "emulator/models.h"
#include "emulator/state.h"

namespace emulator {

enum class TableFieldKind { Byte, Bcd, Text, Raw, Address };

struct TableField {
    TableFieldKind kind;
    int width;
    int least = 0, most = 255;  // Byte: accepted values
};

// 0 and the field, or the registrar error for a table (0x91), row (0x92) or field (0x93) that
// does not exist.
std::uint8_t LookupField(int table, int row, int field, const ModelInfo &model, TableField &out);

// The field's bytes as a read returns them (texts in the table character set, padded).
Bytes ReadFieldBytes(const TableField &f, const std::string &stored);
// Checks written bytes and gives the value to store: 0, or 0x14 (length) / 0x13 (format) with
// the reason in *why.
std::uint8_t StoreFieldBytes(const TableField &f, std::string_view written, std::string &stored, std::string *why);

// True for the fields that hold a text (stored as UTF-8).
bool IsTextField(int table, int field);

// Fills every field that has no value yet with the register's factory setting.
void FillTableDefaults(std::map<TableKey, std::string> &tables, const ModelInfo &model);

// Names of table 2's fields that the register itself obeys.
enum CommonField : int {
    kFieldPrintSection = 15,
    kFieldDrawerOnClose = 20,
    kFieldZeroCashOnZ = 22,
    kFieldAutoCut = 24,
    kFieldPrintCashier = 26,
    kFieldPrintReceiptCaption = 29,
    kFieldHeaderLines = 36,
    kFieldPrintShiftOpening = 43,
    kFieldPrintTextLines = 51,
    kFieldLineLength = 55,
};

}  // namespace emulator
