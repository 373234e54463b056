// Command-line options of kestrel-emulator.
#include "emulator/options.h"

#include <cstdlib>

namespace emulator {
namespace {

bool ToInt(const std::string &text, long long least, long long most, long long &out) {
    if (text.empty()) return false;
    char *end = nullptr;
    out = std::strtoll(text.c_str(), &end, 0);
    return end && *end == '\0' && out >= least && out <= most;
}

bool AllDigits(const std::string &s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

}  // namespace

std::string HelpText() {
    return "Usage: kestrel-emulator [options]\n"
           "A virtual Kestrel DADIVA fiscal registrar speaking link protocol v3 over TCP\n"
           "(127.0.0.1 only) or over a pseudo-terminal. It prints its paper tape, keeps a\n"
           "fiscal journal and fails on demand. Stop it with Ctrl-C (SIGINT) or SIGTERM.\n"
           "\n"
           "Link:\n"
           "  --port N              TCP port on 127.0.0.1 (default 7778; 0 = any free port,\n"
           "                        printed on start)\n"
           "  --pty                 serve a pseudo-terminal instead; its device path is printed\n"
           "  --verbose             log every frame (passwords shown as **)\n"
           "\n"
           "Register:\n"
           "  --model CODE          model code (default 67; known: " + ModelCodes() + ")\n"
           "  --access-password D   4-digit access password (default 0000)\n"
           "  --ffd N               FFD version byte of register 0x36 (default 2)\n"
           "  --shift-limit H       refuse receipts once a shift is H hours old (default 0: never)\n"
           "  --ofd-online          documents count as passed to the data operator at once\n"
           "  --x-report-queries N  short-state queries that see an X report printing (default 2)\n"
           "  --z-report-queries N  ... a Z report printing, state 0x23 (default 2)\n"
           "  --z-clear-queries N   ... a Z report clearing, state 0x17 (default 1)\n"
           "  --z-silent N          leave N requests unanswered right after a Z report (default 0)\n"
           "\n"
           "Output:\n"
           "  --tape PATH           the paper tape, UTF-8 (default -: stdout; appended to a file)\n"
           "  --journal PATH        the fiscal journal, one JSON line per document (appended)\n"
           "  --state PATH          state file: a restart continues the shift and the counters\n"
           "  --log PATH            the emulator's log (default -: stderr)\n"
           "\n"
           "Faults:\n"
           "  --paper-out           the printer has no paper\n"
           "  --cover-open          the printer's cover is open\n"
           "  --fault FAULT         a fault on demand, repeatable: NAME[:key=value,...]\n"
           "                        names: silent, delay, corrupt-crc, task-reply, error, drop,\n"
           "                        close-after, clear-interim; keys: cmd, count (or count=all),\n"
           "                        code, ext, ms, frames. Examples:\n"
           "                          --fault error:cmd=0x4A,code=0x72\n"
           "                          --fault task-reply:code=0xB2   --fault drop:cmd=0x4A\n"
           "                          --fault delay:ms=3000,count=all --fault close-after:frames=3\n"
           "  --help                this text\n";
}

ParseResult ParseArguments(const std::vector<std::string> &args, EmulatorOptions &out, std::string *error) {
    auto fail = [&](const std::string &why) {
        if (error) *error = why;
        return ParseResult::Error;
    };
    out.tapePath = "-";
    out.logPath = "-";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        auto value = [&](std::string &v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        auto number = [&](long long least, long long most, long long &n) {
            std::string v;
            return value(v) && ToInt(v, least, most, n);
        };
        long long n = 0;
        std::string v;
        if (a == "--help" || a == "-h") return ParseResult::Help;
        if (a == "--pty") out.transport = EmulatorOptions::Transport::Pty;
        else if (a == "--verbose") out.verbose = true;
        else if (a == "--ofd-online") out.registrar.ofdOnline = true;
        else if (a == "--paper-out") out.printer.paperOut = true;
        else if (a == "--cover-open") out.printer.coverOpen = true;
        else if (a == "--port") {
            if (!number(0, 65535, n)) return fail("--port takes a number 0..65535");
            out.port = static_cast<std::uint16_t>(n);
        } else if (a == "--model") {
            if (!number(0, 255, n) || !FindModel(static_cast<int>(n))) return fail("--model takes one of " + ModelCodes());
            out.registrar.model = static_cast<int>(n);
        } else if (a == "--access-password") {
            if (!value(v) || !AllDigits(v) || v.size() > 4) return fail("--access-password takes up to 4 digits");
            out.registrar.accessPassword = v;
        } else if (a == "--ffd") {
            if (!number(0, 255, n)) return fail("--ffd takes a byte");
            out.registrar.ffdVersion = static_cast<int>(n);
        } else if (a == "--shift-limit") {
            if (!number(0, 100000, n)) return fail("--shift-limit takes hours");
            out.registrar.shiftLimitHours = static_cast<int>(n);
        } else if (a == "--x-report-queries" || a == "--z-report-queries" || a == "--z-clear-queries" ||
                   a == "--z-silent") {
            if (!number(0, 1000, n)) return fail(a + " takes a number 0..1000");
            int &target = a == "--x-report-queries" ? out.registrar.xReportQueries
                          : a == "--z-report-queries" ? out.registrar.zPrintQueries
                          : a == "--z-clear-queries" ? out.registrar.zClearQueries
                                                      : out.registrar.zSilentRequests;
            target = static_cast<int>(n);
        } else if (a == "--tape" || a == "--journal" || a == "--state" || a == "--log") {
            if (!value(v) || v.empty()) return fail(a + " takes a path");
            (a == "--tape" ? out.tapePath : a == "--journal" ? out.journalPath : a == "--state" ? out.registrar.statePath : out.logPath) = v;
        } else if (a == "--fault") {
            Fault f;
            std::string why;
            if (!value(v)) return fail("--fault takes a fault");
            if (!ParseFault(v, f, &why)) return fail(why);
            out.faults.push_back(f);
        } else {
            return fail("unknown option " + a + " (see --help)");
        }
    }
    return ParseResult::Run;
}

}  // namespace emulator
