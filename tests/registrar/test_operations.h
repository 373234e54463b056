// The table of every TDevice operation with the exact commands it sends against an accepting
// registrar (operations_table_test.cpp), shared with the tests that replay the same operations
// against other answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "registrar_fake/scripted_device.h"

namespace registrar_test {

struct Sent {
    std::string hex;
    std::uint32_t timeout = 0;
    bool wait = true;
};

struct OpCase {
    const char *name;
    std::vector<std::string> answers;  // queued in order
    std::function<std::int32_t(registrar_fake::TScriptedDevice &)> run;
    std::vector<Sent> sent;
};

std::vector<OpCase> AllOperationCases();

}  // namespace registrar_test
