// The Windows port list on the machine running the tests (under Wine: the prefix's COM ports):
// the entries come sorted by number, every one of them numbered; a port that does not exist is
// not free.
#include <gtest/gtest.h>

#include "platform/port_list.h"

TEST(WindowsPortList, SortedNumberedEntriesAndAMissingPortIsBusy) {
    const auto list = platform::ListSerialPorts();
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_GT(list[i].number, 0);
        if (i > 0) {
            EXPECT_LE(list[i - 1].number, list[i].number);
        }
    }
    EXPECT_FALSE(platform::ProbeSerialPort({255, OLESTR("COM255"), {}}));
}
