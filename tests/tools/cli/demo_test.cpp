// `kestrel demo`: every call succeeds against the virtual registrar, each is shown with its result
// and outputs, the paper tape follows; its calls printed as a run file run again as one.
#include "cli_fixture.h"
#include "driver/uDriver.h"

namespace {

struct DemoTest : CliFixture {
    DemoTest() {
        factory = [] { return static_cast<IDispatch *>(CreateDriverObject()); };
    }
};

TEST_F(DemoTest, EveryCallSucceedsAndTheTapeFollows) {
    for (std::vector<std::string> link : {std::vector<std::string>{}, std::vector<std::string>{"--serial"}}) {
        link.push_back("demo");
        CliResult r = Kestrel(link);
        ASSERT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("  PrintReceipt          True   out: [{\"i4\":1},{\"i4\":1},"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("False"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("СДАЧА                     =14.00"), std::string::npos) << "change of the two payments";
        EXPECT_NE(r.out.find("ТОВАРНЫЙ ЧЕК"), std::string::npos) << "the non-fiscal receipt";
        EXPECT_NE(r.out.find("Курьер: Петров"), std::string::npos) << "the text slip";
        for (const char *call : {"OpenDay", "Encash", "PrintText", "PrintXReport", "PrintZReport", "GetCountersInfo"})
            EXPECT_NE(r.out.find(std::string("  ") + call + " "), std::string::npos) << call;
        EXPECT_NE(r.out.find("calls, all succeeded, in "), std::string::npos);
    }
}

TEST_F(DemoTest, ItsCallsRunAgainAsARunFile) {
    CliResult printed = Kestrel({"demo", "--print-run"});
    ASSERT_EQ(printed.code, 0) << printed.err;
    CliResult r = Kestrel({"-q", "--emulator", "run", Write("demo.json", printed.out)});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    for (const nlohmann::json &call : r.Calls()) EXPECT_EQ(call["result"], true) << call.dump();
}

}  // namespace
