// Text through Invoke against the emulator, read back from its paper tape: free text with cut
// markers under the cut settings, a template document at the slip width and at the registrar's
// width, a copy of a stored document, the EGAIS sub-report with its QR entry and its pieces of one
// line each; and their failures.
#include "../../templates/template_builders.h"
#include "operations_test.h"

namespace driver_e2e {
namespace {

using Text = DriverE2E;
using emulator::FaultKind;
using Lines = std::vector<std::string>;

// The tape entry that the expected tapes use for a partial cut, placed wherever a cut must fall.
const std::string kCut = "[[CUT partial]]";

// Gives n empty tape lines, the feed before a cut. For example, Blank(8) gives eight "" entries,
// the feed PrintText leaves before each cut.
Lines Blank(int n) { return Lines(static_cast<std::size_t>(n), std::string()); }

// Concatenates the pieces in order, so an expected tape reads as text, feed and cut. For example,
// Join({{"A"}, Blank(8), {kCut}}) has ten lines.
Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines &p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Builds PrintText's InData: the text at position 0, the NoCut flag at 1 and 0 at position 2.
Variant PrintTextIn(const WideString &text, bool noCut) {
    return In({Variant::Str(text), Variant::Bool(noCut), Variant::Int(0)});
}

TEST_P(Text, CutMarkersCutWhereverTheyStandAndTheEndObeysNoCutAndDisableCut) {
    StartOrFail();
    const WideString marker(1, static_cast<OLECHAR>(21));  // CutString empty: the FullCutCode character
    struct TTextCase {
        const char *Name;
        WideString Text;
        bool NoCut, DisableCut;
        Lines Tape;
    };
    // Three lines: A, the marker and B. Traced through the first case: "A", then eight feed lines
    // and a cut for the marker, then "B", then the final feed and cut. NoCut drops both the final
    // feed and its cut. DisableCut keeps the final feed but drops its cut, while the marker still
    // cuts.
    const WideString three = OLESTR("A\r\n") + marker + OLESTR("\r\nB");
    const std::vector<TTextCase> cases = {
        {"a marker between two lines", three, false, false, Join({{"A"}, Blank(8), {kCut, "B"}, Blank(8), {kCut}})},
        {"no cut at the end", three, true, false, Join({{"A"}, Blank(8), {kCut, "B"}})},
        {"cutting switched off still cuts at the marker", three, false, true,
         Join({{"A"}, Blank(8), {kCut, "B"}, Blank(8)})},
        {"an empty text feeds and cuts", WideString(), false, false, Join({Blank(8), {kCut}})},
        {"an empty text with cutting switched off only feeds", WideString(), false, true, Blank(8)},
        {"CR LF, a lone CR and a lone LF all break lines; a break at the end adds none",
         OLESTR("A\rB\nC\r\n\r\nD\r\n"), true, false, {"A", "B", "C", "", "D"}},
        {"a marker inside a line takes the whole line", OLESTR("x") + marker + OLESTR("y\nz"), true, false,
         Join({Blank(8), {kCut, "z"}})},
    };
    // Tracks the DisableCut value last applied and starts false, as the first cases expect. Cases
    // are grouped so that only a change of value sends SetSettings and enables again.
    bool disableCut = false;
    for (const TTextCase &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.DisableCut != disableCut) {
            disableCut = c.DisableCut;
            ASSERT_TRUE(Succeeded(s->SetSettings({{OLESTR("DisableCut"), Variant::Bool(disableCut)}})));
            ASSERT_TRUE(Succeeded(s->Enable()));
        }
        // The mark is taken before each call, so TapeSince and the mode check see only this case's
        // output.
        const TMark m = MarkOf(Emu());
        const PublicCall pc = s->Call(OLESTR("PrintText"), PrintTextIn(c.Text, c.NoCut));
        ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
        EXPECT_EQ(TapeSince(Emu(), m), c.Tape);
        EXPECT_EQ(Emu().Mode(), 0);
    }
}

TEST_P(Text, AFailingLineEndsTheTextWithoutTheFinalFeedAndCut) {
    // A text CutString replaces the control-character marker; the driver reports it back as its
    // cut marker.
    StartOrFail({{OLESTR("CutString"), Variant::Str(OLESTR("#CUT#"))}});
    EXPECT_EQ(s->Driver()->CutMarker(), OLESTR("#CUT#"));
    Emu().AddFault(RegistrarError(0x4C, 0x67));  // out of paper
    const TMark m = MarkOf(Emu());
    const PublicCall pc = s->Call(OLESTR("PrintText"), PrintTextIn(OLESTR("A\n#CUT#\nB"), false));
    // The registrar's error code is offset by 3501: 0x67 gives 3604.
    EXPECT_EQ(ResultCode(pc), 3501 + 0x67);
    // Only the first line's command 0x4C reaches the emulator. After it fails, neither "B", nor
    // the marker's cut, nor the final feed and cut is sent.
    EXPECT_EQ(CodesSince(Emu(), m), Lines{"4C"});
    EXPECT_TRUE(TapeSince(Emu(), m).empty());
    // Position 0 must be a string.
    EXPECT_EQ(ResultCode(s->Call(OLESTR("PrintText"), In({Variant::Int(42)}))), 1004);
}

// A template of one section "S": a fixed "Итого" of 10 columns and a resizable column with the
// right-aligned parameter Sum that takes the rest of the row.
Variant TotalTemplate() {
    tb::CompositeField label;
    label.Fields = {tb::Text("Итого")};
    label.Length = 10;
    tb::CompositeField sum;
    sum.Fields = {tb::Param("Sum")};
    sum.Length = 1;
    sum.Resizable = true;
    sum.HorizontalAlign = 1;
    return tb::Template({{"S", {{{label, sum}, 1, 1, false}}}});
}

// "Итого" is five characters and "123.45" six, so the gap is width − 11 spaces: 13 at 24 columns
// and 21 at 32. The width must be at least 11.
std::string TotalRow(std::size_t width) { return "Итого" + std::string(width - 5 - 6, ' ') + "123.45"; }

TEST_P(Text, TemplateDocumentsAtTheSlipWidthAndAtTheRegistrarsWidth) {
    // MaxSlipRowLength gives the slip destination its 24 columns. The protocol log is switched on
    // so the operation lines can be checked at the end.
    StartOrFail({{OLESTR("MaxSlipRowLength"), Variant::Int(24)}, {OLESTR("WriteProtocolLog"), Variant::Bool(true)}});
    // Stored as template 5; the later PrintTemplateDocument calls render it by that number.
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("UploadTemplate"),
                                  In({Variant::Int(5), Variant::Str(OLESTR("Итог")), TotalTemplate()}))));
    const Variant data = tb::Data({{"S", {{"Sum", tb::S("123.45")}}}});
    struct TTemplateCase {
        std::int32_t Destination;
        bool NoCut;
        Lines Tape;
    };
    // The destination picks the width: 1 gives the 24-column slip row, while 0 and 2 give the
    // registrar's 32 columns. Only the case with NoCut false ends with the eight-line feed and the
    // cut.
    const TTemplateCase cases[] = {
        {1, true, {TotalRow(24)}},
        {0, false, Join({{TotalRow(32)}, Blank(8), {kCut}})},
        {2, true, {TotalRow(32)}},
    };
    for (const TTemplateCase &c : cases) {
        SCOPED_TRACE(c.Destination);
        const TMark m = MarkOf(Emu());
        const PublicCall pc = s->Call(OLESTR("PrintTemplateDocument"),
                                      In({data, Variant::Int(5), Variant::Int(c.Destination), Variant::Bool(c.NoCut)}));
        ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
        EXPECT_EQ(TapeSince(Emu(), m), c.Tape);
    }
    // The test never calls PrintText itself, yet a "Start PrintText" line is in the log, next to
    // the template operation's start line and its result line with code 0.
    const std::string log = s->AllLogs();
    EXPECT_NE(log.find("TDriver: \tStart PrintTemplateDocument"), std::string::npos);
    EXPECT_NE(log.find("TDriver: \tPrintTemplateDocument [0] - "), std::string::npos);
    EXPECT_NE(log.find("TDriver: \tStart PrintText"), std::string::npos);
}

TEST_P(Text, TemplateNotFoundOrMisshapenPrintsNothing) {
    StartOrFail({{OLESTR("WriteProtocolLog"), Variant::Bool(true)}});
    const Variant data = tb::Data({{"S", {}}});
    TMark m = MarkOf(Emu());
    // No template is uploaded in this session, so both 0 and 77 give 3007 with the not-found text,
    // and no task reaches the emulator.
    for (std::int32_t number : {0, 77}) {
        const PublicCall pc = s->Call(OLESTR("PrintTemplateDocument"), In({data, Variant::Int(number), Variant::Int(0)}));
        EXPECT_EQ(ResultCode(pc), 3007);
        EXPECT_EQ(ResultText(pc), W("Шаблон не найден"));
    }
    EXPECT_TRUE(TasksSince(Emu(), m).empty());
    EXPECT_NE(s->AllLogs().find("TDriver: \tPrintTemplateDocument [3007] - "), std::string::npos);

    // Sections that are an array but not a template: the renderer's error reaches the host as 1001,
    // after the closing log line.
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("UploadTemplate"),
                                  In({Variant::Int(6), Variant::Str(OLESTR("bad")), In({Variant::Int(1)})}))));
    // Template 6 was stored with sections {1}, an array that the renderer cannot read as a
    // template.
    m = MarkOf(Emu());
    const PublicCall pc = s->Call(OLESTR("PrintTemplateDocument"), In({data, Variant::Int(6), Variant::Int(0)}));
    EXPECT_EQ(ResultCode(pc), 1001);
    EXPECT_FALSE(ResultText(pc).empty());
    EXPECT_TRUE(TasksSince(Emu(), m).empty());
    EXPECT_NE(s->AllLogs().find("TDriver: \tPrintTemplateDocument [1001]"), std::string::npos);
}

TEST_P(Text, ACopyOfAStoredDocumentAndOfOneThatIsNot) {
    StartOrFail();
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("OpenDay"), In({}))));
    // A one-item cash receipt. Its output at position 2 is the number that PrintDocumentCopy is
    // given next.
    const PublicCall sale = Receipt({Item("Хлеб", "100")}, {Payment(0, "100")}, TCommon{});
    ASSERT_TRUE(Succeeded(sale));
    TMark m = MarkOf(Emu());
    PublicCall pc = s->Call(OLESTR("PrintDocumentCopy"), In({Variant::Int(OutInt(sale, 2))}));
    ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
    Lines tape = TapeSince(Emu(), m);
    // At least eight lines are required, so the slice of the last seven below stays inside the
    // tape.
    ASSERT_GT(tape.size(), 7u);
    EXPECT_TRUE(Contains(tape, "КОПИЯ"));
    EXPECT_TRUE(Contains(tape, "Хлеб"));
    // A copy ends with six blank lines and a cut, not the eight-line feed that PrintText uses.
    EXPECT_EQ(Lines(tape.end() - 7, tape.end()), Join({Blank(6), {kCut}}));
    EXPECT_EQ(Emu().Mode(), 0);

    // A document the registrar does not keep: refused, and still the mode left, the feed and the cut.
    m = MarkOf(Emu());
    pc = s->Call(OLESTR("PrintDocumentCopy"), In({Variant::Int(9999)}));
    // The refusal 0xDA comes back as 3501 + 0xDA = 3719, yet the feed and cut below are still
    // printed.
    EXPECT_EQ(ResultCode(pc), 3501 + 0xDA);
    EXPECT_EQ(TapeSince(Emu(), m), Join({Blank(6), {kCut}}));
    EXPECT_EQ(Emu().Mode(), 0);
    // Numbers the registrar's eight digits cannot carry are refused: no other document is copied.
    for (std::int32_t num : {-5, 123456789}) {
        m = MarkOf(Emu());
        EXPECT_EQ(ResultCode(s->Call(OLESTR("PrintDocumentCopy"), In({Variant::Int(num)}))), 1004) << num;
        EXPECT_TRUE(TapeSince(Emu(), m).empty());
    }
    // The number is required.
    EXPECT_EQ(ResultCode(s->Call(OLESTR("PrintDocumentCopy"), In({}))), 1001);
}

class Egais : public DriverE2E {
protected:
    // Model 63 prints 48 characters a line.
    void SetUp() override {
        // The options are changed before the session is built, so the driver starts against the
        // 48-column model.
        emulator::EmulatorOptions o = TestOptions();
        o.registrar.model = 63;
        s = std::make_unique<TDriverSession>(GetParam(), o);
    }
};

// Pads by characters counted after UTF-8 decoding, because Cyrillic letters take two bytes each.
// For example, "ИНН:7707123456" (14) and "КПП:770701001" (13) leave 21 spaces at width 48.
std::string Padded(const std::string &left, const std::string &right, std::size_t width) {
    const std::size_t chars = platform::Utf8ToWide(left).size() + platform::Utf8ToWide(right).size();
    return left + std::string(width - chars, ' ') + right;
}

TEST_P(Egais, SubReportWithItsQRCodeAndPiecesOfOneLine) {
    StartOrFail();
    ASSERT_EQ(s->Driver()->LineLen(), 48);
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("OpenDay"), In({}))));
    std::string qr;
    // A 100-letter QR text cycling a to z. On the tape it appears whole in the QR entry, then in
    // plain pieces of 48, 48 and 4 characters.
    for (int i = 0; i < 100; ++i) qr += static_cast<char>('a' + i % 26);
    // 60 characters split into pieces of 48 and 12.
    const std::string footprint(60, 'F');
    const TMark m = MarkOf(Emu());
    const PublicCall pc = s->Call(OLESTR("PrintEGAISSubReport"),
                                  In({Variant::Str(OLESTR("7707123456")), Variant::Str(OLESTR("770701001")),
                                      Variant::Int(7), tb::S(qr), tb::S(footprint)}));
    ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
    // Output 0 is 1, output 1 echoes RecNum 7, and output 2 matches the emulator's last document
    // number.
    EXPECT_EQ(OutInt(pc, 0), 1);
    EXPECT_EQ(OutInt(pc, 1), 7);  // the host's receipt number comes back
    EXPECT_EQ(OutInt(pc, 2), Emu().State().lastDocument);
    const std::string serial = s->Driver()->ECRSerialNum();
    // Three header pairs padded to 48 columns, then single-space separators around the QR entry,
    // the QR text pieces and the footprint pieces. After these come the emulator's header lines,
    // an empty line and the cut.
    const Lines expected = Join({
        {Padded("ИНН:7707123456", "КПП:770701001", 48), Padded("КАССА:" + serial, "СМЕНА:0001", 48),
         Padded("ЧЕК:0007", "ДАТА:13.12.26 10:30", 48), " ", "[[QR " + qr + "]]", " ", qr.substr(0, 48),
         qr.substr(48, 48), qr.substr(96), " ", footprint.substr(0, 48), footprint.substr(48), " ",
         "ООО \"ПУСТЕЛЬГА\"", "г. Москва, ул. Тестовая, д. 1", "ДОБРО ПОЖАЛОВАТЬ", "", kCut},
    });
    const Lines tape = TapeSince(Emu(), m);
    EXPECT_EQ(tape, expected);
    EXPECT_EQ(Emu().Mode(), 0);
}

TEST_P(Egais, PrintedAlsoWhenTheSerialNumberCannotBeRead) {
    // Cutting is switched off here, so the report must end without a cut line.
    StartOrFail({{OLESTR("DisableCut"), Variant::Bool(true)}});
    // The cancel's state query and the serial number's.
    Emu().AddFault(FaultOf(FaultKind::RegistrarError, 0x3F, 0x50, 2));
    const TMark m = MarkOf(Emu());
    const PublicCall pc = s->Call(OLESTR("PrintEGAISSubReport"),
                                  In({Variant::Str(OLESTR("1")), Variant::Str(OLESTR("2")), Variant::Int(3),
                                      Variant::Str(OLESTR("Q")), Variant::Str(OLESTR(""))}));
    ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
    const Lines tape = TapeSince(Emu(), m);
    ASSERT_GE(tape.size(), 3u);
    // With the serial unread, the cash field stays empty after "КАССА:" and the shift field reads
    // -0001, yet the report is still printed.
    EXPECT_EQ(tape[1], Padded("КАССА:", "СМЕНА:-0001", 48));
    EXPECT_EQ(tape[2].rfind("ЧЕК:0003", 0), 0u) << tape[2];
    EXPECT_EQ(CountOf(tape, kCut), 0u);
    // An argument missing: refused before anything is sent.
    EXPECT_EQ(ResultCode(s->Call(OLESTR("PrintEGAISSubReport"), In({Variant::Str(OLESTR("1"))}))), 1004);
}

// Runs every TEST_P of each suite under each parameter the macro supplies; GetParam hands it to
// the session.
KESTREL_BOTH_LINKS(Text);
KESTREL_BOTH_LINKS(Egais);

}  // namespace
}  // namespace driver_e2e
