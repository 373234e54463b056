// The command line of kestrel-emulator.
#include "emulator/options.h"

#include <gtest/gtest.h>

namespace emulator_test {
namespace {

using emulator::EmulatorOptions;
using emulator::ParseResult;

// The first parse, with no arguments, shows the defaults. The second parse writes into the same
// options object, so each check below shows an option overriding a default or leaving a new value.
TEST(OptionsTest, DefaultsAndEveryOption) {
    EmulatorOptions o;
    std::string error;
    ASSERT_EQ(emulator::ParseArguments({}, o, &error), ParseResult::Run);
    EXPECT_EQ(o.port, 7778);
    EXPECT_EQ(o.tapePath, "-");
    EXPECT_EQ(o.registrar.model, 67);
    // --pty, --ofd-online, --verbose, --paper-out and --cover-open take no value; all the other
    // options here take one.
    ASSERT_EQ(emulator::ParseArguments({"--port", "0", "--pty", "--model", "80", "--access-password", "1234", "--ffd",
                                        "4", "--shift-limit", "24", "--ofd-online", "--tape", "t.txt", "--journal",
                                        "j.jsonl", "--state", "s.json", "--log", "l.txt", "--verbose", "--paper-out",
                                        "--cover-open", "--z-silent", "3", "--x-report-queries", "5", "--fault",
                                        "drop:cmd=0x4A"},
                                       o, &error),
              ParseResult::Run)
        << error;
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.transport, EmulatorOptions::Transport::Pty);
    EXPECT_EQ(o.registrar.model, 80);
    EXPECT_EQ(o.registrar.accessPassword, "1234");
    EXPECT_EQ(o.registrar.ffdVersion, 4);
    EXPECT_EQ(o.registrar.shiftLimitHours, 24);
    EXPECT_TRUE(o.registrar.ofdOnline);
    EXPECT_EQ(o.journalPath, "j.jsonl");
    EXPECT_EQ(o.registrar.statePath, "s.json");
    EXPECT_TRUE(o.printer.paperOut && o.printer.coverOpen && o.verbose);
    EXPECT_EQ(o.registrar.zSilentRequests, 3);
    EXPECT_EQ(o.registrar.xReportQueries, 5);
    ASSERT_EQ(o.faults.size(), 1u);
    EXPECT_EQ(o.faults[0].command, 0x4A);
}

TEST(OptionsTest, BadArgumentsSayWhat) {
    // 1234 is accepted above, so a non-digit and a fifth digit are both refused. {"--tape"} lacks
    // its value, and --frobnicate is unknown.
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "70000"}, {"--model", "99"}, {"--access-password", "12a4"}, {"--access-password", "12345"},
        {"--fault", "melt"}, {"--tape"}, {"--frobnicate"},
    };
    // Each list is parsed into fresh options. A refusal must come with a non-empty error text.
    for (const auto &args : bad) {
        EmulatorOptions o;
        std::string error;
        EXPECT_EQ(emulator::ParseArguments(args, o, &error), ParseResult::Error) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(OptionsTest, HelpNamesEveryOption) {
    EmulatorOptions o;
    // The help request is passed a null error pointer. The list below also names three options the
    // first test does not set.
    EXPECT_EQ(emulator::ParseArguments({"--help"}, o, nullptr), ParseResult::Help);
    const std::string help = emulator::HelpText();
    for (const char *option : {"--port", "--pty", "--model", "--access-password", "--ffd", "--shift-limit",
                               "--ofd-online", "--tape", "--journal", "--state", "--log", "--verbose", "--paper-out",
                               "--cover-open", "--fault", "--z-silent", "--x-report-queries", "--z-report-queries",
                               "--z-clear-queries"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace emulator_test
