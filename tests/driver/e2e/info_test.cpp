// Information queries and the clock through Invoke against the emulator: the counters array after
// a day of trading, the state flags, the last document's numbers, the registrar's date and time
// read and set, the drawer; and their failures.
#include "operations_test.h"
#include "platform/codepage.h"

namespace driver_e2e {
namespace {

using Info = DriverE2E;
using emulator::Fault;
using emulator::FaultKind;

// Returns the currency's scaled integer, so every money check below compares exact integers built
// by Money rather than floating values.
std::int64_t Scaled(const Variant &v) { return VarToCurr(v).scaled; }

// One trading day on a fresh shift: sales of 100 and 60, a refund of 25, a cash-in of 500 and a
// cash-out of 40; the counters read afterwards must reflect exactly these documents.
TEST_P(Info, CountersAfterADayOfSalesReturnsAndCash) {
    StartOrFail();
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("OpenDay"), In({}))));
    ASSERT_TRUE(Succeeded(Receipt({Item("Хлеб", "100")}, {Payment(0, "100")}, TCommon{})));
    ASSERT_TRUE(Succeeded(Receipt({Item("Молоко", "60")}, {Payment(0, "60")}, TCommon{})));
    TCommon refund;
    refund.RecType = 1;
    ASSERT_TRUE(Succeeded(Receipt({Item("Хлеб", "25")}, {Payment(0, "25")}, refund)));
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("Encash"), In({Variant::Int(1), Variant::Currency(Money("500").scaled)}))));
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("Encash"), In({Variant::Int(0), Variant::Currency(Money("40").scaled)}))));

    // The mark is taken after the day's documents, so only the commands of the counters query
    // itself are compared.
    const TMark m = MarkOf(Emu());
    const PublicCall pc = s->Call(OLESTR("GetCountersInfo"), In({}));
    ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
    // The query must send exactly these ten commands in this order; adding, dropping or reordering
    // a read breaks this expectation.
    EXPECT_EQ(TasksSince(Emu(), m),
              (std::vector<std::string>{"91 01 01 00", "91 01 02 00", "91 35 01 00", "91 35 02 00", "91 0D 00 00",
                                        "91 0A 00 00", "91 04 00 00", "91 05 00 00", "91 08 00 00", "91 09 00 00"}));
    // OutData holds two elements: the counters array and a second element left empty.
    ASSERT_EQ(ArrayView(pc.outData.Array()).Count(), 2);
    EXPECT_EQ(Out(pc, 1).get().vt, VT_EMPTY);
    const Variant counters = Out(pc, 0);
    const ArrayView c(counters.Array());
    ASSERT_EQ(c.Lower(), 0);
    ASSERT_EQ(c.Upper(), 19);
    // 100 + 60 in sales, less the 25 refunded, gives 135; the next counter adds them instead, 160
    // + 25 = 185.
    EXPECT_EQ(Scaled(c.Get(0)), Money("135").scaled);  // sales less returns
    EXPECT_EQ(Scaled(c.Get(1)), Money("185").scaled);  // sales and returns
    EXPECT_EQ(Scaled(c.Get(2)), Money("160").scaled);  // the non-resettable sales total
    EXPECT_EQ(c.Get(3).get().vt, VT_I4);
    EXPECT_EQ(VarToInt(c.Get(3)), 2);
    EXPECT_EQ(VarToInt(c.Get(4)), 1);
    EXPECT_EQ(Scaled(c.Get(5)), Money("160").scaled);
    EXPECT_EQ(Scaled(c.Get(6)), Money("25").scaled);
    // Counters 7 to 14 are never filled and must stay VT_EMPTY rather than zero.
    for (LONG i = 7; i <= 14; ++i) EXPECT_EQ(c.Get(i).get().vt, VT_EMPTY) << i;
    EXPECT_EQ(VarToInt(c.Get(15)), 1);                 // cash-out documents
    EXPECT_EQ(VarToInt(c.Get(16)), 1);                 // cash-in documents
    EXPECT_EQ(Scaled(c.Get(17)), Money("40").scaled);  // cash out
    EXPECT_EQ(Scaled(c.Get(18)), Money("500").scaled); // cash in
    EXPECT_EQ(c.Get(19).get().vt, VT_CY);
    EXPECT_EQ(Scaled(c.Get(19)), Money("595").scaled); // the drawer: 160 - 25 + 500 - 40
}

// All rows run in one session, so each row starts from the shift, drawer and storage state the
// previous row left behind.
TEST_P(Info, StateFlagsFollowTheDrawerShiftCoverReceiptAndStorage) {
    StartOrFail();
    // Each row: what the registrar is made to show, and the twelve values the host receives.
    struct TStateCase {
        const char *Name;
        bool ShiftOpen, DrawerOpen, CoverOpen;
        int Phase, Flags;
        std::int32_t DrawerState, DayState, CoverOpenOut, FNState;
    };
    const TStateCase cases[] = {
        {"closed shift and drawer, fiscal mode", false, false, false, 3, 0, 0, 0, 0, 0},
        {"open shift and drawer, cover open", true, true, true, 3, 0, 1, 1, 1, 0},
        {"storage being set up", false, false, false, 1, 0, 0, 0, 0, 2},
        {"storage closed", false, false, false, 15, 0, 0, 0, 0, 3},
        {"storage closed with a warning", false, false, false, 15, 0x80, 0, 0, 0, 1},
        {"storage in phase 7", false, false, false, 7, 0, 0, 0, 0, 3},
        {"a warning in fiscal mode", false, false, false, 3, 0x81, 0, 0, 0, 1},
    };
    for (const TStateCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The shift is only toggled when the emulator disagrees with the row, opening it with
        // OpenDay or closing it with a Z report.
        if (Emu().State().shiftOpen != c.ShiftOpen) {
            ASSERT_TRUE(Succeeded(s->Call(c.ShiftOpen ? OLESTR("OpenDay") : OLESTR("PrintZReport"), In({}))));
        }
        Emu().SetDrawerOpen(c.DrawerOpen);
        Emu().SetCoverOpen(c.CoverOpen);
        // The rows pin the storage mapping: phase 3 with no flags gives 0, phase 1 gives 2, phases
        // 7 and 15 give 3, and flag 0x80 or 0x81 gives 1 whatever the phase.
        Emu().SetFnStatus(c.Phase, c.Flags);
        const PublicCall pc = s->Call(OLESTR("GetFPStateInfo"), In({}));
        ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
        ASSERT_EQ(ArrayView(pc.outData.Array()).Count(), 12);
        EXPECT_EQ(OutInt(pc, 0), c.DrawerState);
        EXPECT_EQ(OutInt(pc, 2), 0);  // no receipt open
        EXPECT_EQ(OutInt(pc, 5), c.DayState);
        EXPECT_EQ(OutInt(pc, 8), c.CoverOpenOut);
        EXPECT_EQ(OutInt(pc, 11), c.FNState);
        // Outputs the driver does not fill are reported as -1.
        for (LONG untouched : {1, 3, 4, 6, 7, 9}) EXPECT_EQ(OutInt(pc, untouched), -1) << untouched;
        // The serial number is checked against the driver's own copy converted from code page
        // 1251, and must not be empty.
        EXPECT_EQ(VarToStr(Out(pc, 10)), platform::CodePageToWide(platform::CodePage::Cp1251, s->Driver()->ECRSerialNum()));
        EXPECT_FALSE(VarToStr(Out(pc, 10)).empty());
    }
}

TEST_P(Info, LastDocumentDateTimeAndDrawer) {
    StartOrFail();
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("OpenDay"), In({}))));
    ASSERT_TRUE(Succeeded(Receipt({Item("Хлеб", "100")}, {Payment(0, "100")}, TCommon{})));
    PublicCall pc = s->Call(OLESTR("GetLastDocInfo"), In({}));
    ASSERT_TRUE(Succeeded(pc));
    ASSERT_EQ(ArrayView(pc.outData.Array()).Count(), 6);
    const emulator::RegisterState st = Emu().State();
    // The receipt was made in an open shift, so its shift number is one past the last closed
    // shift.
    EXPECT_EQ(OutInt(pc, 0), st.lastClosedShift + 1);
    EXPECT_EQ(OutInt(pc, 1), 1);
    EXPECT_EQ(OutInt(pc, 2), st.lastDocument);
    EXPECT_EQ(Out(pc, 3).get().vt, VT_DATE);
    EXPECT_EQ(Out(pc, 4).get().vt, VT_EMPTY);  // RecType and RecSum are not known
    EXPECT_EQ(Out(pc, 5).get().vt, VT_EMPTY);

    // The clock: set through the host's call, read back.
    const double when = platform::LocalTimeToOleDate(platform::LocalTime{2027, 3, 5, 14, 30, 15, 0});
    TMark m = MarkOf(Emu());
    pc = s->Call(OLESTR("SetDateTime"), In({Variant::Date(when)}));
    ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
    // Setting the clock through the host's call must not send command 56, so no mode is entered
    // around it.
    EXPECT_EQ(CountOf(CodesSince(Emu(), m), "56"), 0u);  // no mode entered
    pc = s->Call(OLESTR("GetDateTime"), In({}));
    ASSERT_TRUE(Succeeded(pc));
    const platform::LocalTime t = platform::OleDateToLocalTime(VarToDateTime(Out(pc, 0)));
    EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute}), (std::vector<int>{2027, 3, 5, 14, 30}));
    EXPECT_EQ(Emu().RegisterTime().year, 2027);

    // A date as a string is refused before anything is sent.
    m = MarkOf(Emu());
    // A date passed as a string fails with 1004, and the following check shows that no command
    // reached the registrar.
    EXPECT_EQ(ResultCode(s->Call(OLESTR("SetDateTime"), In({Variant::Str(OLESTR("05.03.2027"))}))), 1004);
    EXPECT_TRUE(TasksSince(Emu(), m).empty());

    Emu().SetDrawerOpen(false);
    m = MarkOf(Emu());
    ASSERT_TRUE(Succeeded(s->Call(OLESTR("OpenDrawer"), In({}))));
    // With the drawer closed first, OpenDrawer sends the single command 80 and nothing else.
    EXPECT_EQ(TasksSince(Emu(), m), std::vector<std::string>{"80"});
}

TEST_P(Info, FailuresReturnTheFirstRegistrarCode) {
    StartOrFail({{OLESTR("WriteProtocolLog"), Variant::Bool(true)}});
    // Each row: the fault, the call and the code the host receives.
    struct TFailure {
        const char *Method;
        Fault Failure;
        std::int32_t Code;
    };
    // A registrar refusal maps to 3501 plus its code, e.g. 0x6C gives 3501 + 108 = 3609; the state
    // query is the exception, ending with 1014.
    const TFailure cases[] = {
        {"GetCountersInfo", RegistrarError(0x91, 0x6C), 3501 + 0x6C},
        {"GetFPStateInfo", RegistrarError(0x3F, 0x50), 1014},  // a refused state answer is too short
        {"GetLastDocInfo", RegistrarError(0x91, 0x6C), 3501 + 0x6C},
        {"GetDateTime", RegistrarError(0x91, 0x6C), 3501 + 0x6C},
        {"OpenDrawer", RegistrarError(0x80, 0x50), 3501 + 0x50},
    };
    for (const TFailure &c : cases) {
        SCOPED_TRACE(c.Method);
        // Each fault is cleared right after its call, so a fault the call did not consume cannot
        // leak into the next row.
        Emu().AddFault(c.Failure);
        const PublicCall pc = s->Call(platform::Utf8ToWide(c.Method), In({}));
        Emu().ClearFaults();
        EXPECT_EQ(ResultCode(pc), c.Code);
        EXPECT_FALSE(ResultText(pc).empty());
    }

    // The host's SetDateTime leaves its description empty: the log's result line carries the text,
    // and the host still receives the code's text in OutData.
    const double when = platform::LocalTimeToOleDate(platform::LocalTime{2027, 3, 5, 14, 30, 15, 0});
    Emu().AddFault(RegistrarError(0x64, 0x94));
    WideString description = OLESTR("stale");
    // 0x94 is 148, so the code is 3649, the number the protocol log's result line must show; the
    // stale description must come back emptied.
    EXPECT_EQ(s->Driver()->SetDateTime(when, description), 3501 + 0x94);
    EXPECT_TRUE(description.empty());
    EXPECT_NE(s->AllLogs().find("SetDateTime [3649] - "), std::string::npos);
    // The same fault through Invoke must still give the host a non-empty result text.
    Emu().AddFault(RegistrarError(0x64, 0x94));
    const PublicCall pc = s->Call(OLESTR("SetDateTime"), In({Variant::Date(when)}));
    EXPECT_EQ(ResultCode(pc), 3501 + 0x94);
    EXPECT_FALSE(ResultText(pc).empty());
}

// Direct driver calls as the settings dialog makes them: the TCP link is reopened by hand, mode 4
// is entered first, and the clock setting then runs inside that mode.
TEST_P(Info, TheDialogsClockSettingRunsInTheModeTheDialogEntered) {
    StartOrFail();
    TDriver &d = *s->Driver();
    if (GetParam() == TLink::Tcp) {
        ASSERT_EQ(d.Device()->Enable("127.0.0.1", Emu().Port()), 0);
    }
    const double when = platform::LocalTimeToOleDate(platform::LocalTime{2028, 1, 2, 3, 4, 5, 0});
    ASSERT_EQ(d.EnterMode(4), 0);
    const TMark m = MarkOf(Emu());
    EXPECT_EQ(d.SetDateTime(when), 0);
    // Only 64, 64 and 4B are sent; no 56, because the mode is already entered.
    EXPECT_EQ(CodesSince(Emu(), m), (std::vector<std::string>{"64", "64", "4B"}));
    d.ExitMode();
    EXPECT_EQ(Emu().RegisterTime().year, 2028);
    ASSERT_TRUE(Succeeded(s->Disable()));
    // After Disable the registrar object is gone, so the same call fails with 1005.
    EXPECT_EQ(d.SetDateTime(when), 1005);
}

KESTREL_BOTH_LINKS(Info);

}  // namespace
}  // namespace driver_e2e
