// The operation frame around a body: the start and result lines, the result text, a note that
// replaces the text, and a body that throws (the result line is still written, the exception
// goes on to the automation layer). The registrar object is the command layer's base TDevice,
// which sends nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "common/Common.Log.h"
#include "driver/uDriver.h"
#include "eqmanager/test_host.h"

namespace {

class TProbeDriver : public TDriver {
public:
    using TDriver::RunOperation;
    void GiveDevice() { FDevice = std::make_unique<TDevice>(); }
};

struct OperationFrame : ::testing::Test {
    test_support::DefaultClockGuard clock;
    test_host::TTempFolder folder{"frame"};
    TProbeDriver *d = CreateAutomationObject<TProbeDriver>();
    OperationFrame() {
        TLog::ResetForTests();
        TLog::SetLevel(2);
        TLog::SetFileName(folder.Wide() + OLESTR("/ProtocolDebug.log"));
        d->GiveDevice();
    }
    ~OperationFrame() override {
        d->Release();
        TLog::ResetForTests();
    }
    std::string Log() const { return test_host::ReadAllFiles(folder.Path()); }
};

TEST_F(OperationFrame, ResultTextAndLinesAroundTheBody) {
    WideString description = OLESTR("old");
    const std::int32_t code =
        d->RunOperation(OLESTR("OpenDrawer"), description, [](TDevice &, WideString &) { return 3501 + 0x67; });
    EXPECT_EQ(code, 3501 + 0x67);
    EXPECT_FALSE(description.empty());
    EXPECT_NE(description, OLESTR("old"));
    const std::string log = Log();
    EXPECT_NE(log.find("TDriver: \tStart OpenDrawer"), std::string::npos) << log;
    EXPECT_NE(log.find("ERROR!\tTDriver: \tOpenDrawer [3604] - "), std::string::npos) << log;

    d->RunOperation(OLESTR("PrintText"), description, [](TDevice &, WideString &note) {
        note = OLESTR("своё описание");
        return 3011;
    });
    EXPECT_EQ(description, platform::Utf8ToWide("своё описание"));
}

TEST_F(OperationFrame, ABodyThatThrowsStillGetsItsResultLine) {
    WideString description;
    EXPECT_THROW(d->RunOperation(OLESTR("PrintText"), description,
                                 [](TDevice &, WideString &) -> std::int32_t { throw std::runtime_error("boom"); }),
                 std::runtime_error);
    const std::string log = Log();
    EXPECT_NE(log.find("PrintText [1001] - boom"), std::string::npos) << log;
}

}  // namespace
