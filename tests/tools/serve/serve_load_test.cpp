// The load run: concurrent clients print receipts through the service on two virtual registrars
// while 5% of the receipts meet an injected link fault or refusal; every receipt that did not
// succeed is repeated with its idempotency key. Afterwards the registrars' journals hold exactly
// the receipts the clients were told succeeded, none twice (a receipt whose outcome stayed unknown,
// 3011, may or may not be there, and is counted). Prints latency per receipt (first try to final
// answer: median and 99th percentile) and receipts per second.
//
// The test command runs 8 clients x 25 receipts; scripts/serve_load.sh runs 8 x 200 with
// KESTREL_SERVE_LOAD_RECEIPTS (and KESTREL_SERVE_LOAD_CLIENTS) set.
#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <thread>

#include "emulator/faults.h"
#include "serve_fixture.h"

namespace serve_test {
namespace {

int EnvOr(const char *name, int fallback) {
    const char *v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The faults a receipt may meet, applied to whatever command comes next on that registrar.
const char *const kFaults[] = {"drop", "corrupt-crc", "close-after:frames=2", "close-after:frames=5", "silent",
                               "error:code=0x67", "task-reply:code=0xB2", "delay:ms=300"};

struct TClientTally {
    std::vector<double> latencyMs;
    std::set<std::string> succeeded, unknown;
    std::map<std::string, int> documentOf;  // receipt name -> document number answered
    int faults = 0, retries = 0, gaveUp = 0;
};

struct ServeLoadTest : TServeFixture {};

TEST_F(ServeLoadTest, RetriedReceiptsUnderFaultsAreJournalledExactlyOnce) {
    const int clients = EnvOr("KESTREL_SERVE_LOAD_CLIENTS", 8);
    const int receipts = EnvOr("KESTREL_SERVE_LOAD_RECEIPTS", 25);
    const char *devices[] = {"KKT1", "KKT2"};
    for (const char *id : devices) AddEmulatedDevice(id);
    StartService();

    std::vector<TClientTally> tally(static_cast<std::size_t>(clients));
    auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            TClientTally &t = tally[static_cast<std::size_t>(c)];
            const std::string device = devices[c % 2];
            emulator::Emulator &emu = *emulators_.at(device);
            std::mt19937 random(static_cast<unsigned>(1000 + c));
            httplib::Client client = Client();
            client.set_keep_alive(true);
            for (int r = 0; r < receipts; ++r) {
                std::string name = "c" + std::to_string(c) + "-r" + std::to_string(r);
                json body = ReceiptBody(name, std::to_string(10 + r % 90) + ".50");
                if (random() % 100 < 5) {
                    emulator::Fault f;
                    std::string error;
                    ASSERT_TRUE(emulator::ParseFault(kFaults[random() % std::size(kFaults)], f, &error)) << error;
                    emu.AddFault(f);
                    ++t.faults;
                }
                auto begin = std::chrono::steady_clock::now();
                bool settled = false;
                for (int attempt = 0; attempt < 30 && !settled; ++attempt) {
                    if (attempt > 0) ++t.retries;
                    httplib::Headers headers{{"Idempotency-Key", "load-" + name}};
                    httplib::Result res = client.Post(("/devices/" + device + "/calls/PrintReceipt").c_str(), headers,
                                                      body.dump(), "application/json");
                    if (!res || res->status != 200) continue;  // not connected just now, or running: again
                    json j = json::parse(res->body);
                    if (j.value("result", false)) {
                        t.succeeded.insert(name);
                        t.documentOf[name] = j["out"][2]["i4"];
                        settled = true;
                    } else if (j.value("code", 0) == 3011) {
                        t.unknown.insert(name);
                        settled = true;
                    }
                }
                if (!settled) ++t.gaveUp;
                t.latencyMs.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
            }
        });
    }
    for (std::thread &th : threads) th.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    TClientTally all;
    for (const TClientTally &t : tally) {
        all.latencyMs.insert(all.latencyMs.end(), t.latencyMs.begin(), t.latencyMs.end());
        all.succeeded.insert(t.succeeded.begin(), t.succeeded.end());
        all.unknown.insert(t.unknown.begin(), t.unknown.end());
        all.documentOf.insert(t.documentOf.begin(), t.documentOf.end());
        all.faults += t.faults, all.retries += t.retries, all.gaveUp += t.gaveUp;
    }
    EXPECT_EQ(all.gaveUp, 0);
    EXPECT_EQ(all.succeeded.size() + all.unknown.size(), static_cast<std::size_t>(clients * receipts));

    std::map<std::string, int> printed;  // name -> times in a journal
    std::map<std::string, int> documentPrinted;
    for (const char *id : devices)
        for (const json &d : Documents(id, "receipt")) {
            std::string name = d["items"][0]["name"];
            ++printed[name];
            documentPrinted[name] = d["doc"];
        }
    for (const std::string &name : all.succeeded) {
        EXPECT_EQ(printed[name], 1) << name << " was told succeeded";
        // -1: the receipt was registered but its numbers could not be read back after a fault.
        if (all.documentOf[name] != -1) {
            EXPECT_EQ(documentPrinted[name], all.documentOf[name]) << name << ": the numbers answered";
        }
    }
    for (const auto &[name, times] : printed) {
        EXPECT_LE(times, 1) << name << " printed twice";
        EXPECT_TRUE(all.succeeded.count(name) || all.unknown.count(name)) << name << " printed but reported failed";
    }

    std::sort(all.latencyMs.begin(), all.latencyMs.end());
    auto at = [&](double q) { return all.latencyMs[static_cast<std::size_t>(q * (all.latencyMs.size() - 1))]; };
    std::printf("serve load: %d clients x %d receipts on 2 devices, %d faults injected, %d retries, %zu unknown "
                "outcomes; latency per receipt median %.1f ms, p99 %.1f ms; %.1f receipts/s (%.1f s)\n",
                clients, receipts, all.faults, all.retries, all.unknown.size(), at(0.5), at(0.99),
                clients * receipts / seconds, seconds);
}

}  // namespace
}  // namespace serve_test
