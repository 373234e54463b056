// RequestInHand, which test clocks ask so that a host's wait never runs out while the emulator is
// still at work on the request: true from the moment a request reaches the link until its answer
// is written, false while the link is idle and while a delay fault holds an answer back on
// purpose.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "emulator_test_support.h"

namespace emulator_test {
namespace {

// Polls the condition for at most 5 s, returning as soon as it holds.
bool Eventually(const std::function<bool()> &condition) {
    for (int i = 0; i < 5000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The emulator's clock: every sleep (a delay fault's) notes what RequestInHand said meanwhile.
class ProbingClock final : public platform::Clock {
public:
    platform::LocalTime Now() override { return platform::LocalTime{2024, 5, 1, 12, 0, 0, 0}; }
    std::uint64_t TickMs() override { return tick_; }
    void SleepMs(std::uint32_t ms) override {
        tick_ += ms;
        inHandWhileAsleep.push_back(emu->RequestInHand());
    }
    emulator::Emulator *emu = nullptr;
    std::vector<bool> inHandWhileAsleep;  // written by the emulator's thread, read after its answer

private:
    std::atomic<std::uint64_t> tick_{1000};
};

class RequestInHandTest : public ::testing::TestWithParam<emulator::EmulatorOptions::Transport> {
protected:
    void SetUp() override {
        emulator::EmulatorOptions o;
        o.transport = GetParam();
        o.port = 0;
        o.clock = &clock;
        emu = std::make_unique<emulator::Emulator>(o);
        clock.emu = emu.get();
        std::string error;
        ASSERT_TRUE(emu->Start(&error)) << error;
        client = GetParam() == emulator::EmulatorOptions::Transport::Tcp ? LinkClient::Tcp(emu->Port())
                                                                         : LinkClient::Pty(emu->PtyPath());
        ASSERT_TRUE(client);
        ASSERT_TRUE(client->Run(B({0x3F})).complete) << "the link works";
    }
    void TearDown() override {
        client.reset();
        if (emu) emu->Stop();
    }

    ProbingClock clock;
    std::unique_ptr<emulator::Emulator> emu;
    std::unique_ptr<LinkClient> client;
};

TEST_P(RequestInHandTest, FromTheRequestToItsAnswer) {
    EXPECT_TRUE(Eventually([&] { return !emu->RequestInHand(); })) << "idle after an answer";
    std::optional<Frame> first, answer;
    // With the register held the request cannot be finished: it stays in hand however long that is.
    emu->WithRegistrar([&](emulator::VirtualRegistrar &) {
        ASSERT_TRUE(client->SendBody(B({0xC1, 0x01, 0x02, 0x00, 0x00, 0x3F})));
        EXPECT_TRUE(Eventually([&] { return emu->RequestInHand(); }));
    });
    first = client->ReadFrame();
    answer = client->ReadFrame();
    ASSERT_TRUE(first && answer);
    EXPECT_EQ(Hex(answer->body).substr(0, 5), "A6 02");
    EXPECT_TRUE(Eventually([&] { return !emu->RequestInHand(); })) << "idle again once answered";
}

TEST_P(RequestInHandTest, NotWhileADelayFaultHoldsTheAnswer) {
    emulator::Fault f;
    f.kind = emulator::FaultKind::Delay;
    f.command = 0x3F;
    f.ms = 6000;
    emu->AddFault(f);
    ASSERT_TRUE(client->Run(B({0x3F})).complete);
    ASSERT_EQ(clock.inHandWhileAsleep.size(), 1u);
    EXPECT_FALSE(clock.inHandWhileAsleep[0]) << "a held-back answer is a fault the host is meant to wait through";
}

INSTANTIATE_TEST_SUITE_P(Links, RequestInHandTest,
                         ::testing::Values(emulator::EmulatorOptions::Transport::Tcp,
                                           emulator::EmulatorOptions::Transport::Pty),
                         [](const auto &info) {
                             return info.param == emulator::EmulatorOptions::Transport::Tcp ? "Tcp" : "Pty";
                         });

}  // namespace
}  // namespace emulator_test
