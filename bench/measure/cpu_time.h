// CPU time for the benchmarks: the calling thread's and the whole process's (every thread, the
// in-process emulator's included), in seconds; the part of the thread's time spent in the kernel
// (system calls) and how often the thread has gone to sleep of its own accord (voluntary context
// switches: each wait that blocked); and a stopwatch that reads them beside the wall clock over a
// stretch of work. The benchmarks are built natively only; the
// figures are the kernel's per-thread and per-process CPU clocks and its per-thread usage record.
#pragma once

#include <chrono>

namespace bench {

double ThreadCpuSeconds();
double ProcessCpuSeconds();

// The calling thread's usage record: CPU seconds in the kernel, voluntary sleeps.
struct TThreadUsage {
    double SystemCpu = 0;
    long Sleeps = 0;
};
TThreadUsage ThreadUsage();

// Wall time, the calling thread's CPU time (all, and in the kernel) and the process's CPU time,
// in seconds; the thread's sleeps.
struct TSpan {
    double Wall = 0;
    double ThreadCpu = 0;
    double ThreadSystemCpu = 0;
    double ProcessCpu = 0;
    long ThreadSleeps = 0;
};

// Started when made; Elapsed() is the span since then.
class TStopwatch {
public:
    TStopwatch()
        : wall_(std::chrono::steady_clock::now()), thread_(ThreadCpuSeconds()), process_(ProcessCpuSeconds()),
          usage_(ThreadUsage()) {}
    TSpan Elapsed() const {
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_;
        const TThreadUsage usage = ThreadUsage();
        return {wall.count(), ThreadCpuSeconds() - thread_, usage.SystemCpu - usage_.SystemCpu,
                ProcessCpuSeconds() - process_, usage.Sleeps - usage_.Sleeps};
    }

private:
    std::chrono::steady_clock::time_point wall_;
    double thread_;
    double process_;
    TThreadUsage usage_;
};

}  // namespace bench
