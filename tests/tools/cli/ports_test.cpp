// `kestrel ports`: every listed port with its COM number, the state its probe found and its name.
#include "cli_fixture.h"

namespace {

TEST(Ports, EachPortWithItsState) {
    TPortSource source;
    // The entry numbered 0 has no COM number. It is printed with "-" in the number column and its
    // path as the name.
    source.List = [] {
        return std::vector<platform::SerialPortEntry>{{1, OLESTR("COM1"), "/dev/ttyS0"},
                                                      {7, OLESTR("COM7"), "/dev/ttyUSB0"},
                                                      {0, OLESTR("/dev/ttyACM3"), "/dev/ttyACM3"}};
    };
    // Only port 7 probes true, and only port 7 is printed as free; a false probe is shown as busy.
    source.Probe = [](const platform::SerialPortEntry &e) { return e.number == 7; };
    std::ostringstream out, err;
    // The object factory yields a null pointer, so listing ports succeeds without any fiscal
    // object.
    int code = cli::RunKestrel({"ports"}, [] { return static_cast<IDispatch *>(nullptr); }, out, err, source);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(out.str(),
              "COM1    busy     COM1  /dev/ttyS0\n"
              "COM7    free     COM7  /dev/ttyUSB0\n"
              "-       busy     /dev/ttyACM3\n");
}

TEST(Ports, NoPorts) {
    TPortSource source;
    // An empty list is not an error: exit 0 and one message line.
    source.List = [] { return std::vector<platform::SerialPortEntry>{}; };
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunKestrel({"ports"}, [] { return static_cast<IDispatch *>(nullptr); }, out, err, source), 0);
    EXPECT_EQ(out.str(), "No serial ports found.\n");
}

}  // namespace
