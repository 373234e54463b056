// The soak: many fiscal receipts through Invoke against the emulator over loopback TCP, one in
// twenty with a random link fault at a random command of the receipt, each failed receipt
// repeated as a cashier would until it goes through. At the end the journal holds exactly the
// receipts the host was told succeeded.
//
// Two registrars. The emulator in this process, a fault added before a receipt at random (the
// test command runs 500 receipts). And the kestrel-emulator program in a process of its own, so
// that this process's resident memory is the driver's (and the test's) alone: it runs for blocks
// of kBlock receipts, restarted between blocks with the faults drawn for that block (the program
// takes its faults on its command line and uses each on the first command it fits) and with its
// state file, so the shift and the counters go on. There the resident memory after the first
// 1,000 receipts (a tenth of a shorter run) and at its highest afterwards are compared: it must
// stay within 1 MB once a run has at least 1,000 receipts after that point. scripts/soak.sh runs
// 10,000 receipts of both; KESTREL_SOAK_RECEIPTS sets the count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "driver_e2e/driver_e2e.h"
#include "driver_e2e/receipt_builders.h"
#include "emulator/faults.h"
#include "emulator_process.h"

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

// The emulator program's --fault value for a fault: "drop:cmd=0x4C,count=1".
std::string FaultOption(const Fault &f) {
    std::string text = emulator::DescribeFault(f);  // "drop cmd=0x4C count=1"
    bool first = true;
    for (char &c : text)
        if (c == ' ') {
            c = first ? ':' : ',';
            first = false;
        }
    return text;
}

// What the soak asks of its registrar.
struct TSoakRegistrar {
    // Before each receipt: adds the faults for it (or for a block from it on); returns how many.
    std::function<int(int receipt, std::mt19937 &rng)> AddFaults;
    // After each attempt: faults not used are dropped (the in-process emulator).
    std::function<void()> AfterAttempt = [] {};
    // Whether a receipt is open, where the registrar can tell at once.
    std::function<bool()> ReceiptOpen = [] { return false; };
    // The receipts in its journal, at the end.
    std::function<std::size_t()> JournalReceipts;
};

struct TSoakFigures {
    int receipts = 0, warmUp = 0;
    long faults = 0, failedAttempts = 0, unknown = 0;
    std::size_t journal = 0;
    long rssAfterWarmUp = 0, rssMax = 0;
};

// The receipts, each repeated until it succeeds (at most Attempts times), with the counts and
// the resident memory.
TSoakFigures RunSoak(TDriverSession &s, TSoakRegistrar &registrar, int attempts) {
    TSoakFigures f;
    f.receipts = ReceiptsToRun();
    f.warmUp = std::min(1000, std::max(1, f.receipts / 10));
    std::mt19937 rng(20261213);
    const Variant in = ReceiptInData({Item("Хлеб", "10"), Item("Молоко", "55.50", 2)}, {Payment(0, "200")}, TCommon{});
    for (int i = 0; i < f.receipts; ++i) {
        f.faults += registrar.AddFaults(i, rng);
        bool done = false;
        for (int attempt = 0; attempt < attempts && !done; ++attempt) {
            const PublicCall pc = s.Call(OLESTR("PrintReceipt"), in);
            registrar.AfterAttempt();
            done = Succeeded(pc);
            if (!done) ++f.failedAttempts;
            if (ResultCode(pc) == 3011) ++f.unknown;
        }
        EXPECT_TRUE(done) << "receipt " << i << " never went through";
        EXPECT_FALSE(registrar.ReceiptOpen()) << "receipt " << i;
        if (!done) break;
        if (i + 1 == f.warmUp) f.rssAfterWarmUp = ResidentKb();
        if (i + 1 > f.warmUp) f.rssMax = std::max(f.rssMax, ResidentKb());
    }
    f.rssMax = std::max(f.rssMax, f.rssAfterWarmUp);
    f.journal = registrar.JournalReceipts();
    std::cout << "soak: " << f.receipts << " receipts, " << f.faults << " faults, " << f.failedAttempts
              << " failed attempts repeated, " << f.unknown << " of unknown outcome, " << f.journal
              << " receipts in the journal; resident memory after " << f.warmUp << " receipts " << f.rssAfterWarmUp
              << " kB, at the end " << ResidentKb() << " kB, at most " << f.rssMax << " kB afterwards\n";
    EXPECT_EQ(f.unknown, 0) << "a cashier would have had to check the registrar";
    EXPECT_EQ(f.journal, static_cast<std::size_t>(f.receipts));
    return f;
}

TEST(Soak, ReceiptsUnderRandomFaultsAreNeitherLostNorRecordedTwice) {
    TDriverSession s(TLink::Tcp);
    ASSERT_TRUE(s.Start()) << s.Error();
    ASSERT_TRUE(Succeeded(s.Call(OLESTR("OpenDay"), VariantArray::Of({}).ToVariant())));
    TSoakRegistrar registrar;
    registrar.AddFaults = [&](int, std::mt19937 &rng) {
        if (rng() % 20 != 0) return 0;
        s.Emu().AddFault(RandomFault(rng));
        return 1;
    };
    registrar.AfterAttempt = [&] { s.Emu().ClearFaults(); };
    registrar.ReceiptOpen = [&] { return s.Emu().ReceiptOpen(); };
    registrar.JournalReceipts = [&] { return JournalDocuments(s.Emu(), "receipt").size(); };
    // The resident memory is only printed: this emulator keeps its tape, journal and log in this
    // process's memory (a few kB a receipt).
    RunSoak(s, registrar, 5);
}

// Receipts between two restarts of the emulator program.
constexpr int kBlock = 20;
// The growth of the resident memory allowed after the warm-up.
constexpr long kFlatKb = 1024;

TEST(Soak, TheDriversResidentMemoryStaysFlatAgainstTheEmulatorInItsOwnProcess) {
    test_host::TTempFolder folder("soak");
    const std::string journal = (folder.Path() / "journal.jsonl").string();
    const std::string state = (folder.Path() / "state.json").string();
    TEmulatorProcess emu(KESTREL_EMULATOR_PROGRAM);
    std::string error;
    const auto start = [&](int port, const std::vector<Fault> &faults) {
        std::vector<std::string> options = {"--port", std::to_string(port), "--journal", journal, "--state", state,
                                            "--tape", "/dev/null",          "--log",     "/dev/null"};
        for (const Fault &f : faults) options.insert(options.end(), {"--fault", FaultOption(f)});
        return emu.Start(options, &error);
    };
    ASSERT_TRUE(start(0, {})) << error;
    const int port = emu.Port();

    // The session's own emulator is never started: the driver talks to the program.
    TDriverSession s(TLink::Tcp);
    ASSERT_TRUE(s.Init() && s.Open());
    ASSERT_TRUE(Succeeded(s.SetSettings({{OLESTR("ConnectionType"), Variant::Int(1)},
                                         {OLESTR("IPAddress"), Variant::Str(OLESTR("127.0.0.1"))},
                                         {OLESTR("TCPPort"), Variant::Int(port)}})));
    ASSERT_TRUE(Succeeded(s.Enable()));
    ASSERT_TRUE(Succeeded(s.Call(OLESTR("OpenDay"), VariantArray::Of({}).ToVariant())));

    TSoakRegistrar registrar;
    registrar.AddFaults = [&](int receipt, std::mt19937 &rng) {
        if (receipt % kBlock != 0) return 0;
        std::vector<Fault> faults;
        for (int i = 0; i < kBlock; ++i)
            if (rng() % 20 == 0) faults.push_back(RandomFault(rng));
        EXPECT_TRUE(start(port, faults)) << error;
        return static_cast<int>(faults.size());
    };
    registrar.JournalReceipts = [&] {
        emu.Stop();
        std::ifstream in(journal);
        std::size_t receipts = 0;
        for (std::string line; std::getline(in, line);) {
            emulator::Json j;
            if (emulator::ParseJson(line, j) && j.value("type", "") == "receipt") ++receipts;
        }
        return receipts;
    };
    // The faults of a block meet its first receipts one after the other: a receipt may need
    // several repeats.
    const TSoakFigures f = RunSoak(s, registrar, 4 * kBlock);
    if (f.receipts - f.warmUp >= 1000) {
        EXPECT_LE(f.rssMax - f.rssAfterWarmUp, kFlatKb) << "the driver's resident memory grew";
    }
}

}  // namespace
}  // namespace driver_e2e
