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

namespace CLI {
class App;
}

namespace cli {

struct TAppContext;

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

// A subcommand built outside this library (kestrel serve): add puts it with its options into the
// table, run makes it once it was given and returns the exit code.
struct TExtraCommand {
    std::function<CLI::App *(CLI::App &app)> add;
    std::function<int(const TAppContext &context)> run;
};
int RunKestrel(const std::vector<std::string> &arguments, const TObjectFactory &factory, std::ostream &out,
               std::ostream &err, const TPortSource &ports, const std::vector<TExtraCommand> &extra);

}  // namespace cli
