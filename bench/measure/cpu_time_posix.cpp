// The thread's and the process's CPU clocks (clock_gettime) and the thread's usage record
// (getrusage, RUSAGE_THREAD).
#include "measure/cpu_time.h"

#include <sys/resource.h>
#include <time.h>

namespace bench {

namespace {

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

double ThreadCpuSeconds() { return Seconds(CLOCK_THREAD_CPUTIME_ID); }
double ProcessCpuSeconds() { return Seconds(CLOCK_PROCESS_CPUTIME_ID); }

TThreadUsage ThreadUsage() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return {static_cast<double>(u.ru_stime.tv_sec) + static_cast<double>(u.ru_stime.tv_usec) * 1e-6, u.ru_nvcsw};
}

}  // namespace bench
