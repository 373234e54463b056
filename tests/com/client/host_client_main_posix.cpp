// The native run of the host scenario: the same scenario code as the compiled Windows client,
// given a driver object created in-process as the class factory creates it, so the Wine runs
// can be compared with it.
//   kestrel_host_scenario <tcp port> <devices folder> <report file> [<not run>]
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "automation/uCOMSupport.h"
#include "driver/uDriver.h"
#include "host_scenario.h"

int main(int argc, char **argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: kestrel_host_scenario <tcp port> <devices folder> <report file> [<not run>]\n");
        return 2;
    }
    ScenarioOptions options;
    options.TcpPort = std::atoi(argv[1]);
    if (argc == 5) options.NotRun = platform::Utf8ToWide(argv[4]);
    options.DevicesFolder = platform::Utf8ToWide(argv[2]);
    TDriver *driver = CreateAutomationObject<TDriver>();
    WideString report;
    bool ok = RunHostScenario(driver, options, report);
    driver->Release();
    std::ofstream(argv[3], std::ios::binary) << platform::WideToUtf8(report);
    return ok ? 0 : 1;
}
