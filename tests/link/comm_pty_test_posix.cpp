// TComm over a real pseudo-terminal: the port number reaches the pty through KESTREL_COMn; the
// test holds the master side and plays the device.
#include <gtest/gtest.h>

#include <chrono>

#include "link/uCommManager.h"
#include "platform/pty.h"
#include "platform/serial_names.h"
#include "test_clock.h"

namespace {

constexpr std::int32_t kPort = 41;

class CommOverPty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Open());
        ASSERT_TRUE(platform::SetSerialDevicePath(kPort, pty.SlavePath()));
        port.SetPortNumber(kPort);
    }
    void TearDown() override { platform::SetSerialDevicePath(kPort, ""); }

    // What the driver wrote, as seen on the device side.
    std::string DeviceReads(std::size_t n) {
        std::string out(n, '\0');
        std::size_t got = 0;
        while (got < n) {
            const long r = pty.Read(out.data() + got, n - got, 1000);
            if (r <= 0) break;
            got += static_cast<std::size_t>(r);
        }
        out.resize(got);
        return out;
    }

    platform::PseudoTerminal pty;
    test_support::TestClock clock;  // outlives the port, which keeps a pointer to it
    TComPort port;
};

TEST_F(CommOverPty, RawBytesBothWays) {
    ASSERT_TRUE(port.Open());
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    ASSERT_TRUE(pty.Write(all.data(), all.size()));
    std::string got;
    ASSERT_TRUE(port.ReadString(256, got));
    EXPECT_EQ(got, all);  // no CR/LF translation, no XON/XOFF taken out

    ASSERT_TRUE(port.WriteStr(all));
    EXPECT_EQ(DeviceReads(256), all);
    ASSERT_TRUE(port.WriteByte(0x04));
    ASSERT_TRUE(port.WriteChar('\x11'));
    EXPECT_EQ(DeviceReads(2), std::string("\x04\x11", 2));
}

TEST_F(CommOverPty, OpenOnAnOpenPortLeavesItAlone) {
    ASSERT_TRUE(port.Open());
    ASSERT_TRUE(pty.Write("\x5A", 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(port.Open());  // no purge: the queued byte is still there
    std::uint8_t b = 0;
    ASSERT_TRUE(port.ReadByte(b));
    EXPECT_EQ(b, 0x5A);
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.Opened());
    EXPECT_TRUE(port.Close());
}

TEST_F(CommOverPty, OpenIsExclusive) {
    ASSERT_TRUE(port.Open());
    TComPort second;
    second.SetPortNumber(kPort);
    EXPECT_FALSE(second.Open());
    EXPECT_FALSE(second.Opened());
    EXPECT_FALSE(second.ExtResultDescription().empty());
    port.Close();
    EXPECT_TRUE(second.Open());
}

TEST_F(CommOverPty, PurgeDropsWhatIsQueued) {
    ASSERT_TRUE(port.Open());
    ASSERT_TRUE(pty.Write("\x01\x02\x03", 3));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(port.Purge(true));
    port.SetClock(&clock);
    std::uint8_t b = 0;
    EXPECT_FALSE(port.ReadByte(b, 10));
}

TEST_F(CommOverPty, PurgeOpensAClosedPort) {
    EXPECT_TRUE(port.Purge(false));
    EXPECT_TRUE(port.Opened());
}

TEST_F(CommOverPty, TimedReadReturnsAtOnceWhenABytesWaits) {
    ASSERT_TRUE(port.Open());
    port.SetClock(&clock);
    ASSERT_TRUE(pty.Write("\x7E", 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::uint8_t b = 0;
    ASSERT_TRUE(port.ReadByte(b, 5000));
    EXPECT_EQ(b, 0x7E);
    EXPECT_EQ(clock.Elapsed(), 0u);
}

TEST_F(CommOverPty, TimedReadFailsJustAfterItsTimeout) {
    ASSERT_TRUE(port.Open());
    port.SetClock(&clock);
    for (std::uint32_t timeout : {0u, 7u, 1000u}) {
        const std::uint64_t before = clock.Elapsed();
        std::uint8_t b = 0;
        char c = 0;
        EXPECT_FALSE(timeout == 7 ? port.ReadChar(c, timeout) : port.ReadByte(b, timeout));
        const std::uint64_t waited = clock.Elapsed() - before;
        EXPECT_GT(waited, timeout);
        EXPECT_LE(waited, timeout + 5);  // polled in 5 ms steps
        EXPECT_EQ(port.ExtResultDescription(), OLESTR("Ошибка при чтении данных из порта"));
    }
}

TEST_F(CommOverPty, BlockingReadsHonourTheTimeouts) {
    port.SetTimeouts(TCommTimeouts{30, 40, 0, 0, 500});  // 40 ms per byte, 30 ms gap
    ASSERT_TRUE(port.Open());
    std::uint8_t b = 0;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(port.ReadByte(b));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(35));
    EXPECT_EQ(port.ExtResultDescription(), OLESTR("Устройство не отвечает"));

    // Fewer bytes than asked for: the read ends after the gap and still succeeds.
    ASSERT_TRUE(pty.Write("\x01\x02\x03", 3));
    std::string got;
    const auto t1 = std::chrono::steady_clock::now();
    EXPECT_TRUE(port.ReadString(100, got));  // total bound 4000 ms, gap bound 30 ms
    EXPECT_LT(std::chrono::steady_clock::now() - t1, std::chrono::milliseconds(2000));
    EXPECT_EQ(got, "\x01\x02\x03");
}

TEST_F(CommOverPty, SleepAfterAWriteGoesThroughTheClock) {
    port.SetClock(&clock);
    ASSERT_TRUE(port.WriteStr("ab", 250));  // opens the closed port first
    EXPECT_TRUE(port.Opened());
    EXPECT_EQ(clock.Elapsed(), 250u);
    EXPECT_EQ(DeviceReads(2), "ab");
}

TEST_F(CommOverPty, EveryRateAndLineSettingApplies) {
    ASSERT_TRUE(port.Open());
    for (int rate = br110; rate <= br115200; ++rate) {
        port.SetBaudRate(static_cast<TBaudRate>(rate));
        EXPECT_TRUE(port.ExtResultDescription().empty()) << rate;
    }
    port.Close();
    TFlowControl flow;
    flow.FOutCtsFlow = true;
    flow.FControlDtr = dtrHandshake;
    flow.FControlRts = rtsToggle;
    flow.FXonXoffIn = flow.FXonXoffOut = true;
    port.SetFlowControl(flow);
    port.SetParity(prMark);
    port.SetStopBits(sbTwoStopBits);
    port.SetDataBits(7);
    EXPECT_TRUE(port.Open());
    EXPECT_TRUE(port.Close());
}

TEST_F(CommOverPty, FailedSettingsCloseTheHandleAgain) {
    port.SetDataBits(9);
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.Opened());
    EXPECT_FALSE(port.ExtResultDescription().empty());
    port.SetDataBits(8);
    EXPECT_TRUE(port.Open());  // nothing was left holding the device
}

TEST_F(CommOverPty, CloseClearsTheHandle) {
    ASSERT_TRUE(port.Open());
    port.Close();
    EXPECT_FALSE(port.Opened());
    pty.Close();  // the device is gone: a new open through the same number fails
    EXPECT_FALSE(port.Open());
}

}  // namespace
