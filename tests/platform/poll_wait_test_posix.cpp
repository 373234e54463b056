// The platform layer's one poll() loop: readiness, time-out, and a wait that signals keep
// interrupting, which must still end when its time is up (resumed for the time left, not
// restarted from the whole time-out).
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>

#include "platform/posix/poll_wait.h"

namespace {

struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fd), 0); }
    ~Pipe() {
        ::close(fd[0]);
        ::close(fd[1]);
    }
};

void Ignore(int) {}

TEST(PollReady, ReadyAndTimedOut) {
    Pipe p;
    EXPECT_EQ(platform::posix::PollReady(p.fd[0], POLLIN, 0), 0);
    ASSERT_EQ(::write(p.fd[1], "x", 1), 1);
    EXPECT_EQ(platform::posix::PollReady(p.fd[0], POLLIN, 1000) & POLLIN, POLLIN);
}

TEST(PollReady, SignalsEveryFewMillisecondsDoNotStretchTheWait) {
    struct sigaction action {}, previous {};
    action.sa_handler = Ignore;  // no SA_RESTART: poll() returns EINTR on every signal
    ASSERT_EQ(::sigaction(SIGALRM, &action, &previous), 0);
    itimerval every2ms{{0, 2000}, {0, 2000}}, off{};
    ASSERT_EQ(::setitimer(ITIMER_REAL, &every2ms, nullptr), 0);

    Pipe p;
    const auto start = std::chrono::steady_clock::now();
    const int r = platform::posix::PollReady(p.fd[0], POLLIN, 20);
    const auto waited = std::chrono::steady_clock::now() - start;

    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &previous, nullptr);
    EXPECT_EQ(r, 0);
    EXPECT_GE(waited, std::chrono::milliseconds(19));
    // A loop that restarted the whole wait after each signal would never end here.
    EXPECT_LT(waited, std::chrono::seconds(2));
}

}  // namespace
