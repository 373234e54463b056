// The base of the driver's end-to-end tests: one TDriverSession per test, over loopback TCP or a
// pseudo-terminal (the test parameter), and small readers of what the emulator holds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "driver_e2e/driver_e2e.h"
#include "driver_e2e/receipt_builders.h"

namespace driver_e2e {

class DriverE2E : public ::testing::TestWithParam<TLink> {
protected:
    void SetUp() override { NewSession(); }
    // A fresh session (the previous one gone first), for tests that run a table of cases.
    void NewSession(const emulator::EmulatorOptions &options = TestOptions()) {
        s.reset();
        s = std::make_unique<TDriverSession>(GetParam(), options);
    }
    void TearDown() override { s.reset(); }

    // Starts the session or fails the test.
    void StartOrFail(const TSettingPairs &extra = {}) { ASSERT_TRUE(s->Start(extra)) << s->Error(); }
    PublicCall Receipt(const std::vector<TItem> &items, const std::vector<TPayment> &payments, const TCommon &common) {
        return s->Call(OLESTR("PrintReceipt"), ReceiptInData(items, payments, common));
    }
    emulator::Emulator &Emu() { return s->Emu(); }
    // The field of table 2, row 1 as the register holds it.
    std::string CommonField(int field) {
        const emulator::RegisterState st = Emu().State();
        const auto it = st.tables.find({2, 1, field});
        return it == st.tables.end() ? std::string() : it->second;
    }

    std::unique_ptr<TDriverSession> s;
};

inline std::string LinkName(const ::testing::TestParamInfo<TLink> &info) {
    return info.param == TLink::Tcp ? "Tcp" : "Pty";
}

#define KESTREL_BOTH_LINKS(suite) \
    INSTANTIATE_TEST_SUITE_P(Links, suite, ::testing::Values(TLink::Tcp, TLink::Pty), LinkName)

}  // namespace driver_e2e
