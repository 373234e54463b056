// TEmulatorProcess on POSIX: posix_spawn with the program's standard error (where it says where
// it listens) on a pipe that stays open until the program is stopped, its standard output (the
// tape, unless an option sends it elsewhere) to /dev/null.
#include "emulator_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char **environ;

namespace driver_e2e {

bool TEmulatorProcess::Start(const std::vector<std::string> &options, std::string *error) {
    Stop();
    int out[2];
    if (::pipe(out) != 0) {
        *error = "no pipe";
        return false;
    }
    std::vector<std::string> args{program_};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        *error = "cannot start " + program_;
        return false;
    }
    pid_ = pid;
    errors_ = out[0];
    // The first line: "kestrel-emulator: listening on 127.0.0.1:PORT". The program's end closes
    // the pipe, so a program that fails to start ends the read too.
    std::string line;
    char c = 0;
    while (::read(errors_, &c, 1) == 1 && c != '\n') line.push_back(c);
    const std::size_t colon = line.rfind(':');
    port_ = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    if (port_ <= 0) {
        *error = "the emulator did not start: \"" + line + "\"";
        Stop();
        return false;
    }
    return true;
}

void TEmulatorProcess::Stop() {
    if (pid_ > 0) {
        ::kill(static_cast<pid_t>(pid_), SIGTERM);
        int status = 0;
        ::waitpid(static_cast<pid_t>(pid_), &status, 0);
        pid_ = -1;
    }
    if (errors_ >= 0) ::close(errors_);
    errors_ = -1;
}

}  // namespace driver_e2e
