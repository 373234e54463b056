// The information queries over a scripted registrar, where the emulator cannot be made to fail
// one read in the middle: the counters stop at the failing read and leave both outputs empty.
#include <gtest/gtest.h>

#include "automation/uCOMSupport.h"
#include "driver/uDriver.h"
#include "registrar_fake/scripted_device.h"

namespace {

using registrar_fake::TScriptedDevice;

// A driver whose registrar object is a scripted one.
class TScriptedDriver : public TDriver {
public:
    TScriptedDevice &UseScriptedDevice() {
        auto device = std::make_unique<TScriptedDevice>();
        TScriptedDevice &ref = *device;
        FDevice = std::move(device);
        return ref;
    }
};

struct DriverInfo : ::testing::Test {
    TScriptedDriver *d = CreateAutomationObject<TScriptedDriver>();
    TScriptedDevice &device = d->UseScriptedDevice();
    ~DriverInfo() override { d->Release(); }
};

TEST_F(DriverInfo, CountersStopAtAFailingFourthReadAndLeaveBothOutputsEmpty) {
    // Register answers: "55 00", then the value bytes.
    device.Ok("00 10 00 00 00 00").Ok("00 00 00 00 00 00").Ok("02 00").Refuse(0x6C);
    Variant counters = Variant::Int(5), payments = Variant::Int(6);
    WideString description;
    EXPECT_EQ(d->GetCountersInfo(counters, payments, description), 3501 + 0x6C);
    EXPECT_EQ(counters.get().vt, VT_EMPTY);
    EXPECT_EQ(payments.get().vt, VT_EMPTY);
    EXPECT_FALSE(description.empty());
    ASSERT_EQ(device.SentHex().size(), 4u);
    EXPECT_EQ(device.SentHex()[3], "91 35 02 00");
}

TEST_F(DriverInfo, StateFlagsWrittenBeforeAFailingStorageQueryKeepTheirValues) {
    std::string state = "55 00 00 26 12 13 10 30 00";  // operator, reserved, date and time
    state += " 20";                                    // flags: cover open, drawer open, shift open
    state += " 12 34 56 78 00 33 31 00 00 00 00 00 00 00 00 00 00 00 00 00";
    device.Answer(state).Answer("55 01 01").Fail(1011);  // the short state: a receipt open
    std::int32_t v[11];
    for (std::int32_t &x : v) x = -1;
    WideString serial = OLESTR("old"), description;
    EXPECT_EQ(d->GetFPStateInfo(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], serial, description),
              1011);
    EXPECT_EQ(v[0], 1);   // the drawer is open
    EXPECT_EQ(v[2], 2);   // a receipt is open
    EXPECT_EQ(v[5], 1);   // the shift is open
    EXPECT_EQ(v[8], 1);   // the cover is open
    EXPECT_EQ(v[10], -1); // FNState untouched
    EXPECT_TRUE(serial.empty());  // the serial number read at enable: none here
}

}  // namespace

namespace {

// The Z report's wait through the driver when the link fails at once, over and over (a port that
// went away): the driver adds no retry of its own, each query waits out its 500 ms round, and the
// wait ends at the 40 s deadline.
TEST_F(DriverInfo, AZReportWaitOnALinkThatFailsAtOnceIsPacedAndBounded) {
    std::string answer = "55 00 00 26 12 13 10 30 00 00";
    for (int i = 0; i < 20; ++i) answer += " 00";
    device.Answer(answer).OkTimes(3).Ok();  // cancel's state query, the mode entry, the Z report
    for (int i = 0; i < 1000; ++i) device.Fail(1011);
    std::int32_t day = -1, rec = -1, doc = -1;
    double date = 0;
    WideString description;
    EXPECT_EQ(d->PrintZReport(day, rec, doc, date, description, WideString()), 1011);
    std::size_t queries = 0;
    for (const std::string &sent : device.SentHex()) queries += sent == "45";
    const std::uint64_t slept = device.TestClock().TotalSleptMs();
    EXPECT_GE(slept, 40000u);
    EXPECT_LE(slept, 41000u);
    EXPECT_LE(queries, slept / 500 + 1);
    EXPECT_GT(device.Pending(), 0u);
}

}  // namespace
