// A registrar whose answers go missing or that stays busy, through Invoke against the emulator:
// a cash document whose answer is lost is reported as what the registrar did (registered, not
// registered, or "check before repeating"), never recorded twice by a host that repeats it; and a
// Z report during which the registrar stays silent ends within the documented 40 s wait, asking
// at most once a round.
#include "operations_test.h"

namespace driver_e2e {
namespace {

using LostAnswer = DriverE2E;
using emulator::Fault;
using emulator::FaultKind;

Variant CashIn(const char *sum) { return In({Variant::Int(1), Variant::Currency(Money(sum).scaled)}); }

TEST_P(LostAnswer, ACashDocumentCarriedOutWithItsAnswerDroppedIsReportedRegistered) {
    StartOrFail();
    // Each case: whether the shift is open first; the shift a cash document opens counts too.
    for (const bool shiftOpen : {true, false}) {
        SCOPED_TRACE(shiftOpen ? "shift open" : "shift closed");
        if (Emu().State().shiftOpen != shiftOpen) {
            ASSERT_TRUE(Succeeded(s->Call(shiftOpen ? OLESTR("OpenDay") : OLESTR("PrintZReport"), In({}))));
        }
        const std::size_t cashIn = JournalDocuments(Emu(), "cash_in").size();
        const std::size_t opened = JournalDocuments(Emu(), "shift_open").size();
        Emu().AddFault(FaultOf(FaultKind::DropAnswer, 0x49));
        const PublicCall pc = s->Call(OLESTR("Encash"), CashIn("500"));
        ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
        const std::vector<emulator::Json> docs = JournalDocuments(Emu(), "cash_in");
        ASSERT_EQ(docs.size(), cashIn + 1);
        EXPECT_EQ(OutInt(pc, 2), docs.back().value("doc", 0LL));
        EXPECT_EQ(JournalDocuments(Emu(), "shift_open").size(), opened + (shiftOpen ? 0 : 1));
        EXPECT_TRUE(Emu().PendingFaults().empty());
        EXPECT_EQ(Emu().Mode(), 0);
    }
}

TEST_P(LostAnswer, ACashDocumentNeverCarriedOutIsReportedAsTheFailure) {
    StartOrFail();
    for (const bool shiftOpen : {true, false}) {
        SCOPED_TRACE(shiftOpen ? "shift open" : "shift closed");
        if (Emu().State().shiftOpen != shiftOpen) {
            ASSERT_TRUE(Succeeded(s->Call(shiftOpen ? OLESTR("OpenDay") : OLESTR("PrintZReport"), In({}))));
        }
        const std::size_t documents = Emu().Journal().size();
        Emu().AddFault(FaultOf(FaultKind::Silent, 0x49));
        const PublicCall pc = s->Call(OLESTR("Encash"), CashIn("500"));
        EXPECT_EQ(ResultCode(pc), 1011);
        EXPECT_EQ(ResultText(pc), W("Порт недоступен"));
        EXPECT_EQ(Emu().Journal().size(), documents);
        EXPECT_EQ(Emu().Mode(), 0);
    }
}

TEST_P(LostAnswer, ACashDocumentWhoseFateCannotBeLearnedAsksTheCashierToCheck) {
    StartOrFail();
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("OpenDay"), In({}))));
    Emu().AddFault(FaultOf(FaultKind::DropAnswer, 0x49));
    Emu().AddFault(FaultOf(FaultKind::RegistrarError, 0x3F, 0x50, -1));  // the state cannot be read
    const std::uint64_t before = s->Clock().SleptMs();
    const PublicCall pc = s->Call(OLESTR("Encash"), CashIn("500"));
    Emu().ClearFaults();
    EXPECT_EQ(ResultCode(pc), 3011);
    const std::string text = platform::WideToUtf8(ResultText(pc));
    EXPECT_NE(text.find("Документ мог быть зарегистрирован"), std::string::npos) << text;
    EXPECT_NE(text.find("перед повтором операции"), std::string::npos) << text;
    EXPECT_EQ(JournalDocuments(Emu(), "cash_in").size(), 1u);
    EXPECT_LE(s->Clock().SleptMs() - before, 60000u) << "the search is bounded";
}

TEST_P(LostAnswer, AZReportWhileTheRegistrarStaysSilentForAWhileSucceeds) {
    StartOrFail();
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("OpenDay"), In({}))));
    Emu().AddFault(FaultOf(FaultKind::Silent, 0x45, 0, 3));  // three short-state queries unanswered
    const std::uint64_t before = s->Clock().SleptMs();
    const PublicCall pc = s->Call(OLESTR("PrintZReport"), In({}));
    ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
    EXPECT_TRUE(Emu().PendingFaults().empty());
    EXPECT_LT(s->Clock().SleptMs() - before, 40000u);
    EXPECT_EQ(JournalDocuments(Emu(), "shift_close").size(), 1u);
    EXPECT_EQ(Emu().Mode(), 0);
}

TEST_P(LostAnswer, AZReportWhoseRegistrarNeverAnswersAgainEndsAfterTheDocumentedWait) {
    StartOrFail();
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("OpenDay"), In({}))));
    Emu().AddFault(FaultOf(FaultKind::Silent, 0x45, 0, -1));  // every short-state query unanswered
    const TMark m = MarkOf(Emu());
    const std::uint64_t before = s->Clock().SleptMs();
    const PublicCall pc = s->Call(OLESTR("PrintZReport"), In({}));
    Emu().ClearFaults();
    const std::uint64_t waited = s->Clock().SleptMs() - before;
    // The report was printed and the shift is closed: the host is told so, not the lost answers.
    EXPECT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
    EXPECT_GE(waited, 40000u);
    EXPECT_LE(waited, 40000u + 20000u) << "at most one query's time-out past the 40 s";
    const std::size_t queries = CountOf(CodesSince(Emu(), m), "45");
    EXPECT_GE(queries, 2u);
    EXPECT_LE(queries, waited / 500 + 1) << "never more than one query a 500 ms round";
    EXPECT_EQ(JournalDocuments(Emu(), "shift_close").size(), 1u);  // the report itself was printed
    EXPECT_EQ(Emu().Mode(), 0);
}

KESTREL_BOTH_LINKS(LostAnswer);

}  // namespace
}  // namespace driver_e2e
