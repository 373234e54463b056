// `kestrel serve`: the subcommand's options in the kestrel command line, and the service run until
// SIGINT or SIGTERM. The devices folder is kestrel's --devices; each DEVICES/*.json file is a
// device (device_config.h), the idempotency journal lives beside them.
#pragma once

#include <atomic>

#include "app_context.h"
#include "kestrel_app.h"
#include "serve_options.h"

namespace serve {

// The subcommand, to hand to cli::RunKestrel.
cli::TExtraCommand ServeCommand();

// Checks the options, starts the service and serves until stop becomes true; returns the exit
// code. Bad options or device files are cli::TInputError (exit 2).
int RunServe(const cli::TAppContext &context, const TServeOptions &options, const std::atomic<bool> &stop);

}  // namespace serve
