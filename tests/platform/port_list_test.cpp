// The Windows port list's text rules: numbers from the registry's serial-port map and from the
// Ports devices, names replaced by friendly names, printer ports left out, sorting, and the
// plain list of a remote session.
#include <gtest/gtest.h>

#include "platform/port_list.h"

namespace {

using platform::ComPortListFromSources;
using platform::PortDeviceRecord;

std::vector<std::pair<int, std::string>> Summary(const std::vector<platform::SerialPortEntry> &list) {
    std::vector<std::pair<int, std::string>> out;
    for (const auto &e : list) out.emplace_back(e.number, platform::WideToUtf8(e.name));
    return out;
}

TEST(ComPortList, RegistryValuesAreNumberedSortedAndListedOnce) {
    const auto list = ComPortListFromSources(
        false, {OLESTR("COM10"), OLESTR("COM3"), OLESTR("\\Device\\COM1"), OLESTR("COM3"), OLESTR("COMX"), OLESTR("LPT1")}, {});
    const std::vector<std::pair<int, std::string>> expected = {{1, "COM1"}, {3, "COM3"}, {10, "COM10"}};
    EXPECT_EQ(Summary(list), expected);
}

TEST(ComPortList, DevicesNameTheirPortsOrAddThem) {
    const std::vector<PortDeviceRecord> devices = {
        {OLESTR("Communications Port (COM1)"), OLESTR("COM1")},
        {OLESTR("USB COM Adapter"), OLESTR("COM12")},        // number from the port name alone
        {OLESTR("ECHO COM Device (com5)"), OLESTR("")},       // number from the upper-cased name
        {OLESTR("Printer Port (LPT1)"), OLESTR("LPT1")},     // a printer port, not a COM port
        {OLESTR("Modem (COM1)"), OLESTR("COMX")},            // a port name that is no number
        {OLESTR("Serial bridge"), OLESTR("COM4")},           // no "COM" in the name
        {OLESTR("Virtual COM"), OLESTR("")},                 // no number anywhere
    };
    const auto list = ComPortListFromSources(false, {OLESTR("COM1"), OLESTR("COM3")}, devices);
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "Communications Port (COM1)"}, {3, "COM3"}, {5, "ECHO COM Device (com5)"}, {12, "USB COM Adapter"}};
    EXPECT_EQ(Summary(list), expected);
}

TEST(ComPortList, RemoteSessionOffersComOneTo256Alone) {
    const auto list = ComPortListFromSources(true, {OLESTR("COM3")}, {{OLESTR("X (COM300)"), OLESTR("")}});
    ASSERT_EQ(list.size(), 256u);
    EXPECT_EQ(Summary(list).front(), std::make_pair(1, std::string("COM1")));
    EXPECT_EQ(Summary(list).back(), std::make_pair(256, std::string("COM256")));
}

}  // namespace
