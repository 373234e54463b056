// The kestrel command line: one table of options and subcommands (CLI11) that drives both the
// parsing and --help, and the exit codes a script can test: 0 success, 1 a call returned False
// (a non-zero result code), 2 bad usage or input (one line on standard error naming the place).
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "link/uPortComboBox.h"
#include "platform/oleauto.h"

namespace cli {

// Creates the driver object in-process, as the class factory does; one reference for the caller.
using TObjectFactory = std::function<IDispatch *()>;

constexpr int kExitSuccess = 0;
constexpr int kExitCallFailed = 1;
constexpr int kExitBadInput = 2;

// Runs the command line (without the program name).
int RunKestrel(const std::vector<std::string> &arguments, const TObjectFactory &factory, std::ostream &out,
               std::ostream &err);
// The same with the serial ports taken from elsewhere (tests).
int RunKestrel(const std::vector<std::string> &arguments, const TObjectFactory &factory, std::ostream &out,
               std::ostream &err, const TPortSource &ports);

}  // namespace cli
