// `kestrel run` and `kestrel call` on a fiscal object without a registrar: one JSON object per
// call, outputs in the typed form that feed back as inputs, the stop at the first False, the exit
// codes, and bad input refused with one line naming the place before any call is made.
#include "cli_fixture.h"

namespace {

using nlohmann::json;

using RunTest = CliFixture;

TEST_F(RunTest, PrintsOneObjectPerCallWithResultAndOutputs) {
    std::string file = Write("run.json", R"({"calls": [
        {"method": "Init"},
        {"method": "Open", "in": ["KKT7"]},
        {"method": "GetDeviceInfo"},
        {"method": "Close"}]})");
    // With -q nothing goes to standard error on success. Compare
    // WrapsTheMethodInTheHostsLifeCycle, where Init and Open are reported there.
    CliResult r = Kestrel({"-q", "run", file});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<json> calls = r.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0]["method"], "Init");
    EXPECT_EQ(calls[0]["result"], true);
    // Init's out is a single typed string rather than a list, and "description" repeats its text.
    // GetDeviceInfo's out is a list of 15 values.
    EXPECT_EQ(calls[0]["out"], json::parse(R"({"bstr": "Нет ошибок"})"));
    EXPECT_EQ(calls[0]["description"], "Нет ошибок");
    EXPECT_EQ(calls[1]["result"], true);
    EXPECT_EQ(calls[2]["out"].size(), 15u);
    EXPECT_EQ(calls[2]["out"][0], json::parse(R"({"bstr": "FiscalPrinter"})"));
    EXPECT_EQ(calls[2]["description"], "");
    // "code" is present only when the result is false, as the failing call in the next test shows.
    EXPECT_FALSE(calls[2].contains("code"));
    EXPECT_EQ(calls[3]["result"], true);
}

TEST_F(RunTest, StopsAtTheFirstFalseUnlessKeepGoing) {
    std::string file = Write("run.json", R"({"calls": [
        {"method": "PrintXReport", "in": [null, "Иванов"]},
        {"method": "GetDeviceInfo"}]})");
    CliResult stop = Kestrel({"-q", "run", file});
    // The first call returns False, so the run stops: exit 1 and a single printed object.
    EXPECT_EQ(stop.code, 1);
    ASSERT_EQ(stop.Calls().size(), 1u);
    json failed = stop.Calls()[0];
    EXPECT_EQ(failed["result"], false);
    EXPECT_EQ(failed["code"], 1003);
    EXPECT_EQ(failed["description"], "Команда не поддерживается устройством");
    EXPECT_EQ(failed["out"], json::parse(R"([{"i4": 1003}, {"bstr": "Команда не поддерживается устройством"}])"));

    CliResult go = Kestrel({"-q", "run", "--keep-going", file});
    // --keep-going runs the second call, which succeeds, but the exit code stays 1 because an
    // earlier call failed.
    EXPECT_EQ(go.code, 1);
    ASSERT_EQ(go.Calls().size(), 2u);
    EXPECT_EQ(go.Calls()[1]["result"], true);
}

TEST_F(RunTest, OutputsFeedBackAsInputs) {
    // Templates: DownloadTemplate's outputs are UploadTemplate's inputs after the number.
    std::string up = Write("up.json", R"({"calls": [
        {"method": "Init"}, {"method": "Open", "in": ["KKT7"]},
        {"method": "UploadTemplate", "in": [3, "Слип", [["Шапка", {"i4": 1}, {"cy": "1.5"}, {"date": "2026-12-13T10:30:00"}]]]},
        {"method": "DownloadTemplate", "in": [3]}]})");
    CliResult first = Kestrel({"-q", "run", up});
    ASSERT_EQ(first.code, 0) << first.out << first.err;
    // out[0] is the template's name and out[1] its rows. The date in row 0, column 3 must come
    // back exactly as it was uploaded.
    json downloaded = first.Calls()[3]["out"];
    EXPECT_EQ(downloaded[1][0][3], json::parse(R"({"date": "2026-12-13T10:30:00"})"));
    // The same outputs are uploaded again under another device ID, KKT8. The second download must
    // equal the first, so nothing is lost in the round trip.
    json again = {{"calls",
                   {{{"method", "Init"}},
                    {{"method", "Open"}, {"in", {"KKT8"}}},
                    {{"method", "UploadTemplate"}, {"in", {3, downloaded[0], downloaded[1]}}},
                    {{"method", "DownloadTemplate"}, {"in", {3}}}}}};
    CliResult second = Kestrel({"-q", "run", Write("again.json", again.dump())});
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.Calls()[3]["out"], downloaded);

    // Settings: GetSettings' output is SetSettings' input (passwords shown to feed them back).
    CliResult get = Kestrel({"-q", "--show-secrets", "run", Write("get.json", R"({"calls": [{"method": "GetSettings"}]})")});
    json settings = get.Calls()[0]["out"];
    // Row 3, column 1 of the settings table is changed. GetSettings after SetSettings must then
    // return exactly this edited table.
    settings[0]["cells"][3][1] = json{{"i4", 30}};  // MaxReceiptRowLength
    json set = {{"calls", {{{"method", "SetSettings"}, {"in", settings}}, {{"method", "GetSettings"}}}}};
    CliResult back = Kestrel({"-q", "--show-secrets", "run", Write("set.json", set.dump())});
    ASSERT_EQ(back.code, 0) << back.err;
    EXPECT_EQ(back.Calls()[1]["out"], settings);
}

TEST_F(RunTest, PasswordsAreMaskedInPrintedSettings) {
    CliResult r = Kestrel({"-q", "run", Write("get.json", R"({"calls": [{"method": "GetSettings"}]})")});
    ASSERT_EQ(r.code, 0);
    // Masking is checked two ways. The raw value must not appear anywhere, and each row whose ID
    // contains "Password" must show "***" in columns 1 and 3. Exactly two such rows are expected.
    EXPECT_EQ(r.out.find("\"0000\""), std::string::npos);
    int masked = 0;
    std::vector<json> calls = r.Calls();
    for (const json &row : calls[0]["out"][0]["cells"]) {
        std::string id = row[0]["bstr"];
        if (id.find("Password") == std::string::npos) continue;
        EXPECT_EQ(row[1], json::parse(R"({"bstr": "***"})"));
        EXPECT_EQ(row[3], json::parse(R"({"bstr": "***"})"));
        ++masked;
    }
    EXPECT_EQ(masked, 2) << r.out;
}

// Each case holds the file's contents and the start of standard error as it reads with the bare
// name "run.json".
struct BadInput {
    const char *file;
    const char *message;  // the start of standard error
};

TEST_F(RunTest, BadInputIsExitTwoWithOneLineNamingThePlace) {
    const BadInput cases[] = {
        {"{\"calls\": [\n  {\"method\": \"GetSettings\",}\n]}", "run.json:2:28: syntax error"},
        {"", "run.json:1:1: syntax error"},
        {"[]", "run.json: a run file is an object"},
        {R"({"calls": {}})", "run.json: calls: a list of calls"},
        {R"({"calls": [], "extra": 1})", "run.json: unknown key \"extra\""},
        {R"({"calls": [42]})", "run.json: calls[0]: a call is an object"},
        {R"({"calls": [{"in": []}]})", "run.json: calls[0].method: the method's name"},
        {R"({"calls": [{"method": "GetSettings", "inn": []}]})", "run.json: calls[0]: unknown key \"inn\""},
        {R"({"calls": [{"method": "PrintText", "in": "text"}]})", "run.json: calls[0].in: a list of the inputs"},
        {R"({"calls": [{"method": "Encash", "in": [1, {"cy": "1.00001"}]}]})", "run.json: calls[0].in[1]: \"cy\""},
        {R"({"calls": [{"method": "GetSettings", "timeout": "10"}]})", "run.json: calls[0].timeout: a whole number"},
        {R"({"calls": [{"method": "GetSettings", "timeout": 3000000000}]})", "run.json: calls[0].timeout: a whole number"},
        {R"({"calls": [{"method": "Init", "in": [1]}]})", "run.json: calls[0].in: Init takes no inputs"},
        {R"({"calls": [{"method": "Open", "in": []}]})", "run.json: calls[0].in: Open takes the device ID"},
        {R"({"calls": [{"method": "Open", "in": ["../etc"]}]})", "run.json: calls[0].in[0]: device ID \"../etc\""},
        {R"({"calls": [{"method": "GetSettings"}, {"method": "PrintRecept"}]})",
         "run.json: calls[1].method: unknown method \"PrintRecept\""},
    };
    for (const BadInput &c : cases) {
        CliResult r = Kestrel({"-q", "run", Write("run.json", c.file)});
        EXPECT_EQ(r.code, 2) << c.file;
        // substr(8) drops the 8 characters of "run.json", so "run.json: calls[0]..." is expected
        // as "kestrel: " + full path + ": calls[0]...".
        std::string expected = "kestrel: " + Path("run.json") + std::string(c.message).substr(8);
        EXPECT_EQ(r.err.rfind(expected, 0), 0u) << c.file << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "") << "no call is made before the file is known good: " << c.file;
    }
    // Without -q a missing file is still exit 2, with exactly one line of error.
    CliResult missing = Kestrel({"run", Path("absent.json")});
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err, "kestrel: " + Path("absent.json") + ": cannot be read\n");
}

using CallTest = CliFixture;

// call wraps the method in Init and Open and reports both on standard error. It sends no Enable,
// since GetDeviceInfo needs no connection.
TEST_F(CallTest, WrapsTheMethodInTheHostsLifeCycle) {
    CliResult r = Kestrel({"call", "GetDeviceInfo"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.Calls().size(), 1u);
    EXPECT_EQ(r.Calls()[0]["method"], "GetDeviceInfo");
    EXPECT_NE(r.err.find("kestrel: Init: Нет ошибок"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("kestrel: Open: Нет ошибок"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Enable"), std::string::npos) << "GetDeviceInfo needs no connection";

    // Arguments that parse as JSON are JSON: "-1" is a number. Encash gets 1003 because there is
    // no registrar to accept it.
    CliResult fiscal = Kestrel({"-q", "call", "Encash", "-1", R"({"cy": "-5.5"})"});
    EXPECT_EQ(fiscal.code, 1);
    ASSERT_EQ(fiscal.Calls().size(), 1u);
    EXPECT_EQ(fiscal.Calls()[0]["code"], 1003);
}

TEST_F(CallTest, ArgumentsAndInputFiles) {
    // UploadTemplate's inputs from arguments (JSON where it looks like JSON, text otherwise), then
    // DownloadTemplate's from a file; both in one process-wide template store.
    CliResult up = Kestrel({"-q", "call", "UploadTemplate", "5", "Чек", R"([["Шапка", 1]])"});
    EXPECT_EQ(up.code, 0) << up.err;
    CliResult down = Kestrel({"-q", "call", "--in", Write("in.json", "[5]"), "DownloadTemplate"});
    ASSERT_EQ(down.code, 0) << down.err;
    EXPECT_EQ(down.Calls()[0]["out"], json::parse(R"([{"bstr": "Чек"}, [[{"bstr": "Шапка"}, {"i4": 1}]]])"));

    const std::pair<std::vector<std::string>, const char *> bad[] = {
        {{"call", "PrintText", "{\"i4\": 1"}, "kestrel: argument 1:1:9: syntax error"},
        {{"call", "PrintText", R"({"i4": "x"})"}, "kestrel: call.in[0]: \"i4\" needs a whole number"},
        {{"call", "PrintTxt", "x"}, "kestrel: call.method: unknown method \"PrintTxt\""},
        {{"call", "--in", Write("object.json", "{}"), "PrintText"}, "the file holds the list of inputs"},
        {{"call", "--in", Write("list.json", "[1]"), "PrintText", "x"}, "kestrel: call: give the inputs as ARGS or --in"},
        {{"--device", "a/b", "call", "GetSettings"}, "kestrel: --device: device ID \"a/b\""},
        {{"call"}, "kestrel: "},
        {{"frobnicate"}, "kestrel: unknown command \"frobnicate\""},
        {{"run", "x.json", "--bogus"}, "kestrel: The following argument was not expected: --bogus"},
    };
    for (const auto &[args, message] : bad) {
        CliResult r = Kestrel(args);
        // args.back() is printed only to tell the failing case apart.
        EXPECT_EQ(r.code, 2) << args.back();
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// --help is exit 0 and goes to standard output for each command and for the top level.
TEST_F(CallTest, HelpForEveryCommand) {
    for (const char *command : {"call", "run", "settings"}) {
        CliResult r = Kestrel({command, "--help"});
        EXPECT_EQ(r.code, 0) << command;
        EXPECT_NE(r.out.find(command), std::string::npos) << r.out;
    }
    CliResult top = Kestrel({"--help"});
    EXPECT_EQ(top.code, 0);
    for (const char *command : {"call", "run", "settings"}) EXPECT_NE(top.out.find(command), std::string::npos);
}

}  // namespace
