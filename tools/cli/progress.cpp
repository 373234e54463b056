// The progress ticker: one thread that waits a period at a time on a condition variable, so the
// call it watches ends the ticker at once.
#include "progress.h"

#include <chrono>
#include <cstdio>

namespace cli {

std::string ProgressLine(const std::string &method, std::uint64_t elapsedMs, const std::string &state) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", static_cast<double>(elapsedMs) / 1000.0);
    std::string line = "kestrel: " + method + " " + seconds;
    if (!state.empty()) line += "; registrar: " + state;
    return line;
}

TProgressTicker::TProgressTicker(std::ostream &out, std::string method, StateProbe probe, std::uint32_t periodMs)
    : out_(out), method_(std::move(method)), probe_(std::move(probe)), periodMs_(periodMs),
      thread_([this] { Run(); }) {}

TProgressTicker::~TProgressTicker() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        done_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TProgressTicker::Run() {
    auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> guard(lock_);
    for (std::uint64_t n = 1;; ++n) {
        if (wake_.wait_until(guard, start + std::chrono::milliseconds(n * periodMs_), [this] { return done_; })) return;
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        out_ << ProgressLine(method_, static_cast<std::uint64_t>(elapsed.count()), probe_ ? probe_() : "") << std::endl;
    }
}

}  // namespace cli
