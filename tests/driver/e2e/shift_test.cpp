// The shift through Invoke against the emulator: opening it, cash in and out, the X and Z reports,
// the settlements report, the unsent documents, what the registrar printed and recorded, the
// edge cases of each, and their failures with the mode they leave.
#include "operations_test.h"

namespace driver_e2e {
namespace {

using Shift = DriverE2E;
using emulator::Fault;
using emulator::FaultKind;

// The input pairs an operation type with a sum as scaled currency; type 1 goes to the cash_in
// journal and type 0 to cash_out.
Variant Cash(std::int32_t type, const char *sum) { return In({Variant::Int(type), Variant::Currency(Money(sum).scaled)}); }

// This gives the journal's sum as text with two decimals, for example "500.00".
std::string JournalSum(const emulator::Json &doc) { return emulator::NumberText(doc, "sum"); }

TEST_P(Shift, ATradingDayOpensTakesCashInAndOutReportsAndCloses) {
    StartOrFail();
    TMark m = MarkOf(Emu());
    // The cashier in slot 1 is recorded as the shift's operator.
    const PublicCall open = s->Call(OLESTR("OpenDay"), In({Variant::Str(OLESTR("7")), Variant::Str(W("Иванова И.И."))}));
    ASSERT_TRUE(Succeeded(open)) << platform::WideToUtf8(ResultText(open));
    EXPECT_EQ(OutInt(open, 0), 1);  // the open shift: the last closed one plus one
    std::vector<emulator::Json> docs = JournalDocuments(Emu(), "shift_open");
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].value("operator", ""), "Иванова И.И.");
    EXPECT_EQ(OutInt(open, 2), docs[0].value("doc", 0LL));
    std::vector<std::string> tape = TapeSince(Emu(), m);
    EXPECT_TRUE(Contains(tape, "ОТЧЕТ ОБ ОТКРЫТИИ СМЕНЫ"));
    // Each document printed here ends with a partial cut.
    EXPECT_EQ(tape.back(), "[[CUT partial]]");
    EXPECT_EQ(Emu().Mode(), 0);

    m = MarkOf(Emu());
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("Encash"), Cash(1, "500"))));
    const PublicCall out = s->Call(OLESTR("Encash"), Cash(0, "200.50"));
    ASSERT_TRUE(Succeeded(out));
    ASSERT_EQ(JournalDocuments(Emu(), "cash_in").size(), 1u);
    ASSERT_EQ(JournalDocuments(Emu(), "cash_out").size(), 1u);
    EXPECT_EQ(JournalSum(JournalDocuments(Emu(), "cash_in")[0]), "500.00");
    EXPECT_EQ(JournalSum(JournalDocuments(Emu(), "cash_out")[0]), "200.50");
    EXPECT_EQ(OutInt(out, 2), JournalDocuments(Emu(), "cash_out")[0].value("doc", 0LL));
    const std::vector<std::string> sent = TasksSince(Emu(), m);
    // Only the cash in is sent as 49. The cash out goes as 4F, carrying 200.50 in its bytes.
    EXPECT_EQ(CountOf(CodesSince(Emu(), m), "49"), 1u);
    EXPECT_TRUE(Contains(sent, "4F 00 00 00 02 00 50"));
    tape = TapeSince(Emu(), m);
    EXPECT_TRUE(Contains(tape, "ВНЕСЕНИЕ"));
    EXPECT_TRUE(Contains(tape, "ВЫПЛАТА"));
    EXPECT_EQ(CountOf(tape, "[[CUT partial]]"), 2u);

    m = MarkOf(Emu());
    const PublicCall x = s->Call(OLESTR("PrintXReport"), In({Variant(), Variant::Str(W("Петров"))}));
    ASSERT_TRUE(Succeeded(x)) << platform::WideToUtf8(ResultText(x));
    tape = TapeSince(Emu(), m);
    EXPECT_TRUE(Contains(tape, "X-ОТЧЕТ"));
    // 500 taken in minus 200.50 paid out leaves 299.50.
    EXPECT_TRUE(Contains(tape, "=299.50"));  // cash in the drawer
    EXPECT_EQ(tape.back(), "[[CUT partial]]");
    EXPECT_EQ(Emu().Mode(), 0);

    m = MarkOf(Emu());
    const PublicCall z = s->Call(OLESTR("PrintZReport"), In({}));
    ASSERT_TRUE(Succeeded(z)) << platform::WideToUtf8(ResultText(z));
    docs = JournalDocuments(Emu(), "shift_close");
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(emulator::NumberText(docs[0], "cash"), "299.50");
    EXPECT_EQ(OutInt(z, 2), docs[0].value("doc", 0LL));
    // After closing shift 1, output slot 0 reports the next shift number, 1 + 1 = 2.
    EXPECT_EQ(OutInt(z, 0), 2);  // the closed shift 1, plus one
    tape = TapeSince(Emu(), m);
    EXPECT_TRUE(Contains(tape, "ОТЧЕТ О ЗАКРЫТИИ СМЕНЫ"));
    EXPECT_EQ(tape.back(), "[[CUT partial]]");
    EXPECT_FALSE(Emu().State().shiftOpen);
    EXPECT_EQ(Emu().Mode(), 0);
}

// Each case: a call on an open shift and the command codes it must (and must not) send.
struct TEdgeCase {
    // This is used only as the trace label.
    const char *Name;
    const char *Method;
    // These are placed into the input array in this order, one slot per element.
    std::vector<Variant> InData;
    std::vector<std::string> Sent;     // sent, in this order, among the other commands
    std::vector<std::string> NotSent;  // command codes never sent
};

// Every call except the settlements report must succeed; that one is refused because a shift is
// open. Every call must leave mode 0.
TEST_P(Shift, EdgeCasesSendWhatTheCallAsksAndNoMore) {
    StartOrFail();
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("OpenDay"), In({}))));
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("Encash"), Cash(1, "1000"))));
    const std::vector<TEdgeCase> cases = {
        {"cash of 0: only the mode entry and exit, then the numbers", "Encash",
         {Variant::Int(1), Variant::Currency(0)}, {"56 01", "48", "3F"}, {"49", "4F"}},
        {"cash in of a negative sum is cash out", "Encash",
         {Variant::Int(1), Variant::Currency(Money("-150.50").scaled)}, {"4F 00 00 00 01 50 50"}, {"49"}},
        {"a blank cashier is not sent", "PrintXReport",
         {Variant(), Variant::Str(OLESTR("   "))}, {"56 02", "67 01"}, {"E8"}},
        {"the settlements report needs a closed shift", "PrintSettlementsCurrentStatus", {}, {"91 12"}, {"56", "67"}},
    };
    for (const TEdgeCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TMark m = MarkOf(Emu());
        VariantArray in(static_cast<ULONG>(c.InData.size()));
        for (std::size_t i = 0; i < c.InData.size(); ++i) in.Put(static_cast<LONG>(i), c.InData[i]);
        const PublicCall pc = s->Call(platform::Utf8ToWide(c.Method), in.ToVariant());
        const std::vector<std::string> sent = TasksSince(Emu(), m);
        std::size_t at = 0;
        // Matching is on prefixes, so "56 01" matches a mode entry with any trailing bytes. The
        // search resumes where the previous code matched, which enforces the order while allowing
        // other commands in between.
        for (const std::string &want : c.Sent) {
            while (at < sent.size() && sent[at].compare(0, want.size(), want) != 0) ++at;
            EXPECT_LT(at, sent.size()) << want << " in " << ::testing::PrintToString(sent);
        }
        for (const std::string &code : c.NotSent) EXPECT_EQ(CountOf(CodesSince(Emu(), m), code), 0u) << code;
        // With the shift open, the settlements report is refused with 4009 after sending only 91
        // 12.
        if (std::string(c.Method) == "PrintSettlementsCurrentStatus") {
            EXPECT_EQ(ResultCode(pc), 4009);
            EXPECT_EQ(ResultText(pc), W("Операция невозможна при открытой смене"));
        } else {
            EXPECT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
            // A positive document number in slot 2 shows that the numbers were read after the
            // operation.
            EXPECT_GT(OutInt(pc, 2), 0);  // the numbers were read
        }
        EXPECT_EQ(Emu().Mode(), 0);
    }
}

// A new session starts with the shift closed, so this report is allowed here and is journaled as a
// fiscal document.
TEST_P(Shift, SettlementsReportOnAClosedShiftIsAFiscalDocument) {
    StartOrFail();
    const TMark m = MarkOf(Emu());
    const PublicCall pc = s->Call(OLESTR("PrintSettlementsCurrentStatus"), In({}));
    ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
    const std::vector<emulator::Json> docs = JournalDocuments(Emu(), "settlements_report");
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(OutInt(pc, 2), docs[0].value("doc", 0LL));
    const std::vector<std::string> tape = TapeSince(Emu(), m);
    EXPECT_TRUE(Contains(tape, "ОТЧЕТ О ТЕКУЩЕМ СОСТОЯНИИ РАСЧЕТОВ"));
    EXPECT_EQ(tape.back(), "[[CUT partial]]");
    EXPECT_TRUE(Contains(TasksSince(Emu(), m), "67 09"));
    EXPECT_EQ(Emu().Mode(), 0);
}

TEST_P(Shift, UnsentDocumentsAreCountedWithTheOldestDate) {
    StartOrFail();
    PublicCall pc = s->Call(OLESTR("CheckUnsentDocuments"), In({}));
    ASSERT_TRUE(Succeeded(pc));
    // With nothing unsent, the output has a single element, the count, typed as VT_UI1, and no
    // date.
    ASSERT_EQ(ArrayView(pc.outData.Array()).Count(), 1);
    EXPECT_EQ(Out(pc, 0).get().vt, VT_UI1);
    EXPECT_EQ(OutInt(pc, 0), 0);

    ASSERT_TRUE(Succeeded(s->Call(OLESTR("OpenDay"), In({}))));
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("PrintZReport"), In({}))));
    pc = s->Call(OLESTR("CheckUnsentDocuments"), In({}));
    ASSERT_TRUE(Succeeded(pc));
    // The shift opening and its closing are the two unsent documents, and slot 1 carries the
    // oldest one's date.
    EXPECT_EQ(OutInt(pc, 0), 2);
    EXPECT_EQ(Out(pc, 1).get().vt, VT_DATE);
    const platform::LocalTime t = platform::OleDateToLocalTime(VarToDateTime(Out(pc, 1)));
    EXPECT_EQ(t.year, Emu().RegisterTime().year);
    EXPECT_EQ(t.day, Emu().RegisterTime().day);

    // Once the emulator marks the documents sent, the count returns to 0.
    Emu().MarkDocumentsSent();
    pc = s->Call(OLESTR("CheckUnsentDocuments"), In({}));
    EXPECT_EQ(OutInt(pc, 0), 0);
}

// Each case: a fault, the call, the result and the mode the registrar is left in.
struct TFailureCase {
    const char *Name;
    const char *Method;
    std::vector<Variant> InData;
    Fault Failure;
    // This is the shift state the call needs first; the loop opens or closes the shift to match
    // it.
    bool OpenShiftFirst;
    // The expected code is 3501 plus the error byte for a registrar refusal, 1011 for a command
    // left unanswered, and 0 for the case that still succeeds.
    std::int32_t Code;
    // This is the mode the emulator must be in after the call; some failures leave mode 1 or 2
    // entered.
    int Mode;
    std::vector<std::string> NotSent;
    bool Printed;  // the document reached the journal
    bool Cut;      // the usual cut was sent
};

// The cases share one session and run in order, so the shift state and mode carry over from one
// case to the next. The GetLastDocInfo call at the end of each case checks that the driver still
// works from whatever mode was left.
TEST_P(Shift, FailuresReturnTheFirstCodeAndLeaveTheModeAsDocumented) {
    StartOrFail();
    const std::vector<TFailureCase> cases = {
        {"the mode refused before the Z report", "PrintZReport", {Variant(), Variant::Str(OLESTR("Петров"))},
         RegistrarError(0x56, 0x1E), true, 3501 + 0x1E, 0, {"E8", "5A"}, false, false},
        {"the shift opening refused, mode 1 stays", "OpenDay", {}, RegistrarError(0x9A, 0x88), false, 3501 + 0x88, 1,
         {}, false, false},
        {"the cashier unanswered, mode 1 stays", "OpenDay", {Variant(), Variant::Str(OLESTR("Петров"))},
         FaultOf(FaultKind::Silent, 0xE8), false, 1011, 1, {"9A"}, false, false},
        {"the X report refused, mode 2 stays", "PrintXReport", {}, RegistrarError(0x67, 0x69), true, 3501 + 0x69, 2,
         {}, false, false},
        {"the X report unanswered, mode 2 stays", "PrintXReport", {}, FaultOf(FaultKind::Silent, 0x67), true, 1011, 2, {}, false, false},
        {"the numbers unreadable after a good shift opening: the opening succeeded, cut and mode left", "OpenDay",
         {}, RegistrarError(0x91, 0x6C), false, 0, 0, {}, true, true},
        {"the cash command refused: mode left, paper cut", "Encash",
         {Variant::Int(0), Variant::Currency(Money("100").scaled)}, RegistrarError(0x4F, 0x98), true, 3501 + 0x98, 0,
         {}, false, true},
        {"the settlements report refused: cut and mode left", "PrintSettlementsCurrentStatus", {},
         RegistrarError(0x67, 0x69), false, 3501 + 0x69, 0, {}, false, true},
    };
    for (const TFailureCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const bool open = Emu().State().shiftOpen;
        if (c.OpenShiftFirst != open) {
            // When the shift is open, it is closed with a Z report; when it is closed, it is
            // opened.
            ASSERT_TRUE(Succeeded(s->Call(open ? OLESTR("PrintZReport") : OLESTR("OpenDay"), In({}))));
        }
        // The journal's growth past this size is what the Printed field is compared against.
        const std::size_t documents = Emu().Journal().size();
        const TMark m = MarkOf(Emu());
        Emu().AddFault(c.Failure);
        VariantArray in(static_cast<ULONG>(c.InData.size()));
        for (std::size_t i = 0; i < c.InData.size(); ++i) in.Put(static_cast<LONG>(i), c.InData[i]);
        const PublicCall pc = s->Call(platform::Utf8ToWide(c.Method), in.ToVariant());
        // Faults are cleared so that this case's fault cannot reach the GetLastDocInfo below or
        // the next case.
        Emu().ClearFaults();
        EXPECT_EQ(ResultCode(pc), c.Code) << platform::WideToUtf8(ResultText(pc));
        EXPECT_FALSE(ResultText(pc).empty());
        EXPECT_EQ(Emu().Mode(), c.Mode);
        for (const std::string &code : c.NotSent) EXPECT_EQ(CountOf(CodesSince(Emu(), m), code), 0u) << code;
        EXPECT_EQ(Emu().Journal().size() > documents, c.Printed);
        // Any 75 command since the mark counts as the cut.
        EXPECT_EQ(CountOf(CodesSince(Emu(), m), "75") > 0, c.Cut);
        // The next call starts from whatever mode was left.
        ASSERT_TRUE(Succeeded(s->Call(OLESTR("GetLastDocInfo"), In({}))));
    }
}

KESTREL_BOTH_LINKS(Shift);

}  // namespace
}  // namespace driver_e2e
