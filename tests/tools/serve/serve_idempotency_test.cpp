// Idempotency keys: a repeated receipt gets the first answer and prints nothing more, also after a
// restart of the service; another body with the key is refused (422), a repeat while the first is
// still being made too (409); an unknown outcome (3011) is kept while a reported failure frees the
// key; keys expire; the journal is owner-only and survives a damaged line; a stop finishes the
// call in progress and journals it.
#include <filesystem>
#include <fstream>
#include <future>

#include "fiscal/uBaseFR.h"
#include "serve_fixture.h"

namespace serve_test {
namespace {

namespace fs = std::filesystem;

struct ServeIdempotencyTest : TServeFixture {};

TEST_F(ServeIdempotencyTest, RepeatedReceiptGetsTheFirstAnswerAlsoAfterARestart) {
    AddEmulatedDevice("KKT1");
    StartService();
    httplib::Result first = Post("KKT1", "PrintReceipt", ReceiptBody("Хлеб"), "sale-0001");
    ASSERT_TRUE(first && first->status == 200);
    json answer = Parse(first);
    ASSERT_EQ(answer["result"], true) << answer.dump();
    EXPECT_FALSE(first->has_header("Idempotent-Replayed"));

    httplib::Result again = Post("KKT1", "PrintReceipt", ReceiptBody("Хлеб"), "sale-0001");
    ASSERT_TRUE(again && again->status == 200);
    EXPECT_EQ(again->get_header_value("Idempotent-Replayed"), "true");
    EXPECT_EQ(Parse(again), answer) << "the same numbers";
    EXPECT_EQ(Documents("KKT1", "receipt").size(), 1u);

    fs::path journal = serve::JournalPath(DevicesFolder());
    EXPECT_EQ(fs::status(journal).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    StopService();
    StartService();
    httplib::Result restarted = Post("KKT1", "PrintReceipt", ReceiptBody("Хлеб"), "sale-0001");
    ASSERT_TRUE(restarted && restarted->status == 200);
    EXPECT_EQ(restarted->get_header_value("Idempotent-Replayed"), "true");
    EXPECT_EQ(Parse(restarted), answer);
    EXPECT_EQ(Documents("KKT1", "receipt").size(), 1u) << "the journal holds one document";
    // The key's fingerprint survived too: another body with it is refused.
    httplib::Result other = Post("KKT1", "PrintReceipt", ReceiptBody("Молоко"), "sale-0001");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 422);
    EXPECT_EQ(Documents("KKT1", "receipt").size(), 1u);
}

TEST_F(ServeIdempotencyTest, FingerprintCoversDeviceMethodAndBodyNotTheirSpelling) {
    AddEmulatedDevice("KKT1");
    AddEmulatedDevice("KKT2");
    StartService();
    json body = ReceiptBody("Хлеб");
    ASSERT_EQ(Parse(Post("KKT1", "PrintReceipt", body, "k")).value("result", false), true);
    // Keys order, the default timeout and the method's letter case do not make another request.
    json reordered = json::parse(R"({"timeout": 0})");
    reordered["in"] = body["in"];
    httplib::Result same = Post("KKT1", "printreceipt", reordered, "k");
    ASSERT_TRUE(same);
    EXPECT_EQ(same->get_header_value("Idempotent-Replayed"), "true");
    // Another device, method or timeout does.
    EXPECT_EQ(Post("KKT2", "PrintReceipt", body, "k")->status, 422);
    EXPECT_EQ(Post("KKT1", "GetFPStateInfo", body, "k")->status, 422);
    reordered["timeout"] = 5;
    EXPECT_EQ(Post("KKT1", "PrintReceipt", reordered, "k")->status, 422);
    EXPECT_EQ(Documents("KKT1", "receipt").size(), 1u);
    EXPECT_EQ(Documents("KKT2", "receipt").size(), 0u);
}

TEST_F(ServeIdempotencyTest, KeyWhoseCallIsRunningGets409AndStopFinishesThatCall) {
    AddEmulatedDevice("KKT1");
    TGate &gate = Gate("PrintReceipt");
    StartService();
    auto first = std::async(std::launch::async, [&] { return Post("KKT1", "PrintReceipt", ReceiptBody("x"), "k1"); });
    gate.WaitEntered();
    httplib::Result running = Post("KKT1", "PrintReceipt", ReceiptBody("x"), "k1");
    ASSERT_TRUE(running);
    EXPECT_EQ(running->status, 409);
    EXPECT_NE(Parse(running)["error"].get<std::string>().find("k1"), std::string::npos);
    EXPECT_EQ(Post("KKT1", "PrintReceipt", ReceiptBody("y"), "k1")->status, 422);
    // A call queued behind the running one is refused by the stop; the running one finishes.
    auto queued = std::async(std::launch::async, [&] { return Post("KKT1", "PrintReceipt", ReceiptBody("z"), "k2"); });
    for (int i = 0; i < 10000 && Parse(Get("/devices"))[0].value("queued", 0) != 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto stopped = std::async(std::launch::async, [&] { Service().Stop(); });
    httplib::Result refused = queued.get();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    gate.Open();
    httplib::Result finished = first.get();
    ASSERT_TRUE(finished && finished->status == 200);
    EXPECT_EQ(Parse(finished)["result"], true);
    stopped.get();
    EXPECT_EQ(gate.Invocations("PrintReceipt"), 1);
    EXPECT_EQ(Documents("KKT1", "receipt").size(), 1u);
    std::ifstream journal(serve::JournalPath(DevicesFolder()));
    std::string line;
    ASSERT_TRUE(std::getline(journal, line));
    EXPECT_EQ(json::parse(line)["key"], "k1");
    EXPECT_FALSE(std::getline(journal, line)) << "k2 was not made, so not kept";
}

TEST_F(ServeIdempotencyTest, KeysExpireAfterTheirLifetime) {
    AddEmulatedDevice("KKT1");
    serve::TServiceOptions options;
    options.keyTtl = std::chrono::hours(1);
    StartService(options);
    ASSERT_EQ(Parse(Post("KKT1", "PrintReceipt", ReceiptBody("x"), "k")).value("result", false), true);
    now_ += 3599;
    EXPECT_EQ(Post("KKT1", "PrintReceipt", ReceiptBody("x"), "k")->get_header_value("Idempotent-Replayed"), "true");
    now_ += 1;
    httplib::Result fresh = Post("KKT1", "PrintReceipt", ReceiptBody("x"), "k");
    EXPECT_FALSE(fresh->has_header("Idempotent-Replayed"));
    EXPECT_EQ(Documents("KKT1", "receipt").size(), 2u);
    // A restart an hour later drops the expired key from the journal.
    StopService();
    now_ += 3600;
    StartService(options);
    std::ifstream journal(serve::JournalPath(DevicesFolder()));
    std::string text((std::istreambuf_iterator<char>(journal)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "");
}

TEST_F(ServeIdempotencyTest, DamagedJournalLineIsSkipped) {
    AddEmulatedDevice("KKT1");
    StartService();
    json answer = Parse(Post("KKT1", "PrintReceipt", ReceiptBody("x"), "k"));
    StopService();
    // A crash in the middle of a line leaves it cut short.
    std::ofstream(serve::JournalPath(DevicesFolder()), std::ios::app) << "{\"key\": \"cut\", \"hash";
    StartService();
    EXPECT_EQ(Parse(Post("KKT1", "PrintReceipt", ReceiptBody("x"), "k")), answer);
    bool noted = false;
    for (const std::string &l : LogLines()) noted = noted || l.find("1 damaged line") != std::string::npos;
    EXPECT_TRUE(noted);
}

// A fiscal object whose receipts end with the codes a test gives, one per call.
class TScriptedFR : public TBaseFR {
public:
    static inline std::mutex mu;
    static inline std::vector<std::int32_t> codes;
    static inline int calls = 0;
    std::int32_t PrintReceipt(Variant &, Variant &, Variant &, std::int32_t &DayNum, std::int32_t &RecNum,
                              std::int32_t &DocumentNum, double &RecDate, WideString &) override {
        std::lock_guard<std::mutex> lock(mu);
        DayNum = 1, RecNum = ++calls, DocumentNum = 100 + calls, RecDate = 46000;
        return codes.empty() ? 0 : codes[static_cast<std::size_t>(calls - 1) % codes.size()];
    }
};

struct ServeOutcomeTest : TServeFixture {
    ServeOutcomeTest() {
        std::ofstream(fs::path(DevicesFolder()) / "fake.json") << R"({"device": "FAKE", "settings": {}})";
        factory_ = [] { return static_cast<IDispatch *>(CreateAutomationObject<TScriptedFR>()); };
        TScriptedFR::calls = 0;
    }
};

TEST_F(ServeOutcomeTest, UnknownOutcomeIsKeptAndAReportedFailureFreesTheKey) {
    TScriptedFR::codes = {3011, 3009, 0};
    StartService();
    json unknown = Parse(Post("FAKE", "PrintReceipt", ReceiptBody("x"), "u"));
    EXPECT_EQ(unknown["code"], 3011) << unknown.dump();
    httplib::Result repeat = Post("FAKE", "PrintReceipt", ReceiptBody("x"), "u");
    EXPECT_EQ(repeat->get_header_value("Idempotent-Replayed"), "true");
    EXPECT_EQ(Parse(repeat), unknown);
    EXPECT_EQ(TScriptedFR::calls, 1) << "a document that may be registered is not made again";

    json failed = Parse(Post("FAKE", "PrintReceipt", ReceiptBody("y"), "f"));
    EXPECT_EQ(failed["code"], 3009);
    json retried = Parse(Post("FAKE", "PrintReceipt", ReceiptBody("y"), "f"));
    EXPECT_EQ(retried["result"], true) << "the failure made nothing, so the retry makes the call";
    EXPECT_EQ(TScriptedFR::calls, 3);
    EXPECT_EQ(Parse(Post("FAKE", "PrintReceipt", ReceiptBody("y"), "f")), retried);
    EXPECT_EQ(TScriptedFR::calls, 3);
}

}  // namespace
}  // namespace serve_test
