// The pseudo-terminal as the emulator serves it: bytes the slave side writes wait on the master
// until read, and InputPending says so without taking them; a serial port on the slave side
// answers InputReady the same way.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "platform/pty.h"
#include "platform/serial_names.h"
#include "platform/serial_port.h"

namespace {

TEST(PseudoTerminal, InputPendingTellsUnreadBytesWithoutTakingThem) {
    platform::PseudoTerminal pty;
    ASSERT_TRUE(pty.Open());
    const int slave = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    EXPECT_FALSE(pty.InputPending()) << "nothing written yet";

    ASSERT_EQ(::write(slave, "abc", 3), 3);
    // The bytes pass the line discipline before the master sees them: wait for them as a reader would.
    char buf[8] = {};
    long got = pty.Read(buf, 1, 3000);
    ASSERT_EQ(got, 1);
    EXPECT_TRUE(pty.InputPending()) << "two bytes still unread";
    EXPECT_TRUE(pty.InputPending()) << "asking again takes nothing";
    got = pty.Read(buf + 1, sizeof buf - 1, 3000);
    EXPECT_EQ(got, 2);
    EXPECT_EQ(std::string(buf, 3), "abc");
    EXPECT_FALSE(pty.InputPending()) << "all read";

    ::close(slave);
    pty.Close();
    EXPECT_FALSE(pty.InputPending()) << "closed";
}

// The serial port's readiness query, which the link asks between its waits: nothing, then input,
// then nothing once read, without taking a byte.
TEST(PseudoTerminal, SerialPortInputReadyFollowsTheQueue) {
    platform::PseudoTerminal pty;
    ASSERT_TRUE(pty.Open());
    ASSERT_TRUE(platform::SetSerialDevicePath(91, pty.SlavePath()));
    platform::SerialPort port;
    ASSERT_TRUE(port.Open(91));
    EXPECT_EQ(port.InputReady(), 0);
    ASSERT_TRUE(pty.Write("ok", 2));
    ASSERT_TRUE(port.WaitForInput(3000));
    EXPECT_EQ(port.InputReady(), 1);
    EXPECT_EQ(port.InputReady(), 1) << "asking takes nothing";
    char buf[4] = {};
    std::size_t got = 0;
    ASSERT_TRUE(port.Read(buf, 2, &got));
    EXPECT_EQ(std::string(buf, got), "ok");
    EXPECT_EQ(port.InputReady(), 0);
    port.Close();
    platform::SetSerialDevicePath(91, "");
}

}  // namespace
