// The option table and the dispatch to the commands. Every fault of the user's input ends here as
// one line and exit code 2; nothing the user types reaches the driver unchecked.
#include "kestrel_app.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <stdexcept>

#include "app_context.h"
#include "host_json.h"

namespace cli {

namespace {

// CLI11's first line of a message (its texts are one line already, but be sure).
std::string FirstLine(const std::string &text) { return text.substr(0, text.find('\n')); }

// CLI11 reads an argument written as "[a, b]" as a list of values and splits it at its commas; a
// JSON list given to `call` must arrive whole. Such arguments pass the parser behind a marker that
// Unwrapped takes off again.
constexpr char kWholeMarker = '\x1f';

// The vector form of CLI11's parse takes the arguments last first; an argument written as [ … ]
// gets the marker so it is not split at its commas.
std::vector<std::string> ReversedAndWrapped(const std::vector<std::string> &arguments) {
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    for (std::string &a : reversed)
        if (!a.empty() && a.front() == '[' && a.back() == ']') a.insert(a.begin(), kWholeMarker);
    return reversed;
}

// Removes only one leading marker; an argument without one is left as it is.
void Unwrap(std::string &a) {
    if (!a.empty() && a.front() == kWholeMarker) a.erase(a.begin());
}

}  // namespace

int RunKestrel(const std::vector<std::string> &arguments, const TObjectFactory &factory, std::ostream &out,
               std::ostream &err) {
    // Defaults: no port source given and no extra commands.
    return RunKestrel(arguments, factory, out, err, TPortSource{});
}

int RunKestrel(const std::vector<std::string> &arguments, const TObjectFactory &factory, std::ostream &out,
               std::ostream &err, const TPortSource &ports) {
    return RunKestrel(arguments, factory, out, err, ports, {});
}

int RunKestrel(const std::vector<std::string> &arguments, const TObjectFactory &factory, std::ostream &out,
               std::ostream &err, const TPortSource &ports, const std::vector<TExtraCommand> &extra) {
    TAppContext context{factory, out, err, {}, ports};
    TAppOptions &o = context.options;

    CLI::App app{"kestrel: the host of the Kestrel DADIVA driver. It creates the driver object in-process and calls "
                 "it by name through IDispatch, as the equipment manager does.",
                 "kestrel"};
    // Exactly one command is required; CLI11 refuses none as well as two.
    app.require_subcommand(1);
    // Lets the global options such as --device also stand after the command's name.
    app.fallthrough();
    app.add_option("--devices", o.devicesFolder, "The host's devices folder (default ./devices)");
    app.add_option("--device", o.deviceId, "The device ID: its settings and logs live in DEVICES/ID (default KKT1)");
    app.add_flag("-q,--quiet", o.quiet, "No progress lines on standard error");
    app.add_flag("--show-secrets", o.showSecrets, "Print passwords in settings instead of ***");
    app.add_flag("--emulator", o.emulator, "Talk to the virtual registrar started in-process on a free loopback TCP port");
    app.add_flag("--serial", o.serial, "With --emulator or demo: reach the virtual registrar over a pseudo-terminal as COM9");
    app.add_option("--emulator-state", o.emulatorState, "Keep the virtual registrar's state in this file across runs");
    app.add_option("--tape", o.tapePath, "Append the virtual registrar's paper tape to this file");
    app.add_option("--journal", o.journalPath, "Append the virtual registrar's fiscal journal (JSON lines) to this file");

    std::string method, inFile, runFile;
    std::vector<std::string> callArguments, assignments;
    int timeout = 0;
    bool keepGoing = false;

    CLI::App *call = app.add_subcommand("call", "Call one method: Init, Open and the stored settings first, Enable "
                                                 "around fiscal methods; prints the call as one JSON object");
    call->add_option("METHOD", method, "The method's name")->required();
    call->add_option("ARGS", callArguments, "The inputs (InData's elements): JSON values, or plain text for a string");
    call->add_option("--in", inFile, "A JSON file holding the list of inputs instead of ARGS");
    call->add_option("--timeout", timeout, "The TimeOut argument (default 0)");

    CLI::App *run = app.add_subcommand("run", "Make the calls of a run file on one driver object, in order; one JSON "
                                               "object per call on standard output");
    run->add_option("FILE", runFile, "{\"calls\": [{\"method\": …, \"in\": [...], \"timeout\": 0}, …]}")->required();
    run->add_flag("--keep-going", keepGoing, "Go on after a call that returned False");

    CLI::App *settings = app.add_subcommand("settings", "Show the device's settings as a table (passwords masked), "
                                                         "or set and store them");
    settings->add_option("--set", assignments, "ID=VALUE, repeatable; the value is read as the setting's type");

    bool printRun = false;
    CLI::App *demo = app.add_subcommand("demo", "A shift's work on the virtual registrar started in-process: every call "
                                                 "with its result and outputs, then the paper tape");
    demo->add_flag("--print-run", printRun, "Print the demonstration's calls as a run file instead of running them");

    CLI::App *state = app.add_subcommand("state", "Print the registrar's state: GetFPStateInfo, GetDateTime, "
                                                   "GetLastDocInfo and CheckUnsentDocuments with their names");
    CLI::App *portsCommand = app.add_subcommand("ports", "List the serial ports with their state (free, busy)");
    std::vector<CLI::App *> extraCommands;
    for (const TExtraCommand &e : extra) extraCommands.push_back(e.add(app));

    try {
        std::vector<std::string> reversed = ReversedAndWrapped(arguments);
        app.parse(reversed);
        // Every string option is unwrapped, because any of them, a path for instance, could have
        // been written as [ … ] and wrapped.
        for (std::string *a : {&method, &inFile, &runFile, &o.devicesFolder, &o.deviceId, &o.emulatorState, &o.tapePath,
                               &o.journalPath}) Unwrap(*a);
        for (std::string &a : callArguments) Unwrap(a);
        for (std::string &a : assignments) Unwrap(a);
    } catch (const CLI::CallForHelp &) {
        // With a command given, its own help is shown; otherwise the help of the whole program.
        out << (app.get_subcommands().empty() ? app.help() : app.get_subcommands().front()->help());
        return kExitSuccess;
    } catch (const CLI::CallForAllHelp &) {
        out << app.help("", CLI::AppFormatMode::All);
        return kExitSuccess;
    } catch (const CLI::ParseError &e) {
        std::vector<std::string> extra = app.remaining();
        // With no command parsed, the first leftover word is what the user took for a command.
        if (app.get_subcommands().empty() && !extra.empty())
            err << "kestrel: unknown command \"" << extra.front() << "\" (kestrel --help)" << std::endl;
        else
            err << "kestrel: " << FirstLine(e.what()) << " (kestrel --help)" << std::endl;
        return kExitBadInput;
    }

    try {
        // Checked after parsing because CLI11 accepts both forms together.
        if (!inFile.empty() && !callArguments.empty()) throw TInputError("call: give the inputs as ARGS or --in, not both");
        // The devices folder is made absolute before any command runs, so every command gets the
        // same folder whatever it later does with the working directory.
        o.devicesFolder = std::filesystem::absolute(o.devicesFolder).lexically_normal().string();
        CheckDeviceId(o.deviceId, "--device");
        if (call->parsed()) return CommandCall(context, method, callArguments, inFile, timeout);
        if (run->parsed()) return CommandRun(context, runFile, keepGoing);
        if (settings->parsed()) return CommandSettings(context, assignments);
        if (demo->parsed()) return CommandDemo(context, printRun);
        if (portsCommand->parsed()) return CommandPorts(context);
        if (state->parsed()) return CommandState(context);
        for (std::size_t i = 0; i < extra.size(); ++i)
            if (extraCommands[i]->parsed()) return extra[i].run(context);
    } catch (const TInputError &e) {
        err << "kestrel: " << FirstLine(e.what()) << std::endl;
        return kExitBadInput;
    } catch (const std::exception &e) {
        err << "kestrel: " << FirstLine(e.what()) << std::endl;
        return kExitCallFailed;
    }
    // Reached only if no command reports being parsed.
    return kExitBadInput;
}

}  // namespace cli
