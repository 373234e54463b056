// The fault matrix: every registrar command of the host's document operations (a fiscal and a
// non-fiscal receipt, a correction receipt, the shift opening, cash in and the Z report) under
// every link fault the emulator can inject (no answer, a bad checksum, each refusal of the task,
// a registrar error, the answer dropped after the work was done, the connection closed), over
// loopback TCP and a pseudo-terminal. For each cell the host's result code and text, whether a
// receipt was left open, the documents the registrar issued, and whether the cashier's repeat
// worked. Every cell must keep the promises: no receipt left open, the journal holds exactly the
// documents the host was told succeeded (a document of unknown fate at most once), the repeat
// works. The table is kept beside this file; a change in behaviour shows as a diff of it
// (KESTREL_UPDATE_FAULT_MATRIX=1 rewrites it).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "automation/array_readers.h"
#include "driver_e2e/driver_e2e.h"
#include "driver_e2e/receipt_builders.h"

namespace driver_e2e {
namespace {

using emulator::Fault;
using emulator::FaultKind;

// "Не удалось определить результат пробития чека": the document may or may not be registered.
constexpr std::int32_t kOutcomeUnknown = 3011;

Variant In(std::initializer_list<Variant> values) { return VariantArray::Of(values).ToVariant(); }

struct TOperation {
    const char *Name;
    WideStringView Method;
    std::function<Variant()> InData;
    const char *Document;  // the journal type the operation issues, "" for none
    bool ShiftOpen;        // the shift state it starts from
};

std::vector<TOperation> Operations() {
    TCommon nonFiscal;
    nonFiscal.IsFiscal = false;
    return {
        {"PrintReceipt fiscal", OLESTR("PrintReceipt"),
         [] { return ReceiptInData({Item("Хлеб", "10")}, {Payment(0, "10")}, TCommon{}); }, "receipt", true},
        {"PrintReceipt non-fiscal", OLESTR("PrintReceipt"),
         [nonFiscal] { return ReceiptInData({Item("Хлеб", "10")}, {Payment(0, "10")}, nonFiscal); }, "", true},
        {"PrintCorrectionReceipt", OLESTR("PrintCorrectionReceipt"),
         [] { return In({Variant::Int(0), Variant::Currency(Money("1").scaled), Variant::Int(0)}); }, "correction", true},
        {"OpenDay", OLESTR("OpenDay"), [] { return In({}); }, "shift_open", false},
        {"Encash", OLESTR("Encash"), [] { return In({Variant::Int(1), Variant::Currency(Money("500").scaled)}); },
         "cash_in", true},
        {"PrintZReport", OLESTR("PrintZReport"), [] { return In({}); }, "shift_close", true},
    };
}

struct TFaultCase {
    const char *Name;
    FaultKind Kind;
    std::uint8_t Code;
};

const std::vector<TFaultCase> &Faults() {
    static const std::vector<TFaultCase> faults = {
        {"no answer", FaultKind::Silent, 0},
        {"bad checksum", FaultKind::CorruptChecksum, 0},
        {"A4", FaultKind::TaskReply, 0xA4},
        {"A5", FaultKind::TaskReply, 0xA5},
        {"B1", FaultKind::TaskReply, 0xB1},
        {"B2", FaultKind::TaskReply, 0xB2},
        {"B3", FaultKind::TaskReply, 0xB3},
        {"B4", FaultKind::TaskReply, 0xB4},
        {"registrar error 67", FaultKind::RegistrarError, 0x67},
        {"answer dropped", FaultKind::DropAnswer, 0},
        {"connection closed", FaultKind::CloseAfterFrames, 0},
    };
    return faults;
}

// One registrar command of an operation: its code (as the log writes it) and the number of the
// frame, counted from the operation's start, that carries its first task.
struct TStep {
    int Command = 0;
    std::string Label;
    int Frame = 0;
};

class FaultMatrix : public ::testing::TestWithParam<std::tuple<TLink, std::size_t>> {
protected:
    void SetUp() override {
        s = std::make_unique<TDriverSession>(std::get<0>(GetParam()), TestOptions());
        ASSERT_TRUE(s->Start()) << s->Error();
    }

    emulator::Emulator &Emu() { return s->Emu(); }

    // Brings the shift to the state the operation starts from, through the driver.
    bool Prepare(const TOperation &op) {
        if (Emu().State().shiftOpen == op.ShiftOpen) return true;
        return Succeeded(s->Call(op.ShiftOpen ? OLESTR("OpenDay") : OLESTR("PrintZReport"), In({})));
    }

    std::vector<std::string> NewDocuments(std::size_t from) {
        std::vector<std::string> types;
        const std::vector<emulator::Json> docs = JournalDocuments(Emu());
        for (std::size_t i = from; i < docs.size(); ++i) types.push_back(docs[i].value("type", ""));
        return types;
    }

    // The operation's registrar commands, from a run without faults.
    std::vector<TStep> Steps(const TOperation &op) {
        EXPECT_TRUE(Prepare(op));
        const std::size_t from = Emu().Log().size();
        EXPECT_TRUE(Succeeded(s->Call(op.Method, op.InData()))) << op.Name;
        const std::vector<std::string> log = Emu().Log();
        static const std::string kTask = "<- C1 ";
        constexpr std::size_t kCommandAt = 3 + 5 * 3;
        std::vector<TStep> steps;
        int frames = 0;
        for (std::size_t i = from; i < log.size(); ++i) {
            if (log[i].compare(0, 3, "<- ") != 0) continue;
            ++frames;
            if (log[i].compare(0, kTask.size(), kTask) != 0 || log[i].size() < kCommandAt + 2) continue;
            const int command = std::stoi(log[i].substr(kCommandAt, 2), nullptr, 16);
            bool seen = false;
            for (const TStep &st : steps) seen = seen || st.Command == command;
            if (seen) continue;
            const std::size_t width = command == 0xA4 && log[i].size() >= kCommandAt + 5 ? 5 : 2;
            steps.push_back({command, log[i].substr(kCommandAt, width), frames});
        }
        return steps;
    }

    // One cell: the fault at the step, the host's result, what the registrar kept, the repeat.
    std::string Cell(const TOperation &op, const TStep &step, const TFaultCase &fc) {
        const std::string where = std::string(op.Name) + " / " + step.Label + " / " + fc.Name;
        SCOPED_TRACE(where);
        EXPECT_TRUE(Prepare(op));
        const std::size_t journal = Emu().Journal().size();
        Fault f;
        f.kind = fc.Kind;
        f.command = fc.Kind == FaultKind::CloseAfterFrames ? -1 : step.Command;
        f.code = fc.Code;
        f.frames = step.Frame;
        Emu().AddFault(f);
        const PublicCall pc = s->Call(op.Method, op.InData());
        const bool reached = Emu().PendingFaults().empty();
        Emu().ClearFaults();
        const std::int32_t code = ResultCode(pc);
        const std::string text = code == 0 ? std::string() : platform::WideToUtf8(ResultText(pc));
        const bool open = Emu().ReceiptOpen();
        const std::vector<std::string> docs = NewDocuments(journal);
        const std::size_t expected = *op.Document ? 1 : 0;

        EXPECT_FALSE(open) << "a receipt left open";
        if (code == 0) {
            EXPECT_EQ(docs.size(), expected) << "documents of a success";
        } else if (code == kOutcomeUnknown) {
            EXPECT_LE(docs.size(), expected) << "documents of an unknown outcome";
        } else {
            EXPECT_TRUE(docs.empty()) << "a document registered while the host was told it failed";
        }

        // The cashier repeats a failed operation; a succeeded one is done again from its start state.
        const std::size_t before = Emu().Journal().size();
        const bool prepared = Prepare(op);
        const std::size_t afterPrepare = Emu().Journal().size();
        const std::size_t logFrom = Emu().Log().size();
        const PublicCall next = s->Call(op.Method, op.InData());
        const bool nextOk = prepared && Succeeded(next) && Emu().Journal().size() == afterPrepare + expected &&
                            !Emu().ReceiptOpen();
        EXPECT_TRUE(nextOk) << "the next call: " << ResultCode(next) << " " << platform::WideToUtf8(ResultText(next))
                            << ", journal " << before << " -> " << Emu().Journal().size() << "\n"
                            << LogSince(logFrom);

        std::string docText;
        for (const std::string &d : docs) docText += (docText.empty() ? "" : "+") + d;
        std::ostringstream row;
        row << "| " << op.Name << " | " << step.Label << " | " << fc.Name << " | "
            << (reached ? "" : "(not reached) ") << code << (text.empty() ? "" : " " + text) << " | "
            << (open ? "yes" : "no") << " | " << (docText.empty() ? "-" : docText) << " | " << (nextOk ? "ok" : "FAILED")
            << " |\n";
        return row.str();
    }

    // The emulator's log lines from the given one on.
    std::string LogSince(std::size_t from) {
        const std::vector<std::string> log = Emu().Log();
        std::string text;
        for (std::size_t i = from; i < log.size(); ++i) text += "  " + log[i] + "\n";
        return text;
    }

    std::unique_ptr<TDriverSession> s;
};

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const char *kHeader =
    "| operation | command | fault | host's result | receipt open | documents | repeat |\n"
    "|---|---|---|---|---|---|---|\n";

// The rows of one operation in a kept table, and the table with them replaced (or added).
std::string RowsOf(const std::string &table, const std::string &operation) {
    const std::string prefix = "| " + operation + " |";
    std::istringstream in(table);
    std::string line, rows;
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0) rows += line + "\n";
    return rows;
}

std::string WithRows(const std::string &table, const std::string &operation, const std::string &rows) {
    const std::string prefix = "| " + operation + " |";
    std::istringstream in(table.empty() ? std::string(kHeader) : table);
    std::string line, out;
    bool placed = false;
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0) {
            out += line + "\n";
        } else if (!placed) {
            out += rows;
            placed = true;
        }
    }
    return placed ? out : out + rows;
}

// One operation's rows on one link: every command it sends under every fault. The rows are kept in
// fault_matrix_<link>.md beside this file, one table per link with the operations in order.
TEST_P(FaultMatrix, EveryCommandOfTheOperationUnderEveryFault) {
    const TOperation op = Operations()[std::get<1>(GetParam())];
    std::string rows;
    const std::vector<TStep> steps = Steps(op);
    ASSERT_FALSE(steps.empty()) << op.Name;
    for (const TStep &step : steps)
        for (const TFaultCase &fc : Faults()) rows += Cell(op, step, fc);

    const std::string link = std::get<0>(GetParam()) == TLink::Tcp ? "tcp" : "pty";
    const std::string expectedPath = std::string(KESTREL_RELIABILITY_DIR) + "/fault_matrix_" + link + ".md";
    const std::string actualPath = "fault_matrix_" + link + "_" + std::to_string(std::get<1>(GetParam())) + ".md";
    std::ofstream(actualPath, std::ios::binary) << kHeader << rows;
    std::cout << kHeader << rows;
    if (std::getenv("KESTREL_UPDATE_FAULT_MATRIX"))
        std::ofstream(expectedPath, std::ios::binary) << WithRows(ReadFile(expectedPath), op.Name, rows);
    EXPECT_EQ(rows, RowsOf(ReadFile(expectedPath), op.Name))
        << "the matrix changed: compare " << actualPath << " with the rows of \"" << op.Name << "\" in " << expectedPath;
}

INSTANTIATE_TEST_SUITE_P(Links, FaultMatrix,
                         ::testing::Combine(::testing::Values(TLink::Tcp, TLink::Pty),
                                            ::testing::Range<std::size_t>(0, Operations().size())),
                         [](const ::testing::TestParamInfo<std::tuple<TLink, std::size_t>> &info) {
                             std::string name = std::get<0>(info.param) == TLink::Tcp ? "Tcp_" : "Pty_";
                             for (const char c : std::string(Operations()[std::get<1>(info.param)].Name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
}  // namespace driver_e2e
