// The registrar models the emulator can play: the model code it reports, the range and default of
// its line length, and the lengths of its table text fields and item names. The register's
// printing width follows the line-length setting of table 2 when that lies in the model's range,
// else the model's default.
#pragma once

#include <string>

namespace emulator {

struct ModelInfo {
    int code;
    int longest, shortest, defaultLine;
    int fieldLen;      // operator, payment type, section, header and footer texts
    int itemNameLen;   // the fixed item name of a registration
};

// The model with that code, or nullptr.
const ModelInfo *FindModel(int code);
// "67, 78, 61, ..." for the help text.
std::string ModelCodes();
// The model's display name as the identification answer carries it.
std::string ModelName(const ModelInfo &m);

}  // namespace emulator
