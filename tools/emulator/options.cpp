// Command-line options of kestrel-emulator: one CLI11 table, in groups, that parses the arguments
// straight into EmulatorOptions and writes the help text. Values are checked as they are read;
// a fault text is checked by the fault parser itself.
#include "emulator/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>

#include "platform/pty.h"

namespace emulator {
namespace {

// A check for CLI11: the text of a failure, "" when the value is good.
CLI::Validator Check(std::function<bool(const std::string &)> good, std::string failure) {
    // CLI11 treats an empty returned string as success and any other text as the failure message;
    // the empty description below keeps the validator from adding text to the help.
    return CLI::Validator([good = std::move(good), failure = std::move(failure)](std::string &v) {
        return good(v) ? std::string() : failure;
    }, "");
}

// A range check that leaves the help's value name alone.
CLI::Validator Between(int least, int most) { return CLI::Range(least, most).description(""); }

bool KnownModel(const std::string &v) {
    char *end = nullptr;
    // Base 0 lets strtol read hex with a 0x prefix and octal with a leading zero, as well as
    // decimal.
    const long code = std::strtol(v.c_str(), &end, 0);
    // Rejects an empty text, any characters left after the number, values outside one byte, and
    // codes absent from the model table.
    return !v.empty() && *end == '\0' && code >= 0 && code <= 255 && FindModel(static_cast<int>(code));
}

bool Password(const std::string &v) {
    // Between one and four ASCII digits; the registrar later packs this text into two BCD bytes,
    // padded with zeros on the left.
    return !v.empty() && v.size() <= 4 && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A fault text, checked by the fault parser, which also says what is wrong with it.
CLI::Validator FaultCheck() {
    return CLI::Validator(
        [](std::string &v) {
            Fault f;
            std::string why;
            // The parsed fault is thrown away here: only the parser's verdict and its reason text
            // count, and each text is parsed again once the whole parse has succeeded.
            return ParseFault(v, f, &why) ? std::string() : why;
        },
        "");
}

void LinkOptions(CLI::App &app, EmulatorOptions &out) {
    app.add_option("--port", out.port, "TCP port on 127.0.0.1 (0: any free port, printed on start)")
        ->type_name("N")
        ->capture_default_str()
        ->group("Link");
    // Availability is asked once, while the table is built, so both the flag's help text and its
    // callback follow that one answer.
    const bool ptys = platform::PseudoTerminalsAvailable();
    app.add_flag_callback(
           "--pty",
           [&out, ptys] {
               // Thrown from the flag's callback, this comes out of app.parse as a
               // CLI::ParseError, and ParseArguments turns it into an Error result carrying this
               // text.
               if (!ptys) throw CLI::ValidationError("--pty", "this system has no pseudo-terminals; serve TCP instead");
               out.transport = EmulatorOptions::Transport::Pty;
           },
           ptys ? "serve a pseudo-terminal instead of TCP; its device path is printed"
                : "serve a pseudo-terminal instead of TCP (Linux only: not in this Windows build)")
        ->group("Link");
    app.add_flag("--verbose", out.verbose, "log every frame (passwords shown as **)")->group("Link");
}

void RegisterOptions(CLI::App &app, EmulatorOptions &out) {
    RegistrarConfig &r = out.registrar;
    app.add_option("--model", r.model, "model code (known: " + ModelCodes() + ")")
        ->type_name("CODE")
        ->check(Check(KnownModel, "takes one of " + ModelCodes()))
        ->capture_default_str()
        ->group("Register");
    app.add_option("--access-password", r.accessPassword, "access password, up to 4 digits")
        ->type_name("DIGITS")
        ->check(Check(Password, "takes up to 4 digits"))
        ->capture_default_str()
        ->group("Register");
    app.add_option("--ffd", r.ffdVersion, "FFD version byte of register 0x36")
        ->type_name("BYTE")
        ->check(Between(0, 255))
        ->capture_default_str()
        ->group("Register");
    app.add_option("--shift-limit", r.shiftLimitHours, "refuse receipts once a shift is this many hours old (0: never)")
        ->type_name("HOURS")
        ->check(Between(0, 100000))
        ->capture_default_str()
        ->group("Register");
    app.add_flag("--ofd-online", r.ofdOnline, "documents count as passed to the data operator at once")->group("Register");
    // The four counters share one shape, so they are listed once and registered in a single loop.
    // Each value points straight into the registrar config and is limited to 0..1000.
    const struct {
        const char *name;
        int *value;
        const char *help;
    } counts[] = {
        {"--x-report-queries", &r.xReportQueries, "short-state queries that see an X report printing"},
        {"--z-report-queries", &r.zPrintQueries, "... a Z report printing, state 0x23"},
        {"--z-clear-queries", &r.zClearQueries, "... a Z report clearing, state 0x17"},
        {"--z-silent", &r.zSilentRequests, "leave this many requests unanswered right after a Z report"},
    };
    for (const auto &c : counts)
        app.add_option(c.name, *c.value, c.help)->type_name("N")->check(Between(0, 1000))->capture_default_str()->group("Register");
}

void OutputOptions(CLI::App &app, EmulatorOptions &out) {
    // One validator shared by all four path options. It rejects only an empty text, so "-" and any
    // file name pass.
    const CLI::Validator path = Check([](const std::string &v) { return !v.empty(); }, "takes a path");
    app.add_option("--tape", out.tapePath, "the paper tape, UTF-8 (-: standard output; a file is appended to)")
        ->type_name("PATH")
        ->check(path)
        ->capture_default_str()
        ->group("Output");
    // Unlike --tape and --log, no default is captured into the help for this option or for
    // --state.
    app.add_option("--journal", out.journalPath, "the fiscal journal, one JSON line per document (appended)")
        ->type_name("PATH")
        ->check(path)
        ->group("Output");
    app.add_option("--state", out.registrar.statePath, "state file: a restart continues the shift and the counters")
        ->type_name("PATH")
        ->check(path)
        ->group("Output");
    app.add_option("--log", out.logPath, "the emulator's log (-: standard error)")
        ->type_name("PATH")
        ->check(path)
        ->capture_default_str()
        ->group("Output");
}

void FaultOptions(CLI::App &app, EmulatorOptions &out, std::vector<std::string> &faults) {
    app.add_flag("--paper-out", out.printer.paperOut, "the printer has no paper")->group("Faults");
    app.add_flag("--cover-open", out.printer.coverOpen, "the printer's cover is open")->group("Faults");
    // Raw texts are collected into the caller's vector and each is checked as it is read;
    // ParseArguments turns them into Fault values only after the whole parse has succeeded.
    app.add_option("--fault", faults, "a fault on demand, repeatable: NAME[:key=value,...] (below)")
        ->type_name("FAULT")
        ->check(FaultCheck())
        ->group("Faults");
    app.footer("Faults: names silent, delay, corrupt-crc, task-reply, error, drop, close-after, clear-interim;\n"
               "keys cmd, count (or count=all), code, ext, ms, frames. Examples:\n"
               "  --fault error:cmd=0x4A,code=0x72   --fault task-reply:code=0xB2   --fault drop:cmd=0x4A\n"
               "  --fault delay:ms=3000,count=all    --fault close-after:frames=3");
}

// The whole table over out; faults collects the --fault texts.
void Describe(CLI::App &app, EmulatorOptions &out, std::vector<std::string> &faults) {
    app.description("A virtual Kestrel DADIVA fiscal registrar speaking link protocol v3 over TCP (127.0.0.1 only)"
                    " or over a pseudo-terminal. It prints its paper tape, keeps a fiscal journal and fails on"
                    " demand. Stop it with Ctrl-C (or SIGTERM).");
    // -h and --help make parse throw CLI::CallForHelp, which ParseArguments maps to
    // ParseResult::Help.
    app.set_help_flag("-h,--help", "this text");
    LinkOptions(app, out);
    RegisterOptions(app, out);
    OutputOptions(app, out);
    FaultOptions(app, out, faults);
}

// Must run before Describe: capture_default_str records an option's value when it is registered,
// so these become the defaults that the help shows.
void SetDefaults(EmulatorOptions &out) {
    out.tapePath = "-";
    out.logPath = "-";
}

}  // namespace

std::string HelpText() {
    // A throwaway options object and fault list: the help comes from the same table and defaults
    // as parsing, but nothing is parsed.
    EmulatorOptions defaults;
    SetDefaults(defaults);
    std::vector<std::string> faults;
    CLI::App app{"", "kestrel-emulator"};
    Describe(app, defaults, faults);
    return app.help();
}

ParseResult ParseArguments(const std::vector<std::string> &args, EmulatorOptions &out, std::string *error) {
    // Defaults go into the caller's options before the table is built, so any option left off the
    // command line keeps them.
    SetDefaults(out);
    std::vector<std::string> faults;
    CLI::App app{"", "kestrel-emulator"};
    Describe(app, out, faults);
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp &) {
        // Returned before any fault text is converted, so out.faults gets nothing from this call.
        return ParseResult::Help;
    } catch (const CLI::ParseError &e) {
        // Covers unknown options, failed checks and the --pty refusal; e.what() carries CLI11's
        // message, including the validators' failure texts.
        if (error) *error = e.what();
        return ParseResult::Error;
    }
    for (const std::string &text : faults) {
        Fault f;
        // Every text here already passed FaultCheck, so the result and the reason are not looked
        // at.
        ParseFault(text, f, nullptr);  // checked while parsing
        out.faults.push_back(f);
    }
    return ParseResult::Run;
}

}  // namespace emulator
