// TComm and TComPort without a device: defaults, the rate table, and the operations that must
// not need (or must fail without) an open port.
#include <gtest/gtest.h>

#include "link/uCommManager.h"
#include "platform/serial_names.h"
#include "test_clock.h"

namespace {

// A port number no machine of ours has: no KESTREL_COM250, no /dev/ttyS249, no COM250 in Wine.
constexpr std::int32_t kMissingPort = 250;

// The two classes start from different defaults: TComm runs at 9600 with short read time-outs,
// while TComPort runs at 115200 with a per-byte read multiplier of 1000 ms and no constant.
TEST(TComm, DefaultsOfBothClasses) {
    TComm comm;
    EXPECT_EQ(comm.BaudRate(), br9600);
    EXPECT_EQ(comm.PortNumber(), 1);
    EXPECT_EQ(comm.Timeouts().readInterval, 100u);
    EXPECT_EQ(comm.Timeouts().readTotalMultiplier, 0u);
    EXPECT_EQ(comm.Timeouts().readTotalConstant, 100u);
    EXPECT_EQ(comm.Timeouts().writeTotalMultiplier, 50u);
    EXPECT_EQ(comm.Timeouts().writeTotalConstant, 100u);
    EXPECT_EQ(comm.DataBits(), 8);
    EXPECT_EQ(comm.Parity(), prNone);
    EXPECT_EQ(comm.StopBits(), sbOneStopBit);
    EXPECT_EQ(comm.XonLimit(), 256);
    EXPECT_EQ(comm.XoffLimit(), 256);
    EXPECT_FALSE(comm.Opened());

    TComPort port;
    EXPECT_EQ(port.BaudRateAsInt(), 115200);
    const TCommTimeouts &t = port.Timeouts();
    EXPECT_EQ(t.readInterval, 50u);
    EXPECT_EQ(t.readTotalMultiplier, 1000u);
    EXPECT_EQ(t.readTotalConstant, 0u);
    EXPECT_EQ(t.writeTotalMultiplier, 0u);
    EXPECT_EQ(t.writeTotalConstant, 500u);
}

// The enum's members follow the table's order, so member i matches rates[i]; the 13 entries cover
// br110 to br115200.
TEST(TComm, RateTableBothWays) {
    const std::int32_t rates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200};
    TComm comm;
    for (int i = 0; i < 13; ++i) {
        comm.SetBaudRateAsInt(rates[i]);
        EXPECT_EQ(comm.BaudRate(), static_cast<TBaudRate>(i)) << rates[i];
        EXPECT_EQ(comm.BaudRateAsInt(), rates[i]);
    }
}

// Values not in the table, including zero, negative and faster rates, leave the last valid setting
// in place, so 19200 stays br19200.
TEST(TComm, RateOutsideTheTableLeavesTheMember) {
    TComm comm;
    comm.SetBaudRateAsInt(19200);
    for (std::int32_t rate : {9601, 0, -9600, 230400}) {
        comm.SetBaudRateAsInt(rate);
        EXPECT_EQ(comm.BaudRate(), br19200) << rate;
    }
    // Ordinal 13 is one past br115200, and converting it back gives 0 rather than a rate.
    comm.SetBaudRate(static_cast<TBaudRate>(13));  // a member outside the table
    EXPECT_EQ(comm.BaudRateAsInt(), 0);
}

// After the failed open the description is set, and every later operation that opens on demand
// fails the same way without leaving the port open.
TEST(TComm, MissingDeviceFailsToOpen) {
    TComPort port;
    port.SetPortNumber(kMissingPort);
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.Opened());
    EXPECT_FALSE(port.ExtResultDescription().empty());
    // Writes and purges open a closed port first, and fail with it.
    EXPECT_FALSE(port.WriteByte(0x04));
    EXPECT_FALSE(port.Purge(true));
    EXPECT_FALSE(port.WriteStr("\x01"));
    EXPECT_FALSE(port.Opened());
}

// An empty write returns true before any open attempt and skips the after-write sleep, so the
// clock stays at 0 despite the 100 ms asked for.
TEST(TComm, EmptyWriteSucceedsWithoutOpening) {
    test_support::TestClock clock;
    TComPort port;
    port.SetClock(&clock);
    port.SetPortNumber(kMissingPort);  // an open attempt would fail
    EXPECT_TRUE(port.WriteStr("", 100));
    EXPECT_FALSE(port.Opened());
    EXPECT_EQ(clock.Elapsed(), 0u);  // and no sleep after nothing was written
}

// Closing a closed port succeeds. The blocking and the timed read fail with different
// descriptions, and a failed ReadString clears the buffer it was given.
TEST(TComm, ClosedPortCloseAndReads) {
    test_support::TestClock clock;
    TComPort port;
    port.SetClock(&clock);
    EXPECT_TRUE(port.Close());
    std::uint8_t b = 0;
    EXPECT_FALSE(port.ReadByte(b));
    EXPECT_EQ(port.ExtResultDescription(), OLESTR("Устройство не отвечает"));
    EXPECT_FALSE(port.ReadByte(b, 100));
    EXPECT_EQ(port.ExtResultDescription(), OLESTR("Ошибка при чтении данных из порта"));
    std::string buff = "old";
    EXPECT_FALSE(port.ReadString(4, buff));
    EXPECT_TRUE(buff.empty());
}

// Port 0 has no device, and port 3 maps to the POSIX name ttyS2 or the Windows name COM3. The
// override branch runs only where setting succeeds, and clearing it with an empty path restores
// the default name.
TEST(SerialNames, PortNumbersToDevices) {
    EXPECT_EQ(platform::SerialPortVariable(7), "KESTREL_COM7");
    EXPECT_TRUE(platform::SerialDevicePath(0).empty());
    const std::string com3 = platform::SerialDevicePath(3);
    EXPECT_TRUE(com3 == "/dev/ttyS2" || com3 == "\\\\.\\COM3") << com3;
    if (platform::SetSerialDevicePath(3, "/dev/ttyUSB0")) {
        EXPECT_EQ(platform::SerialDevicePath(3), "/dev/ttyUSB0");
        EXPECT_TRUE(platform::SetSerialDevicePath(3, ""));
        EXPECT_EQ(platform::SerialDevicePath(3), "/dev/ttyS2");
    }
}

}  // namespace
