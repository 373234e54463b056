// The command line of kestrel-emulator: parsing into EmulatorOptions and the help text.
#pragma once

#include <string>
#include <vector>

#include "emulator/emulator.h"

namespace emulator {

enum class ParseResult { Run, Help, Error };

// Reads the arguments (without the program name). On Error, *error says which and why.
ParseResult ParseArguments(const std::vector<std::string> &args, EmulatorOptions &out, std::string *error);
std::string HelpText();

}  // namespace emulator
