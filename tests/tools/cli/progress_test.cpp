// Progress lines: their text, and the ticker writing them from its own thread while a call runs
// and stopping the moment the call ends.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sstream>

#include "progress.h"

namespace {

TEST(Progress, LineNamesMethodElapsedTimeAndRegistrarState) {
    EXPECT_EQ(cli::ProgressLine("PrintZReport", 1500, "mode 3 (Z report)"),
              "kestrel: PrintZReport 1.5 s; registrar: mode 3 (Z report)");
    EXPECT_EQ(cli::ProgressLine("PrintXReport", 500, ""), "kestrel: PrintXReport 0.5 s");
}

TEST(Progress, TickerWritesWhileTheCallRunsAndStopsWithIt) {
    std::ostringstream out;
    std::mutex m;
    std::condition_variable cv;
    int probes = 0;
    {
        cli::TProgressTicker ticker(out, "PrintZReport", [&] {
            std::lock_guard<std::mutex> g(m);
            ++probes;
            cv.notify_all();
            return std::string("mode 3");
        }, 1);
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return probes >= 2; });
    }
    std::string text = out.str();
    EXPECT_EQ(text.rfind("kestrel: PrintZReport ", 0), 0u) << text;
    EXPECT_NE(text.find("; registrar: mode 3\n"), std::string::npos);
    EXPECT_GE(std::count(text.begin(), text.end(), '\n'), 2);
}

}  // namespace
