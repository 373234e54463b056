// The register's lasting state: what a real register keeps across a power cycle and the emulator
// keeps across connections (and, with a state file, across restarts). The mode, the open receipt
// and the printer's condition are not part of it: they live in VirtualRegistrar and start afresh.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "emulator/datetime.h"
#include "emulator/money.h"

namespace emulator {

// The shift's registers, cleared by the report with clearing (Z report).
struct ShiftTotals {
    std::map<int, Kopecks> sumByType;  // closed receipts' totals by receipt type
    std::map<int, int> countByType;    // closed receipts by receipt type
    Kopecks cashIn = 0, cashOut = 0;
    int cashInCount = 0, cashOutCount = 0;
};

struct ShiftRecord {
    int number = 0;
    DateTime opened, closed;
    ShiftTotals totals;
    std::int64_t firstDocument = 0, lastDocument = 0;
};

// A document as issued: its number, kind, shift, time, the lines it printed and its journal line.
struct DocumentRecord {
    std::int64_t number = 0;
    std::string kind;
    int shift = 0;
    DateTime time;
    std::vector<std::string> lines;
    std::string journal;
};

struct UnsentDocument {
    std::int64_t number = 0;
    DateTime time;
};

using TableKey = std::tuple<int, int, int>;  // table, row, field

struct RegisterState {
    std::int64_t lastDocument = 0;  // number of the last document issued
    int lastClosedShift = 0;        // number of the last closed shift
    bool shiftOpen = false;
    DateTime shiftOpened;
    int lastReceipt = 0;            // number of the last receipt closed in the current shift
    std::int64_t shiftFirstDocument = 0;  // the document that opened the current shift
    Kopecks cash = 0;               // cash in the drawer
    Kopecks grandTotal = 0;         // non-resettable total of sale receipts
    ShiftTotals shift;
    std::vector<ShiftRecord> shifts;         // closed shifts, oldest first
    std::vector<DocumentRecord> documents;   // the latest documents, oldest first
    std::vector<UnsentDocument> unsent;      // fiscal documents not yet passed to the data operator
    std::map<TableKey, std::string> tables;  // texts as UTF-8, every other field as its bytes
    std::map<int, std::string> requisites;   // registration requisites by tag, UTF-8
    std::string fnSerial;                    // the fiscal storage's serial number
    std::string serial;                      // the register's serial number (16 digits)
    std::int64_t clockOffset = 0;            // register clock minus host clock, seconds
    int lastOperator = 30;                   // operator (table 3 row) of the last mode entry
};

// How many documents the register keeps for copies and journals.
inline constexpr std::size_t kKeptDocuments = 500;

// The state file: one JSON object. Save writes a temporary file and renames it over the old one.
bool SaveState(const RegisterState &s, const std::string &path, std::string *error);
bool LoadState(RegisterState &s, const std::string &path, std::string *error);

}  // namespace emulator
