// One session of a host that calls every one of the 31 methods (the 10 standard and the 21 fiscal)
// through Invoke against one emulator, in the order a trading day uses them, checking each result
// and the shape of each output the host reads.
#include <set>

#include "../../templates/template_builders.h"
#include "operations_test.h"

namespace driver_e2e {
namespace {

using AllMethods = DriverE2E;

// [DayNum, RecNum, DocumentNum, RecDate] of a printed document.
void ExpectDocumentOutput(const PublicCall &pc, const char *method) {
    // Fails unless the call succeeded and its output is a zero-based one-dimensional array of
    // exactly four elements: three VT_I4 numbers, then a VT_DATE, with the third one (the document
    // number) above zero.
    SCOPED_TRACE(method);
    ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
    const ArrayView out(pc.outData.Array());
    ASSERT_EQ(out.Dims(), 1u);
    ASSERT_EQ(out.Lower(), 0);
    ASSERT_EQ(out.Count(), 4);
    for (LONG i = 0; i < 3; ++i) EXPECT_EQ(out.Get(i).get().vt, VT_I4) << i;
    EXPECT_EQ(out.Get(3).get().vt, VT_DATE);
    EXPECT_GT(VarToInt(out.Get(2)), 0) << "the document's number";
}

// For methods that hand nothing back, the call must succeed and its output must stay VT_EMPTY, not
// even an empty array.
void ExpectNoOutput(const PublicCall &pc, const char *method) {
    SCOPED_TRACE(method);
    EXPECT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
    EXPECT_EQ(pc.outData.get().vt, VT_EMPTY);
}

// The element types of a one-dimensional output.
std::vector<VARTYPE> Shape(const PublicCall &pc) {
    // An output that is not a valid array gives an empty vector. The bounds are read from the
    // array itself, so a nonzero lower bound is still walked correctly.
    std::vector<VARTYPE> types;
    const ArrayView out(pc.outData.Array());
    if (!out.Valid()) return types;
    for (LONG i = out.Lower(); i <= out.Upper(); ++i) types.push_back(out.Get(i).get().vt);
    return types;
}

TEST_P(AllMethods, AHostCallsEveryMethodInOneSession) {
    ASSERT_TRUE(s->StartEmulator()) << s->Error();
    std::set<std::string> called;
    // Each name goes into a set before the call, so a method called twice still counts once toward
    // the 31 checked at the end.
    const auto call = [&](const char *method, const Variant &inData = Variant()) {
        called.insert(method);
        return s->Call(platform::Utf8ToWide(method), inData);
    };

    // The standard methods of the life cycle.
    called.insert("Init");
    // Init, Open, SetSettings and Close go through the session's own helpers rather than call, so
    // their names are added to the set by hand.
    ASSERT_TRUE(s->Init());
    called.insert("Open");
    ASSERT_TRUE(s->Open());
    PublicCall pc = call("GetDeviceInfo");
    ASSERT_TRUE(Succeeded(pc));
    // Only a lower bound of five elements is checked here; the exact shape is not pinned.
    EXPECT_GE(Shape(pc).size(), 5u);
    pc = call("GetSettings");
    ASSERT_TRUE(Succeeded(pc));
    // GetSettings hands back a single element that is itself an array.
    ASSERT_EQ(Shape(pc), (std::vector<VARTYPE>{VT_ARRAY | VT_VARIANT}));
    called.insert("SetSettings");
    ASSERT_TRUE(Succeeded(s->SetSettings(s->LinkSettings())));
    ExpectNoOutput(call("Enable"), "Enable");
    ExpectNoOutput(call("CheckHealth"), "CheckHealth");
    // No settings window is shown here: the call ends as "cancelled" (201) or, where the object has
    // no window, "not supported" (1003), never as a failure of the call itself.
    pc = call("ShowSettingsDlg");
    // The HRESULT of Invoke must be S_OK even though the method's own result code is not a
    // success.
    EXPECT_EQ(pc.call.hr, S_OK);
    EXPECT_TRUE(ResultCode(pc) == 201 || ResultCode(pc) == 1003) << ResultCode(pc);

    // A trading day.
    ExpectDocumentOutput(call("OpenDay", In({Variant::Str(OLESTR("1")), Variant::Str(W("Иванова"))})), "OpenDay");
    ExpectDocumentOutput(call("PrintReceipt", ReceiptInData({Item("Хлеб", "100")}, {Payment(0, "100")}, TCommon{})),
                         "PrintReceipt");
    ExpectDocumentOutput(call("Encash", In({Variant::Int(1), Variant::Currency(Money("1000").scaled)})), "Encash");
    ExpectDocumentOutput(call("PrintXReport", In({})), "PrintXReport");
    // One fixed day is passed as both bounds of the report of type 3.
    const double today = platform::LocalTimeToOleDate(platform::LocalTime{2026, 12, 13, 0, 0, 0, 0});
    ExpectDocumentOutput(call("PrintExtReport", In({Variant::Int(3), Variant::Date(today), Variant::Date(today)})),
                         "PrintExtReport");

    tb::CompositeField column;
    column.Fields = {tb::Text("Спасибо, "), tb::Param("Name")};
    column.Length = 20;
    column.Resizable = true;
    const Variant sections = tb::Template({{"S", {{{column}, 1, 2, false}}}});
    ExpectNoOutput(call("UploadTemplate", In({Variant::Int(3), Variant::Str(OLESTR("Спасибо")), sections})),
                   "UploadTemplate");
    pc = call("DownloadTemplate", In({Variant::Int(3)}));
    ASSERT_TRUE(Succeeded(pc));
    EXPECT_EQ(Shape(pc), (std::vector<VARTYPE>{VT_BSTR, VT_ARRAY | VT_VARIANT}));
    // Marks the tape position before printing, so the check below reads only what this document
    // printed.
    const TMark beforeTemplate = MarkOf(Emu());
    ExpectNoOutput(call("PrintTemplateDocument",
                        In({tb::Data({{"S", {{"Name", tb::S("Анна")}}}}), Variant::Int(3), Variant::Int(0)})),
                   "PrintTemplateDocument");
    // The text field and the Name parameter of the uploaded column are joined: "Спасибо, "
    // followed by the "Анна" passed in the data.
    EXPECT_TRUE(Contains(TapeSince(Emu(), beforeTemplate), "Спасибо, Анна"));

    pc = call("GetCountersInfo");
    ASSERT_TRUE(Succeeded(pc));
    EXPECT_EQ(Shape(pc), (std::vector<VARTYPE>{VT_ARRAY | VT_VARIANT, VT_EMPTY}));
    // The element at index 19 of the first output must be 1100, which is the 100 of the receipt
    // plus the 1000 deposited by Encash.
    EXPECT_EQ(VarToCurr(ArrayView(Out(pc, 0).Array()).Get(19)).scaled, Money("1100").scaled);
    pc = call("GetLastDocInfo");
    ASSERT_TRUE(Succeeded(pc));
    // Six outputs are expected, and the last two are empty.
    EXPECT_EQ(Shape(pc), (std::vector<VARTYPE>{VT_I4, VT_I4, VT_I4, VT_DATE, VT_EMPTY, VT_EMPTY}));
    ExpectNoOutput(call("OpenDrawer"), "OpenDrawer");
    pc = call("GetFPStateInfo");
    ASSERT_TRUE(Succeeded(pc));
    // Twelve outputs, all numbers except index 10, which is a string.
    std::vector<VARTYPE> state(12, VT_I4);
    state[10] = VT_BSTR;
    EXPECT_EQ(Shape(pc), state);
    EXPECT_EQ(OutInt(pc, 5), 1);  // the shift is open
    pc = call("GetDateTime");
    ASSERT_TRUE(Succeeded(pc));
    EXPECT_EQ(Shape(pc), std::vector<VARTYPE>{VT_DATE});
    // The clock is set to the value GetDateTime just read, so the registrar's time does not move.
    ExpectNoOutput(call("SetDateTime", In({Out(pc, 0)})), "SetDateTime");
    ExpectNoOutput(call("PrintText", In({Variant::Str(W("Добрый день"))})), "PrintText");
    pc = call("PrintEGAISSubReport", In({Variant::Str(OLESTR("7707123456")), Variant::Str(OLESTR("770701001")),
                                         Variant::Int(1), Variant::Str(OLESTR("https://check.example/?id=1")),
                                         Variant::Str(OLESTR("ABCDEF"))}));
    ExpectDocumentOutput(pc, "PrintEGAISSubReport");
    EXPECT_EQ(OutInt(pc, 1), 1);
    // Asks for a copy of the shift's first document, whose number is read straight from the
    // emulator's state.
    ExpectNoOutput(call("PrintDocumentCopy", In({Variant::Int(Emu().State().shiftFirstDocument)})),
                   "PrintDocumentCopy");
    pc = call("CheckUnsentDocuments");
    ASSERT_TRUE(Succeeded(pc));
    EXPECT_EQ(Shape(pc), (std::vector<VARTYPE>{VT_I4, VT_DATE}));
    ExpectDocumentOutput(call("PrintCorrectionReceipt", In({Variant::Int(0), Variant::Currency(Money("10").scaled),
                                                            Variant::Int(0)})),
                         "PrintCorrectionReceipt");
    ExpectDocumentOutput(call("PrintZReport", In({})), "PrintZReport");
    ExpectDocumentOutput(call("PrintSettlementsCurrentStatus"), "PrintSettlementsCurrentStatus");

    ExpectNoOutput(call("Disable"), "Disable");
    called.insert("Close");
    EXPECT_TRUE(s->Close());

    // This is the size of the set, so it proves that no method was left out, not how often each
    // one ran.
    EXPECT_EQ(called.size(), 31u);
    // Each of these document types must appear exactly once in the journal after the whole
    // session.
    for (const char *type : {"shift_open", "receipt", "cash_in", "correction", "shift_close", "settlements_report"})
        EXPECT_EQ(JournalDocuments(Emu(), type).size(), 1u) << type;
    // After Close the emulator is expected back in mode 0.
    EXPECT_EQ(Emu().Mode(), 0);
}

KESTREL_BOTH_LINKS(AllMethods);

}  // namespace
}  // namespace driver_e2e
