// `kestrel run` and `kestrel call` with the registrar driver against the virtual registrar
// started in-process (--emulator: loopback TCP; --serial: a pseudo-terminal as a COM port):
// results, document outputs, the registrar's refusals as exit code 1, what was printed, and `kestrel
// state` with the registrar reachable and not.
#include "cli_fixture.h"
#include "driver/uDriver.h"
#include "platform/tcp_socket.h"

namespace {

using nlohmann::json;

// Two items (one with a discount, two tax codes) paid in cash and by card.
json ReceiptCall(const char *cash, const char *card = "70") {
    // Builds one PrintReceipt call: a 22-column item table, a 5-column payment table with the cash
    // and card sums spliced into "cy" strings, and the receipt parameters with a total of 166.
    // That total is 45.50 × 2 = 91 for the first item plus 80 − 5 = 75 for the second; the default
    // 100 cash + 70 card = 170 covers it.
    return json::parse(R"({"method": "PrintReceipt", "in": [
        {"dims": [22, 2], "cells": [
          ["Хлеб", "", "", 1, {"cy": "45.50"}, 2.0, "", {"cy": "0"}, {"cy": "0"}, {"cy": "91"}, -1, {"cy": "0"},
           {"cy": "0"}, -1, {"cy": "0"}, {"cy": "0"}, "", "", "", 2, 1, 4],
          ["Молоко", "", "", 1, {"cy": "80"}, 1.0, "", {"cy": "5"}, {"cy": "0"}, {"cy": "75"}, -1, {"cy": "0"},
           {"cy": "0"}, -1, {"cy": "0"}, {"cy": "0"}, "", "", "", 1, 1, 4]]},
        {"dims": [5, 2], "cells": [[0, {"cy": ")" + std::string(cash) + R"("}, "", "", ""], [1, {"cy": ")" + std::string(card) + R"("}, "", "", ""]]},
        [0, true, 0, {"cy": "0"}, {"cy": "166"}, "", "", "", 0, 0, 0, null, "Иванов И.И."]]})");
}

// The middle calls sit between Init, Open("KKT1"), Enable and Disable, Close, so the first middle
// call's result is at index 3 and one middle call makes six result lines.
json LifeCycle(std::initializer_list<json> middle) {
    json calls = json::array({json{{"method", "Init"}}, json{{"method", "Open"}, {"in", {"KKT1"}}}, json{{"method", "Enable"}}});
    for (const json &c : middle) calls.push_back(c);
    calls.push_back(json{{"method", "Disable"}});
    calls.push_back(json{{"method", "Close"}});
    return json{{"calls", calls}};
}

struct EmulatorRunTest : CliFixture {
    EmulatorRunTest() {
        // Uses the registrar driver instead of the fixture's base fiscal object, so calls reach
        // the virtual registrar.
        factory = [] { return static_cast<IDispatch *>(CreateDriverObject()); };
    }
};

TEST_F(EmulatorRunTest, FiscalReceiptGivesTheDocumentOutputs) {
    CliResult r = Kestrel({"--emulator", "run", Write("r.json", LifeCycle({ReceiptCall("100")}).dump())});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    std::vector<json> calls = r.Calls();
    ASSERT_EQ(calls.size(), 6u);
    // Index 3 skips the three opening calls Init, Open and Enable.
    const json &receipt = calls[3];
    EXPECT_EQ(receipt["result"], true);
    ASSERT_EQ(receipt["out"].size(), 4u);
    EXPECT_EQ(receipt["out"][0], json::parse(R"({"i4": 1})"));  // the shift the receipt opened
    EXPECT_EQ(receipt["out"][1], json::parse(R"({"i4": 1})"));  // the first receipt of the shift
    EXPECT_TRUE(receipt["out"][2].contains("i4"));
    EXPECT_TRUE(receipt["out"][3].contains("date"));
    // --emulator starts the virtual registrar in-process and reports its loopback address on
    // standard error.
    EXPECT_NE(r.err.find("kestrel: virtual registrar at 127.0.0.1:"), std::string::npos);
}

TEST_F(EmulatorRunTest, RefusedReceiptStopsTheRunWithExitOne) {
    // 200 by card is more than the total of 166: the registrar refuses the payment.
    std::string file = Write("r.json", LifeCycle({ReceiptCall("0", "200")}).dump());
    CliResult r = Kestrel({"-q", "--emulator", "run", file});
    EXPECT_EQ(r.code, 1);
    std::vector<json> calls = r.Calls();
    // By default the run stops at the first failing call, so only the three opening calls and the
    // refused receipt appear.
    ASSERT_EQ(calls.size(), 4u) << "Disable and Close are not made after the failure";
    EXPECT_EQ(calls[3]["result"], false);
    EXPECT_EQ(calls[3]["code"], 3501 + 0x71);
    EXPECT_FALSE(calls[3]["description"].get<std::string>().empty());
    // The failing call's first output carries the same code as the call's result.
    EXPECT_EQ(calls[3]["out"][0]["i4"], calls[3]["code"]);

    // --keep-going runs the remaining calls, so Disable and Close still appear and Close succeeds,
    // yet the earlier failure keeps the exit code at 1.
    CliResult all = Kestrel({"-q", "--emulator", "run", "--keep-going", file});
    EXPECT_EQ(all.code, 1);
    ASSERT_EQ(all.Calls().size(), 6u);
    EXPECT_EQ(all.Calls()[5]["result"], true);
}

TEST_F(EmulatorRunTest, CallEnablesAroundAFiscalMethod) {
    // Only the "in" array is written, as the inputs file for `call`, which wraps the method in the
    // steps checked below and logs each one to standard error.
    json inputs = ReceiptCall("100")["in"];
    CliResult r = Kestrel({"--emulator", "call", "--in", Write("in.json", inputs.dump()), "PrintReceipt"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    ASSERT_EQ(r.Calls().size(), 1u);
    EXPECT_EQ(r.Calls()[0]["out"][1], json::parse(R"({"i4": 1})"));
    for (const char *step : {"Init", "Open", "SetSettings", "Enable", "Disable", "Close"})
        EXPECT_NE(r.err.find(std::string("kestrel: ") + step + ": "), std::string::npos) << step << "\n" << r.err;

    // Without the virtual registrar the stored settings point nowhere: Enable fails, exit 1.
    CliResult offline = Kestrel({"-q", "--device", "KKT9", "settings", "--set", "ConnectionType=1", "--set",
                                 "IPAddress=127.0.0.1", "--set", "TCPPort=1"});
    ASSERT_EQ(offline.code, 0) << offline.err;
    // Reuses the inputs file written above; the run ends at the failed Enable, so PrintReceipt
    // itself never runs and only one result line is printed.
    CliResult failed = Kestrel({"-q", "--device", "KKT9", "call", "--in", Path("in.json"), "PrintReceipt"});
    EXPECT_EQ(failed.code, 1);
    ASSERT_EQ(failed.Calls().size(), 1u);
    EXPECT_EQ(failed.Calls()[0]["method"], "Enable");
    EXPECT_EQ(failed.Calls()[0]["result"], false);
}

TEST_F(EmulatorRunTest, SerialLinkOverAPseudoTerminal) {
    CliResult r = Kestrel({"--emulator", "--serial", "run", Write("r.json", LifeCycle({ReceiptCall("100")}).dump())});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.Calls()[3]["result"], true);
    // --serial links the driver over a pseudo-terminal that the driver sees under the COM9 name.
    EXPECT_NE(r.err.find(" as COM9"), std::string::npos) << r.err;
}

TEST_F(EmulatorRunTest, SettingsOfTheDriverMaskItsPasswords) {
    CliResult r = Kestrel({"settings"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("ConnectPassword"), std::string::npos);
    // The ConnectPassword name is listed, but the value "0000" must not appear anywhere in the
    // output.
    EXPECT_EQ(r.out.find("0000"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ConnectionType"), std::string::npos);
}

TEST_F(EmulatorRunTest, StateNamesEachValueOfTheRegistrarsState) {
    CliResult r = Kestrel({"-q", "--emulator", "state"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    // Each state value's name starts a line and is padded to a fixed column.
    for (const char *line : {"DayState      ", "SerialNumber  ", "FPDate        ", "DocumentNum   ", "DocQuantity   "})
        EXPECT_NE(r.out.find(std::string("\n") + line), std::string::npos) << line << "\n" << r.out;
}

TEST_F(EmulatorRunTest, StateOfAnUnreachableRegistrarIsExitOneAndOneLine) {
    // A loopback port nobody listens on: the connection is refused at Enable.
    platform::LoopbackListener listener;
    // Listening and then closing yields a loopback port that is free, so connecting to it is
    // refused.
    ASSERT_TRUE(listener.Listen());
    const std::string port = std::to_string(listener.Port());
    listener.Close();
    CliResult stored = Kestrel({"-q", "--device", "KKT9", "settings", "--set", "ConnectionType=1", "--set",
                                "IPAddress=127.0.0.1", "--set", "TCPPort=" + port});
    ASSERT_EQ(stored.code, 0) << stored.err;

    CliResult r = Kestrel({"-q", "--device", "KKT9", "state"});
    EXPECT_EQ(r.code, 1);
    // With -q nothing goes to standard error; the failure is reported only as one JSON line on
    // standard output.
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    const json failed = json::parse(r.out);
    EXPECT_EQ(failed["method"], "Enable");
    EXPECT_EQ(failed["result"], false);
    EXPECT_EQ(failed["code"], 4002);
    EXPECT_EQ(failed["description"], "Ошибка при установлении подключения к ФР");
}

}  // namespace
