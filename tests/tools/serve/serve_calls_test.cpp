// Calls through the service against virtual registrars: a trading day over HTTP, two clients on one
// device served in arrival order, two devices served in parallel, the link restored after a lost
// one, the device listing and description, and no password in any answer or log line.
#include <future>
#include <thread>

#include "serve_fixture.h"

namespace serve_test {
namespace {

// An empty subclass that gives these tests their own suite name while they share all of the
// fixture.
struct ServeCallsTest : TServeFixture {};

TEST_F(ServeCallsTest, TradingDayOverHttp) {
    AddEmulatedDevice("KKT1");
    StartService();
    std::vector<std::string> answers;
    // Posts the method to KKT1 and checks for HTTP 200, the echoed method name and result true.
    // Each raw body is kept so that the password check at the end covers every answer of the day.
    auto call = [&](const std::string &method, const json &body) {
        httplib::Result r = Post("KKT1", method, body);
        EXPECT_TRUE(r && r->status == 200) << method << ": " << Parse(r).dump();
        json j = Parse(r);
        EXPECT_EQ(j["method"], method);
        EXPECT_EQ(j["result"], true) << j.dump();
        // On a transport failure r is empty and an empty string is kept, which the later search
        // cannot match.
        answers.push_back(r ? r->body : "");
        return j;
    };
    json day = call("OpenDay", json{{"in", json::array({"1", "Иванов И.И."})}});
    // OpenDay must answer with the i4 value 1 in out[0].
    EXPECT_EQ(day["out"][0], (json{{"i4", 1}}));
    json first = call("PrintReceipt", ReceiptBody("Хлеб", "45.50"));
    json second = call("PrintReceipt", ReceiptBody("Молоко", "80"));
    // out[1] must count receipts within the shift, 1 then 2. out[2] must rise by exactly one
    // between the two receipts, since no other document is made between them.
    EXPECT_EQ(first["out"][1], (json{{"i4", 1}}));
    EXPECT_EQ(second["out"][1], (json{{"i4", 2}}));
    EXPECT_EQ(second["out"][2]["i4"].get<int>(), first["out"][2]["i4"].get<int>() + 1) << "document numbers";
    call("Encash", json{{"in", json::array({1, json{{"cy", "500"}}, "", ""})}});
    call("PrintXReport", json::object());
    json z = call("PrintZReport", json{{"in", json::array({"1", "Иванов И.И."})}});

    // Documents reads the emulator's journal in order. The expected list has five entries for six
    // calls, so the X report must leave no journal document.
    std::vector<std::string> types;
    for (const json &d : Documents("KKT1")) types.push_back(d["type"]);
    EXPECT_EQ(types, (std::vector<std::string>{"shift_open", "receipt", "receipt", "cash_in", "shift_close"}));
    std::vector<json> receipts = Documents("KKT1", "receipt");
    ASSERT_EQ(receipts.size(), 2u);
    EXPECT_EQ(receipts[0]["items"][0]["name"], "Хлеб");
    // The journal's doc field must equal the document number the HTTP answer reported for the
    // first receipt.
    EXPECT_EQ(receipts[0]["doc"], first["out"][2]["i4"]);

    json listing = Parse(Get("/devices"));
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_EQ(listing[0]["device"], "KKT1");
    EXPECT_EQ(listing[0]["state"], "enabled");
    // last_result must hold the most recent call on the device, here the Z report.
    EXPECT_EQ(listing[0]["last_result"]["method"], "PrintZReport");
    EXPECT_EQ(listing[0]["last_result"]["result"], true);

    httplib::Result described = Get("/devices/KKT1");
    ASSERT_TRUE(described && described->status == 200);
    json d = Parse(described);
    EXPECT_EQ(d["info"]["result"], true);
    EXPECT_EQ(d["info"]["out"][6], (json{{"bstr", "TavraEq.KestrelONLINE"}}));
    EXPECT_EQ(d["state_report"]["GetFPStateInfo"]["result"], true);
    // The state report's out[2] is compared with the Z report's out[2], so the description must be
    // read after the last call and not from an earlier state.
    EXPECT_EQ(d["state_report"]["GetLastDocInfo"]["out"][2], z["out"][2]) << "the Z report is the last document";
    // The password setting must come back masked as "***", while other settings such as the port
    // come back as written in the device file.
    EXPECT_EQ(d["settings"]["ConnectPassword"], (json{{"bstr", "***"}}));
    EXPECT_EQ(d["settings"]["TCPPort"], (json{{"i4", emulators_["KKT1"]->Port()}}));

    // The registrar's access password appears in no answer and no log line.
    answers.push_back(described->body);
    // The listing and a GetSettings answer also carry device data, so their bodies join the
    // search.
    answers.push_back(Get("/devices")->body);
    answers.push_back(Post("KKT1", "GetSettings", json::object())->body);
    for (const std::string &text : answers) EXPECT_EQ(text.find(kAccessPassword), std::string::npos) << text;
    for (const std::string &line : LogLines()) EXPECT_EQ(line.find(kAccessPassword), std::string::npos) << line;
}

TEST_F(ServeCallsTest, TwoClientsOnOneDeviceAreServedInArrivalOrder) {
    AddEmulatedDevice("KKT1");
    TGate &gate = Gate("PrintReceipt");
    StartService();
    // Polls the listing every 1 ms, up to 10000 times, until the device reports n queued calls,
    // then asserts the count. value("queued", -1) keeps a missing field from ever matching n.
    auto waitQueued = [&](int n) {
        for (int i = 0; i < 10000 && Parse(Get("/devices"))[0].value("queued", -1) != n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(Parse(Get("/devices"))[0]["queued"], n);
    };
    // Client A's first receipt is held inside the driver; B's and then A's second arrive meanwhile.
    auto a1 = std::async(std::launch::async, [&] { return Parse(Post("KKT1", "PrintReceipt", ReceiptBody("A1"))); });
    // Blocks until A1's Invoke is held in the gate, so the device is busy before B1 is sent.
    gate.WaitEntered();
    auto b1 = std::async(std::launch::async, [&] { return Parse(Post("KKT1", "PrintReceipt", ReceiptBody("B1"))); });
    // Waiting for the queue count between the two posts fixes their arrival order as B1 then A2.
    // Without it they could reach the service in either order.
    waitQueued(1);
    auto a2 = std::async(std::launch::async, [&] { return Parse(Post("KKT1", "PrintReceipt", ReceiptBody("A2"))); });
    waitQueued(2);
    // Opening the gate releases A1, and the queued calls then run one at a time.
    gate.Open();
    json r[] = {a1.get(), b1.get(), a2.get()};
    for (const json &j : r) EXPECT_EQ(j["result"], true) << j.dump();
    std::vector<std::string> printed;
    for (const json &d : Documents("KKT1", "receipt")) printed.push_back(d["items"][0]["name"]);
    // The journal order A1, B1, A2 shows the device's queue was served first in, first out.
    EXPECT_EQ(printed, (std::vector<std::string>{"A1", "B1", "A2"}));
    // Document numbers must rise in the same order as the journal entries.
    EXPECT_LT(r[0]["out"][2]["i4"].get<int>(), r[1]["out"][2]["i4"].get<int>());
    EXPECT_LT(r[1]["out"][2]["i4"].get<int>(), r[2]["out"][2]["i4"].get<int>());
}

TEST_F(ServeCallsTest, TwoDevicesAreServedInParallel) {
    AddEmulatedDevice("KKT1");
    AddEmulatedDevice("KKT2");
    // Only the first device created gets the gate; which one that is shows in the held call.
    std::atomic<int> created{0};
    TGate &gate = Gate("PrintReceipt");
    // gated keeps the factory that Gate installed, which wraps each object it makes. The new
    // factory calls it only for the first object made and builds plain driver objects after that.
    cli::TObjectFactory gated = factory_;
    factory_ = [&created, gated] {
        // created++ == 0 holds only once, so exactly one device's driver is gated. Which device
        // gets it depends on the order in which the service creates them.
        return created++ == 0 ? gated() : static_cast<IDispatch *>(CreateDriverObject());
    };
    StartService();
    auto first = std::async(std::launch::async, [&] { return Parse(Post("KKT1", "PrintReceipt", ReceiptBody("one"))); });
    auto second = std::async(std::launch::async, [&] { return Parse(Post("KKT2", "PrintReceipt", ReceiptBody("two"))); });
    // Returns once one of the two receipts is held; the other receipt was posted on its own thread
    // and should run meanwhile.
    gate.WaitEntered();
    // One device's receipt is held inside its driver; the other device's completes meanwhile.
    json done;
    std::future<json> *waiting = nullptr;
    // Checks both futures in turn, 1 ms each, for up to 20000 rounds until one is ready. The
    // future still pending belongs to the gated device.
    for (int i = 0; i < 20000 && !waiting; ++i) {
        if (first.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready) {
            done = first.get();
            waiting = &second;
        } else if (second.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready) {
            done = second.get();
            waiting = &first;
        }
    }
    ASSERT_NE(waiting, nullptr) << "neither device finished while the other was held";
    EXPECT_EQ(done["result"], true) << done.dump();
    // The held call must still be pending, which shows the finished device did not wait for it.
    EXPECT_NE(waiting->wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
    gate.Open();
    // Once the gate opens, the held receipt completes as well, and each device's journal holds
    // exactly one receipt.
    EXPECT_EQ(waiting->get()["result"], true);
    EXPECT_EQ(Documents("KKT1", "receipt").size(), 1u);
    EXPECT_EQ(Documents("KKT2", "receipt").size(), 1u);
}

TEST_F(ServeCallsTest, LinkLostIsRestoredBeforeTheNextCall) {
    emulator::Emulator &emu = AddEmulatedDevice("KKT1");
    StartService();
    ASSERT_EQ(Parse(Get("/devices/KKT1"))["state"], "enabled");  // made after the device's set-up
    std::uint16_t port = emu.Port();
    // Stopping the emulator breaks the driver's link, so the next call fails with a code that
    // serve::LinkLost must classify as a lost link.
    emu.Stop();
    json lost = Parse(Post("KKT1", "GetFPStateInfo", json::object()));
    EXPECT_EQ(lost["result"], false);
    EXPECT_TRUE(serve::LinkLost(lost.value("code", 0))) << lost.dump();
    EXPECT_EQ(Parse(Get("/devices"))[0]["state"], "link lost");
    // While the state is "link lost", a call is refused with an error containing "not connected".
    json refused = Parse(Post("KKT1", "GetFPStateInfo", json::object()));
    EXPECT_NE(refused.value("error", "").find("not connected"), std::string::npos) << refused.dump();

    // The registrar comes back on its port: the next call enables the device first.
    emulator::EmulatorOptions o;
    // The new emulator takes the same port and password, so the device file written earlier still
    // points at it. Replacing the map entry destroys the stopped emulator.
    o.port = port;
    o.registrar.accessPassword = kAccessPassword;
    emulators_["KKT1"] = std::make_unique<emulator::Emulator>(o);
    std::string error;
    ASSERT_TRUE(emulators_["KKT1"]->Start(&error)) << error;
    // This receipt succeeds only if the service enables the device again before the call, and the
    // new emulator's journal then holds just this receipt.
    json back = Parse(Post("KKT1", "PrintReceipt", ReceiptBody("after")));
    EXPECT_EQ(back["result"], true) << back.dump();
    EXPECT_EQ(Parse(Get("/devices"))[0]["state"], "enabled");
    EXPECT_EQ(Documents("KKT1", "receipt").size(), 1u);
}

}  // namespace
}  // namespace serve_test
