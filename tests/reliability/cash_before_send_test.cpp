// Cash in whose reads before the cash command fail on the link. The counter and the shift state
// are read before the cash document so that a lost answer to it can be judged; when the link
// fails there, nothing has been sent yet. The driver opens the link again and reads once more;
// when that also fails the operation fails cleanly (a link code, never 3011 "may have been
// registered"), the registrar never saw the cash command, and the cashier's repeat registers the
// document once. Over loopback TCP and a pseudo-terminal, in the fault matrix's terms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_e2e/driver_e2e.h"

namespace driver_e2e {
namespace {

using emulator::Fault;
using emulator::FaultKind;

constexpr std::int32_t kOutcomeUnknown = 3011;

Variant CashIn() {
    return VariantArray::Of({Variant::Int(1), Variant::Currency(5000000)}).ToVariant();  // 500.00
}

struct TReadFault {
    const char *Name;
    FaultKind Kind;
    int Command;
    int Count;      // how many of the reads it spoils
    bool Recovers;  // the read again on a link opened again gets its answer
};

const TReadFault kReadFaults[] = {
    {"counter read unanswered once", FaultKind::Silent, 0xA4, 1, true},
    {"counter read dropped once", FaultKind::DropAnswer, 0xA4, 1, true},
    {"counter read unanswered twice", FaultKind::Silent, 0xA4, 2, false},
    {"counter read with a bad checksum twice", FaultKind::CorruptChecksum, 0xA4, 2, false},
    {"shift state unanswered once", FaultKind::Silent, 0x91, 1, true},
    {"shift state unanswered twice", FaultKind::Silent, 0x91, 2, false},
};

bool CashCommandSent(emulator::Emulator &emu, std::size_t fromTask) {
    const std::vector<std::string> tasks = TaskCommands(emu);
    for (std::size_t i = fromTask; i < tasks.size(); ++i)
        if (tasks[i].compare(0, 2, "49") == 0) return true;
    return false;
}

class CashBeforeSend : public ::testing::TestWithParam<TLink> {};

TEST_P(CashBeforeSend, ALinkFailureBeforeTheCashCommandIsACleanFailureOrARecoveredRead) {
    TDriverSession s(GetParam(), TestOptions());
    ASSERT_TRUE(s.Start()) << s.Error();
    ASSERT_TRUE(Succeeded(s.Call(OLESTR("OpenDay"), VariantArray::Of({}).ToVariant())));
    for (const TReadFault &rf : kReadFaults) {
        SCOPED_TRACE(rf.Name);
        const std::size_t documents = JournalDocuments(s.Emu(), "cash_in").size();
        const std::size_t tasks = TaskCommands(s.Emu()).size();
        Fault f;
        f.kind = rf.Kind;
        f.command = rf.Command;
        f.count = rf.Count;
        s.Emu().AddFault(f);
        const PublicCall pc = s.Call(OLESTR("Encash"), CashIn());
        EXPECT_TRUE(s.Emu().PendingFaults().empty()) << "every spoiled read was asked";
        s.Emu().ClearFaults();
        EXPECT_FALSE(s.Emu().ReceiptOpen());
        if (rf.Recovers) {
            EXPECT_TRUE(Succeeded(pc)) << ResultCode(pc) << " " << platform::WideToUtf8(ResultText(pc));
            EXPECT_EQ(JournalDocuments(s.Emu(), "cash_in").size(), documents + 1);
            continue;
        }
        EXPECT_NE(ResultCode(pc), 0);
        EXPECT_NE(ResultCode(pc), kOutcomeUnknown) << "nothing was sent: " << platform::WideToUtf8(ResultText(pc));
        EXPECT_FALSE(CashCommandSent(s.Emu(), tasks)) << "the cash command went out without its mark";
        EXPECT_EQ(JournalDocuments(s.Emu(), "cash_in").size(), documents);
        // The cashier repeats: one document.
        const PublicCall again = s.Call(OLESTR("Encash"), CashIn());
        EXPECT_TRUE(Succeeded(again)) << ResultCode(again) << " " << platform::WideToUtf8(ResultText(again));
        EXPECT_EQ(JournalDocuments(s.Emu(), "cash_in").size(), documents + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, CashBeforeSend, ::testing::Values(TLink::Tcp, TLink::Pty),
                         [](const ::testing::TestParamInfo<TLink> &info) {
                             return info.param == TLink::Tcp ? "Tcp" : "Pty";
                         });

}  // namespace
}  // namespace driver_e2e
