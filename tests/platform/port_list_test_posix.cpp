// The POSIX port list against a temporary device folder whose names point to real
// pseudo-terminals: which names are listed, with which COM numbers and aliases, and the probe's
// free and busy answers (a port the project's serial port holds open is busy).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/port_list.h"
#include "platform/pty.h"
#include "platform/serial_names.h"
#include "platform/serial_port.h"

namespace {

namespace fs = std::filesystem;

class PosixPortList : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("kestrel_ports_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "dev" / "serial" / "by-id");
        fs::create_directories(root / "sys" / "ttyS1");
        std::ofstream(root / "sys" / "ttyS1" / "type") << "0\n";  // no UART behind ttyS1
        for (auto *p : {&uart, &usb, &mapped}) ASSERT_TRUE(p->Open());
        fs::create_symlink(uart.SlavePath(), root / "dev" / "ttyS0");
        fs::create_symlink(uart.SlavePath(), root / "dev" / "ttyS1");
        fs::create_symlink(root / "nowhere", root / "dev" / "ttyS10");  // cannot be opened
        fs::create_symlink(usb.SlavePath(), root / "dev" / "ttyUSB0");
        fs::create_symlink("../../ttyUSB0", root / "dev" / "serial" / "by-id" / "usb-Maker_Adapter-if00");
        std::ofstream(root / "dev" / "tty1") << "";  // not a serial port name
        ASSERT_TRUE(platform::SetSerialDevicePath(7, mapped.SlavePath()));
        roots.dev = (root / "dev").string();
        roots.sysTty = (root / "sys").string();
    }
    void TearDown() override {
        platform::SetSerialDevicePath(7, "");
        fs::remove_all(root);
    }

    fs::path root;
    platform::PseudoTerminal uart, usb, mapped;
    platform::PosixPortRoots roots;
};

TEST_F(PosixPortList, NamesNumbersAndAliases) {
    const auto list = platform::ListPosixSerialPorts(roots);
    std::vector<std::pair<int, std::string>> got;
    for (const auto &e : list) got.emplace_back(e.number, platform::WideToUtf8(e.name));
    const std::string dev = roots.dev;
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "COM1 (" + dev + "/ttyS0)"},
        {7, "COM7 (" + mapped.SlavePath() + ")"},
        {11, "COM11 (" + dev + "/ttyS10)"},
        {0, dev + "/ttyUSB0 (usb-Maker_Adapter-if00)"},
    };
    EXPECT_EQ(got, expected);
}

TEST_F(PosixPortList, ProbeTellsFreeFromBusy) {
    const auto list = platform::ListPosixSerialPorts(roots);
    ASSERT_EQ(list.size(), 4u);
    platform::SerialPort holder;
    ASSERT_TRUE(holder.Open(7));  // the driver holds COM7
    EXPECT_TRUE(platform::ProbeSerialPort(list[0]));   // ttyS0, by path: COM1 is the real /dev/ttyS0
    EXPECT_FALSE(platform::ProbeSerialPort(list[1]));  // COM7, held
    EXPECT_FALSE(platform::ProbeSerialPort(list[2]));  // ttyS10, a name without a device
    EXPECT_TRUE(platform::ProbeSerialPort(list[3]));   // ttyUSB0
    holder.Close();
    EXPECT_TRUE(platform::ProbeSerialPort(list[1]));
    EXPECT_TRUE(holder.Open(7));  // the probe closed it again
}

}  // namespace
