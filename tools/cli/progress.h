// Progress lines on standard error while a call takes its time (a report printing, a Z report
// waiting for the registrar): after the first half second and then every half second, the
// method, the elapsed time and, when the host can see it, the registrar's state.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace cli {

// "kestrel: PrintZReport 1.5 s; registrar: mode 3, Z report printing"
std::string ProgressLine(const std::string &method, std::uint64_t elapsedMs, const std::string &state);

// Prints progress lines from its own thread while it lives.
class TProgressTicker {
public:
    using StateProbe = std::function<std::string()>;
    TProgressTicker(std::ostream &out, std::string method, StateProbe probe, std::uint32_t periodMs = 500);
    ~TProgressTicker();
    TProgressTicker(const TProgressTicker &) = delete;
    TProgressTicker &operator=(const TProgressTicker &) = delete;

private:
    void Run();

    std::ostream &out_;
    std::string method_;
    StateProbe probe_;
    std::uint32_t periodMs_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace cli
