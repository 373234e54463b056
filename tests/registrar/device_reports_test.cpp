// The X and Z reports and their waits, driven by the test clock: the 500 ms rounds, the state
// and printer-flag decisions, the 40 s window in which a Z report's registrar may stay silent
// (no answer at all, whether the link reports it as 1011 or 1007), and the final wait.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "registrar_fake/scripted_device.h"

using registrar_fake::TScriptedDevice;

namespace {

std::size_t CountOf(const TScriptedDevice &d, const std::string &hex) {
    std::size_t n = 0;
    for (const std::string &s : d.SentHex()) n += s == hex;
    return n;
}

TEST(XReport, PollsEvery500msWhileTheReportPrints) {
    TScriptedDevice d;
    d.Ok().Answer("55 22 00").Answer("55 22 00").Answer("55 22 00").Answer("55 02 00");
    EXPECT_EQ(d.XReport(1), 0);
    EXPECT_EQ(d.TestClock().Sleeps(), (std::vector<std::uint32_t>{500, 500, 500, 500}));
    EXPECT_EQ(CountOf(d, "45"), 4u);
    for (std::size_t i = 1; i < d.Commands().size(); ++i) EXPECT_EQ(d.Commands()[i].Timeout, 2000u);
}

TEST(XReport, FinalStateAndPrinterFlagsDecideTheResult) {
    struct {
        const char *state;
        std::int32_t result;
    } const cases[] = {{"55 02 03", 3001}, {"55 02 02", 3605}, {"55 02 06", 3605},
                       {"55 02 04", 3606}, {"55 02 00", 0},    {"55 05 00", 3502}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        TScriptedDevice d;
        d.Ok().Answer(c.state);
        EXPECT_EQ(d.XReport(1), c.result);
    }
}

TEST(XReport, RefusalAndLinkFailureEndTheWait) {
    TScriptedDevice d;
    d.Refuse(0x9C);
    EXPECT_EQ(d.XReport(1), 3657);
    EXPECT_TRUE(d.TestClock().Sleeps().empty());
    d.Ok().Answer("55 22 00").Fail(1011);
    EXPECT_EQ(d.XReport(2), 1011);
}

TEST(ZReport, RidesOutSilenceAndReturnsAfterTheFinalWait) {
    TScriptedDevice d;
    // 30 s without any answer (two state queries the link gave up on after 15 s each).
    d.Ok().Fail(1011, 15000).Fail(1011, 15000).Answer("55 03 00");
    EXPECT_EQ(d.ZReport(), 0);
    EXPECT_EQ(d.Commands()[0].Timeout, 40000u);
    EXPECT_EQ(CountOf(d, "45"), 3u);
    EXPECT_EQ(d.TestClock().Sleeps(), (std::vector<std::uint32_t>{500, 500}));
}

TEST(ZReport, SilenceLongerThan40sFailsWithTheLinksCode) {
    {
        TScriptedDevice d;
        d.Ok();
        for (int i = 0; i < 5; ++i) d.Fail(1011, 15000);
        EXPECT_EQ(d.ZReport(), 1011);
        EXPECT_EQ(CountOf(d, "45"), 3u);  // at 15 s and 30 s the window is still open, at 45 s not
    }
    {
        TScriptedDevice d;
        d.Ok();
        for (int i = 0; i < 25; ++i) d.Fail(1007, 2000);
        EXPECT_EQ(d.ZReport(), 1007);
        EXPECT_EQ(CountOf(d, "45"), 21u);  // the query that ends exactly at 40 s is still retried
    }
}

TEST(ZReport, ARegistrarThatNeverAnswersAgainEndsAfterTheWindow) {
    TScriptedDevice d;
    d.Ok();  // then the script is empty: every query waits out the link's 15 s
    EXPECT_EQ(d.ZReport(), 1011);
    EXPECT_EQ(CountOf(d, "45"), 3u);
}

TEST(ZReport, AnyOtherFailureEndsTheWaitAtOnce) {
    TScriptedDevice d;
    d.Ok().Fail(1011, 15000).Answer("56 00 00");
    EXPECT_EQ(d.ZReport(), 1014);
    EXPECT_EQ(d.TestClock().Sleeps().size(), 1u);
}

TEST(ZReport, WaitsWhilePrintingOrClearing) {
    TScriptedDevice d;
    d.Ok().Answer("55 23 00").Answer("55 17 00").Answer("55 04 01");
    EXPECT_EQ(d.ZReport(), 3001);  // out of paper, after the final wait; the state itself is not tested
    EXPECT_EQ(d.TestClock().Sleeps(), (std::vector<std::uint32_t>{500, 500, 500, 500}));
}

TEST(ZReport, RefusedReportDoesNotWait) {
    TScriptedDevice d;
    d.Refuse(0x88);
    EXPECT_EQ(d.ZReport(), 3637);
    EXPECT_EQ(d.Commands().size(), 1u);
    EXPECT_TRUE(d.TestClock().Sleeps().empty());
}

TEST(Documents, RefusalsAreRegistrarCodes) {
    TScriptedDevice d;
    d.Refuse(0xA2).Refuse(0xAA);
    EXPECT_EQ(d.PrintRepByDays(1, 2, false), 3663);
    EXPECT_EQ(d.PrintDocByNum(7), 3671);
}

}  // namespace

TEST(ZReport, ALinkThatFailsAtOnceIsAskedEveryRoundNotInASpin) {
    TScriptedDevice d;
    d.Ok();
    for (int i = 0; i < 200; ++i) d.Fail(1011, 0);  // the port is gone: every query fails at once
    EXPECT_EQ(d.ZReport(), 1011);
    // One query per 500 ms round through the 40 s window, not thousands.
    EXPECT_EQ(CountOf(d, "45"), 82u);
    EXPECT_GE(d.TestClock().TotalSleptMs(), 40000u);
}
