// The kestrel-emulator program run as a process of its own on loopback TCP, for a run whose
// figures must be this process's alone (the soak's resident memory): started with the options
// given, its port read from the line it prints on start, stopped with SIGTERM and waited for.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace driver_e2e {

class TEmulatorProcess {
public:
    explicit TEmulatorProcess(std::string program) : program_(std::move(program)) {}
    ~TEmulatorProcess() { Stop(); }
    TEmulatorProcess(const TEmulatorProcess &) = delete;
    TEmulatorProcess &operator=(const TEmulatorProcess &) = delete;

    // Starts the program with these options (--port among them; 0 for any free port) and waits
    // for its "listening on 127.0.0.1:PORT" line. False with *error when it does not come.
    bool Start(const std::vector<std::string> &options, std::string *error);
    // Stops a running program and waits for it to end (its journal and state written).
    void Stop();
    int Port() const { return port_; }

private:
    std::string program_;
    long pid_ = -1;
    int errors_ = -1;  // the read end of its standard error
    int port_ = 0;
};

}  // namespace driver_e2e
