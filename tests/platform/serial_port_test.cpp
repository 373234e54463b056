// platform::SerialPort's wait for input against a peer that echoes each write 100 ms later
// (tests/platform/late_echo_pty.py on a pseudo-terminal, as COM<KESTREL_TEST_LATE_ECHO_COM>).
// tests/link/wine_serial.sh runs these for the native build and, through the Wine prefix's COMn
// link, for the Windows build. Skipped when the variable is not set.
//
// The echo comes after the wait has begun, so the wait must wake for it; and a wait that takes
// the byte off the line (Windows) must leave it queued for the next read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/serial_port.h"

namespace {

class SerialPortLateEcho : public ::testing::Test {
protected:
    void SetUp() override {
        const char *v = std::getenv("KESTREL_TEST_LATE_ECHO_COM");
        const int number = v ? std::atoi(v) : 0;
        if (number <= 0) GTEST_SKIP() << "KESTREL_TEST_LATE_ECHO_COM is not set";
        ASSERT_TRUE(port.Open(number)) << platform::WideToUtf8(port.LastErrorText());
        ASSERT_TRUE(port.ApplyLineSettings(platform::SerialLineSettings{}));
        // The registrar link's time-outs: a read of n bytes waits n x 1000 ms, a 50 ms gap ends it.
        ASSERT_TRUE(port.ApplyTimeouts(platform::SerialTimeouts{50, 1000, 0, 0, 500}));
        ASSERT_TRUE(port.Purge(true));
    }

    void Send(const std::string &bytes) {
        std::size_t written = 0;
        ASSERT_TRUE(port.Write(bytes.data(), bytes.size(), &written));
        ASSERT_EQ(written, bytes.size());
    }

    std::string Receive(std::size_t n) {
        std::string out(n, '\0');
        std::size_t got = 0;
        EXPECT_TRUE(port.Read(out.data(), n, &got)) << platform::WideToUtf8(port.LastErrorText());
        out.resize(got);
        return out;
    }

    platform::SerialPort port;
};

TEST_F(SerialPortLateEcho, WaitWakesForTheByteAndLeavesItQueued) {
    Send("\x5A");
    ASSERT_TRUE(port.WaitForInput(10000));
    EXPECT_EQ(port.InputQueueCount(), 1);
    EXPECT_EQ(Receive(1), "\x5A");
    EXPECT_EQ(port.InputQueueCount(), 0);
}

TEST_F(SerialPortLateEcho, ByteSeenByTheWaitStartsALongerRead) {
    Send("\x01\x02\x03");
    ASSERT_TRUE(port.WaitForInput(10000));
    EXPECT_EQ(Receive(3), "\x01\x02\x03");
}

TEST_F(SerialPortLateEcho, PurgeDropsTheByteSeenByTheWait) {
    Send("\x04");
    ASSERT_TRUE(port.WaitForInput(10000));
    ASSERT_TRUE(port.Purge(false));
    EXPECT_EQ(port.InputQueueCount(), 0);
    ASSERT_TRUE(port.ApplyTimeouts(platform::SerialTimeouts{platform::kSerialMaxDword, 0, 0, 0, 500}));
    EXPECT_EQ(Receive(1), "");  // "what is queued, at once": nothing
}

}  // namespace
