// A closing command whose answer is lost: the driver asks the registrar what it did before it
// reports anything. Registered (nothing open, the document counter one further) is a success with
// its numbers and nothing cancelled; a receipt still open is cancelled and the failure reported;
// a registrar that cannot be asked gives 3011 with "check before repeating". The same faults on
// earlier steps cancel the receipt. And a long run of receipts, each with the answer to a random
// command dropped: the journal holds exactly the receipts reported as successes.
#include "operations_test.h"

#include <chrono>
#include <random>
#include <set>
#include <thread>

namespace driver_e2e {
namespace {

using ReceiptLostAnswer = DriverE2E;

// The link closed when the next frame arrives.
emulator::Fault CloseOnNextFrame() {
    emulator::Fault f = FaultOf(emulator::FaultKind::CloseAfterFrames, -1);
    f.frames = 1;
    return f;
}

int Count(const std::vector<std::string> &lines, const std::string &needle) {
    int n = 0;
    for (const std::string &l : lines) n += l.find(needle) != std::string::npos;
    return n;
}

int CommandsSent(emulator::Emulator &emu, const char *code) {
    int n = 0;
    for (const std::string &c : TaskCommands(emu)) n += c.compare(0, 2, code) == 0;
    return n;
}

PublicCall Sale(TDriverSession &s) {
    return s.Call(OLESTR("PrintReceipt"),
                  ReceiptInData({Item("Хлеб", "45.50", 2), Item("Молоко", "80")}, {Payment(0, "200")}, TCommon{}));
}

TEST_P(ReceiptLostAnswer, ClosingExecutedButItsAnswerLostIsASuccessWithItsNumbers) {
    struct Case {
        const char *name;
        std::vector<emulator::Fault> faults;
    };
    const std::vector<Case> cases = {
        {"answer dropped", {FaultOf(emulator::FaultKind::DropAnswer, 0x4A)}},
        {"answer with a broken checksum", {FaultOf(emulator::FaultKind::CorruptChecksum, 0x4A)}},
        {"answer dropped, then the link closed on the next frame",
         {FaultOf(emulator::FaultKind::DropAnswer, 0x4A), CloseOnNextFrame()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewSession();
        StartOrFail();
        ASSERT_TRUE(Succeeded(Sale(*s)));  // a first receipt, so the numbers below are not the first ones
        bool closeLater = false;
        for (const emulator::Fault &f : c.faults) {
            if (f.kind == emulator::FaultKind::CloseAfterFrames)
                closeLater = true;
            else
                Emu().AddFault(f);
        }
        std::thread arm;
        if (closeLater) {
            // Armed once the registrar has registered the receipt (whose answer never comes): the
            // link is closed when the next frame arrives.
            arm = std::thread([&] {
                for (int i = 0; i < 5000 && JournalDocuments(Emu(), "receipt").size() < 2; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                Emu().AddFault(CloseOnNextFrame());
            });
        }
        const PublicCall pc = Sale(*s);
        if (arm.joinable()) arm.join();
        ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
        const std::vector<emulator::Json> receipts = JournalDocuments(Emu(), "receipt");
        ASSERT_EQ(receipts.size(), 2u);
        EXPECT_EQ(ArrayGetInt(pc.outData, 1, -1), 2);  // the second receipt of the shift
        EXPECT_EQ(ArrayGetInt(pc.outData, 2, -1), static_cast<std::int32_t>(receipts[1].value("doc", 0LL)));
        EXPECT_EQ(Count(Emu().Tape(), "ЧЕК АННУЛИРОВАН"), 0);
        EXPECT_EQ(CommandsSent(Emu(), "59"), 0);
        EXPECT_FALSE(Emu().ReceiptOpen());
        EXPECT_EQ(Emu().Mode(), 0);
    }
}

TEST_P(ReceiptLostAnswer, TheSameFaultBeforeTheClosingCancelsTheReceipt) {
    struct Case {
        const char *name;
        int command;
    };
    const Case cases[] = {{"opening", 0x92}, {"an item", 0xEB}, {"a payment", 0x99}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewSession();
        StartOrFail();
        Emu().AddFault(FaultOf(emulator::FaultKind::DropAnswer, c.command));
        const PublicCall pc = Sale(*s);
        EXPECT_FALSE(Succeeded(pc));
        EXPECT_NE(ResultCode(pc), 0);
        EXPECT_TRUE(JournalDocuments(Emu(), "receipt").empty());
        EXPECT_EQ(Count(Emu().Tape(), "ЧЕК АННУЛИРОВАН"), 1);
        EXPECT_FALSE(Emu().ReceiptOpen());
        // An item whose answer was lost may be in the receipt already: it is not registered again.
        EXPECT_EQ(CommandsSent(Emu(), "E6"), 0);
    }
}

TEST_P(ReceiptLostAnswer, ARegistrarGoneForGoodAfterTheClosingIsReportedAsUnknown) {
    StartOrFail();
    Emu().AddFault(FaultOf(emulator::FaultKind::DropAnswer, 0x4A));
    // The registrar goes away for good once it has registered the receipt.
    std::thread gone([&] {
        for (int i = 0; i < 5000 && JournalDocuments(Emu(), "receipt").empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Emu().Stop();
    });
    const std::uint64_t sleptBefore = s->Clock().SleptMs();
    const PublicCall pc = Sale(*s);
    gone.join();
    EXPECT_EQ(ResultCode(pc), 3011);
    const std::string text = platform::WideToUtf8(ResultText(pc));
    EXPECT_NE(text.find("мог быть зарегистрирован"), std::string::npos) << text;
    EXPECT_NE(text.find("перед повтором продажи"), std::string::npos) << text;
    EXPECT_EQ(JournalDocuments(Emu(), "receipt").size(), 1u);
    // Bounded: the attempts and their pauses, each wait of the link at most its own time-out.
    const std::uint64_t slept = s->Clock().SleptMs() - sleptBefore;
    EXPECT_GE(slept, static_cast<std::uint64_t>(kFateRetryPauseMs));
    EXPECT_LE(slept, kFateSearchBudgetMs + 2 * 15000 + 2 * 15000);
}

TEST_P(ReceiptLostAnswer, ACounterThatWrapsStillCountsOneStep) {
    StartOrFail();
    // The shift's opening takes 0xFFFFFFFF, the receipt 0x100000000: 0 in the storage's 32 bits.
    Emu().WithRegistrar([](emulator::VirtualRegistrar &r) { r.MutableState().lastDocument = 0xFFFFFFFELL; });
    Emu().AddFault(FaultOf(emulator::FaultKind::DropAnswer, 0x4A));
    const PublicCall pc = Sale(*s);
    ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
    const std::vector<emulator::Json> receipts = JournalDocuments(Emu(), "receipt");
    ASSERT_EQ(receipts.size(), 1u);
    EXPECT_EQ(receipts[0].value("doc", 0LL), 0x100000000LL);
}

TEST_P(ReceiptLostAnswer, CorrectionReceiptClosingAnswerLost) {
    StartOrFail();
    Emu().AddFault(FaultOf(emulator::FaultKind::DropAnswer, 0x4A));
    const PublicCall pc = s->Call(OLESTR("PrintCorrectionReceipt"),
                                  VariantArray::Of({Variant::Int(0), Variant::Currency(1000000), Variant::Int(0)}).ToVariant());
    ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
    EXPECT_EQ(JournalDocuments(Emu(), "correction").size(), 1u);
    EXPECT_EQ(CommandsSent(Emu(), "59"), 0);
}

// Each receipt loses the answer to one command chosen at random among those a receipt sends.
TEST_P(ReceiptLostAnswer, JournalHoldsExactlyTheReceiptsReportedAsSuccesses) {
    const int receipts = GetParam() == TLink::Tcp ? 200 : 60;
    StartOrFail();
    const int commands[] = {0x3F, 0x48, 0x56, 0xE8, 0x92, 0xA4, 0x91, 0xEB, 0x4C, 0x99, 0x4A, 0x75};
    std::mt19937 random(20261213);
    std::set<std::int32_t> reported;
    int successes = 0, failures = 0;
    for (int i = 0; i < receipts; ++i) {
        Emu().ClearFaults();
        Emu().AddFault(FaultOf(emulator::FaultKind::DropAnswer, commands[random() % std::size(commands)]));
        TCommon c;
        c.CashierName = W("Петров");
        const PublicCall pc = s->Call(OLESTR("PrintReceipt"),
                                      ReceiptInData({Item("Хлеб", "45.50", 2), Item("Молоко", "80")},
                                                    {Payment(1, "100"), Payment(0, "100")}, c));
        if (Succeeded(pc)) {
            ++successes;
            reported.insert(ArrayGetInt(pc.outData, 2, -1));
        } else {
            ++failures;
        }
    }
    Emu().ClearFaults();
    std::set<std::int32_t> journal;
    for (const emulator::Json &r : JournalDocuments(Emu(), "receipt")) journal.insert(static_cast<std::int32_t>(r.value("doc", 0LL)));
    EXPECT_EQ(static_cast<int>(journal.size()), successes);
    EXPECT_EQ(journal, reported);
    EXPECT_GT(failures, 0);
    EXPECT_GT(successes, 0);
    EXPECT_FALSE(Emu().ReceiptOpen());
}

KESTREL_BOTH_LINKS(ReceiptLostAnswer);

}  // namespace
}  // namespace driver_e2e
