// kestrel-emulator: the virtual registrar as a program. Starts the emulator with the options of
// the command line, prints where it listens, and runs until it is asked to stop (Ctrl-C, SIGTERM).
#include <cstdio>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "emulator/options.h"
#include "platform/stop_request.h"

int main(int argc, char **argv) {
    emulator::EmulatorOptions options;
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    switch (emulator::ParseArguments(args, options, &error)) {
    case emulator::ParseResult::Help: std::fputs(emulator::HelpText().c_str(), stdout); return 0;
    case emulator::ParseResult::Error: std::fprintf(stderr, "kestrel-emulator: %s\n", error.c_str()); return 2;
    case emulator::ParseResult::Run: break;
    }
    platform::CatchStopRequests();  // before the emulator's thread starts

    emulator::Emulator emu(options);
    if (!emu.Start(&error)) {
        std::fprintf(stderr, "kestrel-emulator: %s\n", error.c_str());
        return 1;
    }
    // Where to connect goes to stderr, unless the log already said it there.
    if (options.logPath != "-") {
        if (options.transport == emulator::EmulatorOptions::Transport::Tcp)
            std::fprintf(stderr, "kestrel-emulator: listening on 127.0.0.1:%u\n", static_cast<unsigned>(emu.Port()));
        else
            std::fprintf(stderr, "kestrel-emulator: serving the pseudo-terminal %s\n", emu.PtyPath().c_str());
    }
    platform::WaitForStopRequest();
    emu.Stop();
    return 0;
}
