// The serial link against a registrar outside this process, on the port number given by
// KESTREL_TEST_REGISTRAR_COM. tests/link/wine_serial.sh sets it for the Windows build run
// under Wine, with COMn linked to a pty served by kestrel_link_peer, so that the Win32
// communications code (DCB, COMMTIMEOUTS, the wait for input) runs against a real line.
// Skipped when the variable is not set.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "link/uComProtocol3.h"
#include "link_test_util.h"

namespace {

std::int32_t RegistrarPort() {
    const char *v = std::getenv("KESTREL_TEST_REGISTRAR_COM");
    return v ? std::atoi(v) : 0;
}

TEST(ExternalRegistrar, CommandsOverTheSerialLink) {
    const std::int32_t number = RegistrarPort();
    if (number <= 0) GTEST_SKIP() << "KESTREL_TEST_REGISTRAR_COM is not set";
    TComPort port;
    port.SetPortNumber(number);
    ASSERT_TRUE(port.Open()) << platform::WideToUtf8(port.ExtResultDescription());
    EXPECT_TRUE(port.Open());
    TCOMProtocol3 com(&port);
    std::string response;
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(com.RunCommand(response, std::string("\x00\x30", 2), "\x11", std::string(100, '\xFE'), 0, true), 0);
        EXPECT_EQ(linktest::Hex(response), "55 00");
    }
    // Nothing queued: the timed read gives up just after its time-out.
    std::uint8_t b = 0;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(port.ReadByte(b, 50));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(50));
    // And the blocking read under the port's time-outs (1000 ms for one byte) fails too.
    EXPECT_FALSE(port.ReadByte(b));
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.Opened());
}

}  // namespace
