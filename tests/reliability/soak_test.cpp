// The soak: many fiscal receipts through Invoke against the emulator over loopback TCP, one in
// twenty with a random link fault at a random command of the receipt, each failed receipt
// repeated as a cashier would until it goes through. At the end the journal holds exactly the
// receipts the host was told succeeded; the resident memory after the first tenth of the run (at
// most 1,000 receipts) and its highest value afterwards are printed. The test command runs a short version;
// scripts/soak.sh sets KESTREL_SOAK_RECEIPTS for the long one.
#include <gtest/gtest.h>


#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "driver_e2e/driver_e2e.h"
#include "driver_e2e/receipt_builders.h"

namespace driver_e2e {
namespace {

using emulator::Fault;
using emulator::FaultKind;

// Resident memory of this process in kilobytes, from the kernel's VmRSS line (already in kB).
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

int ReceiptsToRun() {
    const char *n = std::getenv("KESTREL_SOAK_RECEIPTS");
    return n ? std::max(1, std::atoi(n)) : 500;
}

// A random fault at one of the commands a fiscal receipt sends.
Fault RandomFault(std::mt19937 &rng) {
    static const int commands[] = {0x3F, 0x48, 0x56, 0x92, 0xA4, 0x4C, 0x91, 0xEB, 0x99, 0x4A, 0x75};
    static const FaultKind kinds[] = {FaultKind::Silent,         FaultKind::CorruptChecksum, FaultKind::TaskReply,
                                      FaultKind::RegistrarError, FaultKind::DropAnswer,      FaultKind::CloseAfterFrames};
    static const std::uint8_t replies[] = {0xA4, 0xA5, 0xB1, 0xB2, 0xB3, 0xB4};
    Fault f;
    f.kind = kinds[rng() % std::size(kinds)];
    f.command = f.kind == FaultKind::CloseAfterFrames ? -1 : commands[rng() % std::size(commands)];
    f.code = f.kind == FaultKind::TaskReply ? replies[rng() % std::size(replies)] : std::uint8_t{0x67};
    f.frames = 1 + static_cast<int>(rng() % 24);
    return f;
}

TEST(Soak, ReceiptsUnderRandomFaultsAreNeitherLostNorRecordedTwice) {
    TDriverSession s(TLink::Tcp);
    ASSERT_TRUE(s.Start()) << s.Error();
    ASSERT_TRUE(Succeeded(s.Call(OLESTR("OpenDay"), VariantArray::Of({}).ToVariant())));
    const int receipts = ReceiptsToRun();
    const int warmUp = std::min(1000, std::max(1, receipts / 10));
    std::mt19937 rng(20261213);
    long succeeded = 0, failedAttempts = 0, faults = 0, unknown = 0;
    long rssAfterWarmUp = 0, rssMax = 0;
    const Variant in = ReceiptInData({Item("Хлеб", "10"), Item("Молоко", "55.50", 2)}, {Payment(0, "200")}, TCommon{});
    for (int i = 0; i < receipts; ++i) {
        if (rng() % 20 == 0) {
            s.Emu().AddFault(RandomFault(rng));
            ++faults;
        }
        bool done = false;
        for (int attempt = 0; attempt < 5 && !done; ++attempt) {
            const PublicCall pc = s.Call(OLESTR("PrintReceipt"), in);
            s.Emu().ClearFaults();
            done = Succeeded(pc);
            if (!done) ++failedAttempts;
            if (ResultCode(pc) == 3011) ++unknown;
        }
        ASSERT_TRUE(done) << "receipt " << i << " never went through";
        ++succeeded;
        ASSERT_FALSE(s.Emu().ReceiptOpen()) << "receipt " << i;
        if (i + 1 == warmUp) rssAfterWarmUp = ResidentKb();
        if (i + 1 > warmUp) rssMax = std::max(rssMax, ResidentKb());
    }
    const std::size_t journal = JournalDocuments(s.Emu(), "receipt").size();
    std::cout << "soak: " << receipts << " receipts, " << faults << " faults, " << failedAttempts
              << " failed attempts repeated, " << unknown << " of unknown outcome, " << journal
              << " receipts in the journal; resident memory after " << warmUp << " receipts " << rssAfterWarmUp
              << " kB, at most " << std::max(rssMax, rssAfterWarmUp) << " kB afterwards\n";
    EXPECT_EQ(unknown, 0) << "a cashier would have had to check the registrar";
    EXPECT_EQ(journal, static_cast<std::size_t>(succeeded));
    // The resident memory is printed, not checked: the emulator runs in this process and keeps its
    // tape, journal and log in memory (a few kB a receipt), so the figure is not the driver's alone.
}

}  // namespace
}  // namespace driver_e2e
