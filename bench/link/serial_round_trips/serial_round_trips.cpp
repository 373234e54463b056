// kestrel_serial_round_trips: RunCommand round trips through the serial link (TComPort and
// TCOMProtocol3, on the system clock, as the driver runs them) against a registrar on COM<n>,
// for a given time; prints round trips per second. A plain program rather than a Google
// Benchmark so that the Windows build runs under Wine too, where COMn is whatever the prefix's
// dosdevices/comn points to. run.sh points it at a pseudo-terminal served by kestrel_link_peer
// and runs the native and the Windows builds against it.
//   kestrel_serial_round_trips <port number> [seconds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "link/uComProtocol3.h"

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kestrel_serial_round_trips <port number> [seconds]\n");
        return 2;
    }
    const int number = std::atoi(argv[1]);
    const double seconds = argc > 2 ? std::atof(argv[2]) : 2.0;
    TComPort port;
    port.SetPortNumber(number);
    if (!port.Open()) {
        std::fprintf(stderr, "COM%d will not open: %s\n", number, platform::WideToUtf8(port.ExtResultDescription()).c_str());
        return 1;
    }
    TCOMProtocol3 com(&port);
    const std::string pwd("\x00\x30", 2);
    std::string response;
    long count = 0;
    using Steady = std::chrono::steady_clock;
    const auto start = Steady::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    auto now = start;
    while (now < end) {
        const std::int32_t code = com.RunCommand(response, pwd, "\x11", {}, 0, true);
        if (code != 0) {
            std::fprintf(stderr, "round trip %ld failed with %d\n", count + 1, static_cast<int>(code));
            return 1;
        }
        ++count;
        now = Steady::now();
    }
    const double took = std::chrono::duration<double>(now - start).count();
    std::printf("COM%d: %ld round trips in %.2f s: %.0f per second, %.3f ms each\n", number, count, took,
                count / took, 1000.0 * took / count);
    return 0;
}
