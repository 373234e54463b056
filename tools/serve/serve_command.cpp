// The serve subcommand: its options in kestrel's table, the checks that keep a service on another
// address than the loopback behind a token, the log on standard error, and the run until a signal.
#include "serve_command.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>

#include "device_config.h"
#include "host_json.h"
#include "http_service.h"

namespace serve {

namespace {

// Written by the signal handler and polled by RunServe; the atomic makes the handler's store well
// defined.
std::atomic<bool> signalled{false};

// The handler only sets the flag; all the stopping work happens in RunServe's loop.
extern "C" void OnStopSignal(int) { signalled = true; }

// SIGINT and SIGTERM set the flag while the service runs; the previous handlers come back after.
class TStopSignals {
public:
    TStopSignals() {
        // Cleared first, so a signal left over from an earlier run does not end this one at once.
        signalled = false;
        // std::signal returns the handler it replaces, which the destructor puts back.
        previousInt_ = std::signal(SIGINT, OnStopSignal);
        previousTerm_ = std::signal(SIGTERM, OnStopSignal);
    }
    ~TStopSignals() {
        std::signal(SIGINT, previousInt_);
        std::signal(SIGTERM, previousTerm_);
    }

private:
    void (*previousInt_)(int);
    void (*previousTerm_)(int);
};

}  // namespace

int RunServe(const cli::TAppContext &context, const TServeOptions &options, const std::atomic<bool> &stop) {
    // The address, ttl and token are all checked before any device file is read.
    TListenAddress address = ParseListenAddress(options.listen);
    TServiceOptions service;
    service.host = address.host;
    service.port = address.port;
    service.bodyLimit = options.bodyLimit;
    service.keyTtl = ParseDuration(options.keyTtl, "--key-ttl");
    if (!options.tokenFile.empty()) service.token = ReadTokenFile(options.tokenFile);
    if (service.token.empty() && !IsLoopbackHost(address.host))
        cli::FailAt("--listen", address.host + " is not the loopback: other addresses need --token-file");
    std::vector<TDeviceConfig> devices = LoadDeviceConfigs(context.options.devicesFolder);

    // Every copy of log, in the service and in each worker, shares one mutex, so lines from
    // different threads do not interleave.
    auto lock = std::make_shared<std::mutex>();
    bool quiet = context.options.quiet;
    std::ostream &err = context.err;
    TLogLine log = [lock, quiet, &err](const std::string &line) {
        if (quiet) return;
        std::lock_guard<std::mutex> guard(*lock);
        err << "kestrel serve: " << line << std::endl;
    };
    // Readable token or device files only raise warnings; the service still starts.
    if (!options.tokenFile.empty() && ReadableByOthers(options.tokenFile))
        log("warning: " + options.tokenFile + " can be read by other users than its owner");
    for (const TDeviceConfig &d : devices)
        if (ReadableByOthers(d.file)) log("warning: " + d.file + " holds passwords and can be read by other users");
    if (devices.empty()) log("no device files (*.json) in " + context.options.devicesFolder);

    // The destructor calls Stop again when RunServe returns, which does nothing after the explicit
    // Stop below.
    TServeService server(std::move(devices), context.factory, context.options.devicesFolder, service, log);
    server.Start();
    while (!stop && !signalled) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Reached after the loop above, which checks both flags every 50 ms.
    log("stopping: the calls in progress are finished");
    server.Stop();
    return cli::kExitSuccess;
}

cli::TExtraCommand ServeCommand() {
    auto options = std::make_shared<TServeOptions>();
    cli::TExtraCommand command;
    command.add = [options](CLI::App &app) {
        CLI::App *serve = app.add_subcommand(
            "serve", "Serve the devices of the devices folder (one DEVICES/*.json file each) over HTTP/JSON until "
                     "SIGINT or SIGTERM");
        serve->add_option("--listen", options->listen, "ADDRESS:PORT to listen on (default 127.0.0.1:8787)");
        serve->add_option("--token-file", options->tokenFile,
                          "A file whose first line is the token every request must carry (Authorization: Bearer); "
                          "needed for an address other than the loopback");
        serve->add_option("--key-ttl", options->keyTtl, "How long an idempotency key is kept: 7d, 12h, 30m, 45s "
                                                        "(default 7d)");
        serve->add_option("--body-limit", options->bodyLimit, "The largest request body in bytes (default 1048576)");
        return serve;
    };
    command.run = [options](const cli::TAppContext &context) {
        // The handlers are installed for this run only and restored when it returns, also when it
        // throws.
        TStopSignals signals;
        // A flag that stays false, so here only SIGINT or SIGTERM end the wait.
        static const std::atomic<bool> never{false};
        return RunServe(context, *options, never);
    };
    return command;
}

}  // namespace serve
