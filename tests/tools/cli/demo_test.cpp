// `kestrel demo`: every call succeeds against the virtual registrar, each is shown with its result
// and outputs, the paper tape follows with the delivery slip rendered from its template; its calls
// printed as a run file run again as one; a call that fails makes the exit code 1.
#include <algorithm>

#include "cli_fixture.h"
#include "driver/uDriver.h"

namespace {

struct DemoTest : CliFixture {
    DemoTest() {
        factory = [] { return static_cast<IDispatch *>(CreateDriverObject()); };
    }
};

// The lines of text from the one that starts with first, for count lines, trailing spaces cut.
std::vector<std::string> LinesFrom(const std::string &text, const std::string &first, std::size_t count) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line) && lines.size() < count;) {
        if (lines.empty() && line.find(first) == std::string::npos) continue;
        lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    return lines;
}

TEST_F(DemoTest, EveryCallSucceedsAndTheTapeFollows) {
    // The slip as the template lays it out on the registrar's 32 columns: centred title, the order
    // number on the right, an item name wrapped over two rows, sums with two decimals, the VAT
    // computed by the template from the total, the address on one full row.
    const std::vector<std::string> slip = {
        "         СЛИП ДОСТАВКИ",
        "Заказ                     Д-1027",
        "Пицца Маргарита   1 шт    650.00",
        "30 см",
        "Морс клюквенный   2 шт    300.00",
        "ИТОГО                     950.00",
        "в т.ч. НДС 20%            158.33",
        "Адрес: ул. Садовая, д. 5, кв. 12",
        "Курьер: Петров",
        "Подпись   ______________________",
        "",
    };
    for (std::vector<std::string> link : {std::vector<std::string>{}, std::vector<std::string>{"--serial"}}) {
        link.push_back("demo");
        CliResult r = Kestrel(link);
        ASSERT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("  PrintReceipt          True   out: [{\"i4\":1},{\"i4\":1},"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("False"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("СДАЧА                     =14.00"), std::string::npos) << "change of the two payments";
        EXPECT_NE(r.out.find("ТОВАРНЫЙ ЧЕК"), std::string::npos) << "the non-fiscal receipt";
        EXPECT_EQ(LinesFrom(r.out, "СЛИП ДОСТАВКИ", slip.size()), slip);
        for (const char *call : {"OpenDay", "Encash", "UploadTemplate", "PrintTemplateDocument", "PrintXReport",
                                 "PrintZReport", "GetCountersInfo"})
            EXPECT_NE(r.out.find(std::string("  ") + call + " "), std::string::npos) << call;
        EXPECT_NE(r.out.find("15 calls, all succeeded, in "), std::string::npos);
    }
}

TEST_F(DemoTest, ItsCallsRunAgainAsARunFile) {
    CliResult printed = Kestrel({"demo", "--print-run"});
    ASSERT_EQ(printed.code, 0) << printed.err;
    CliResult r = Kestrel({"-q", "--emulator", "run", Write("demo.json", printed.out)});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    for (const nlohmann::json &call : r.Calls()) EXPECT_EQ(call["result"], true) << call.dump();
}

TEST_F(DemoTest, ACallThatFailsMakesTheExitCodeOne) {
    // The fiscal base object answers every registrar operation with "not supported".
    factory = [] { return static_cast<IDispatch *>(CreateAutomationObject<TCliTestFR>()); };
    CliResult r = Kestrel({"-q", "demo"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("  OpenDay               False"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Команда не поддерживается устройством"), std::string::npos);
    EXPECT_NE(r.out.find(" failed, in "), std::string::npos);
}

}  // namespace
