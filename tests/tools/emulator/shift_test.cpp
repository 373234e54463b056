// The shift and reports: opening, the X and Z report state sequences, the shift limit, cash in
// and out, the fiscal storage's reports and copies, unsent documents, and the state, journal and
// tape files.
#include <random>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "emulator/charset.h"
#include "emulator/json.h"
#include "emulator_test_support.h"

namespace emulator_test {
namespace {

using emulator::Json;
using emulator::U8;

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds a fresh name under the gtest temporary directory, whose path ends in a separator, from a
// random_device number plus the given name. It deletes any file already there, so a run starts
// without an earlier state, journal or tape; the std::remove result is ignored because usually
// nothing exists yet.
std::string TempPath(const std::string &name) {
    const std::string path = ::testing::TempDir() + "kestrel-emulator-" + std::to_string(std::random_device{}()) + "-" + name;
    std::remove(path.c_str());
    return path;
}

class ShiftTest : public EmulatorFixture {
protected:
    // Sends the 0x45 request n times and keeps byte 1 of each answer. Each request counts as one
    // query, so the result shows how the state steps through a report: by default the Z report
    // gives 0x23, 0x23, 0x17, then 0x03. ReportCountsFollowTheOptions shows that the repeat counts
    // follow xReportQueries, zPrintQueries and zClearQueries.
    std::vector<int> ShortStates(int n) {
        std::vector<int> states;
        for (int i = 0; i < n; ++i) states.push_back(U8(Run(B({0x45}))[1]));
        return states;
    }
    // Opens a shift from mode 1 with the 0x9A request and then leaves the mode, so the next helper
    // or test starts outside any mode.
    void OpenShift() {
        EnterMode(1);
        Ok(B({0x9A, 0x00}) + Printing("НУЛЕВОЙ ЧЕК"));
        ExitMode();
    }
    // Runs the Z report from mode 3 with password 29 and leaves the mode without polling the
    // report's states.
    void CloseShift() {
        EnterMode(3, 29);
        Ok(B({0x5A}));
        ExitMode();
    }
    // Drops the answer's two leading bytes and reads the rest as a BCD number, so money comes back
    // in hundredths: 5000 stands for 50.00.
    std::uint64_t RegisterValue(int reg, int par1, int par2) { return emulator::BcdToInt(Ok(RegisterCmd(reg, par1, par2)).substr(2)); }
};

TEST_F(ShiftTest, OpenAndCloseTheShift) {
    OpenShift();
    EXPECT_TRUE(TapeHas("НУЛЕВОЙ ЧЕК"));
    EXPECT_TRUE(TapeHas("ОТЧЕТ ОБ ОТКРЫТИИ СМЕНЫ"));
    EnterMode(1);
    EXPECT_EQ(Error(B({0x9A, 0x00})), 0x9C) << "already open";
    ExitMode();
    // Bytes 20 and 21 of the 0x3F answer carry the last closed shift's number, high byte first: 00
    // 00 here, 00 01 after the first Z report.
    EXPECT_EQ(Hex(Run(B({0x3F})).substr(20, 2)), "00 00") << "no shift closed yet";
    ASSERT_EQ(Sale("Хлеб", 5000, 1000, 5000), 0);
    EnterMode(3, 29);
    Ok(B({0x5A}));
    EXPECT_EQ(ShortStates(4), (std::vector<int>{0x23, 0x23, 0x17, 0x03}));
    ExitMode();
    const Bytes s = Run(B({0x3F}));
    EXPECT_EQ(Hex(s.substr(20, 2)), "00 01") << "shift 1 is the last closed one";
    EXPECT_EQ(U8(s[9]) & 0x02, 0x02) << "shift closed";
    // Register 1 with parameters 1, 0 held the sale's 5000 before the close. The close zeroes it,
    // while register 10, the cash, carries its 5000 into the next shift.
    EXPECT_EQ(RegisterValue(1, 1, 0), 0u) << "the shift's registers are cleared";
    EXPECT_EQ(RegisterValue(10, 0, 0), 5000u) << "the cash stays";
    EXPECT_EQ(RegisterValue(18, 0, 0), 0u);
    Json z;
    // Journal() gives one JSON text per document, and back() is the Z report's line. value() with
    // a default turns a missing member into "" or 0, which then fails the check.
    ASSERT_TRUE(emulator::ParseJson(emu->Journal().back(), z));
    EXPECT_EQ(z.value("type", ""), "shift_close");
    EXPECT_EQ(z.value("shift", 0LL), 1);
    EXPECT_EQ(z.at("totals").at("receipts").at("1").value("count", 0LL), 1);
    EnterMode(3, 29);
    EXPECT_EQ(Error(B({0x5A})), 0x8F) << "no open shift";
    ExitMode();
    // The reopening writes a journal line whose shift number follows the last closed one: 1 + 1 =
    // 2.
    OpenShift();
    Json open;
    ASSERT_TRUE(emulator::ParseJson(emu->Journal().back(), open));
    EXPECT_EQ(open.value("shift", 0LL), 2);
}

TEST_F(ShiftTest, XReportPrintsThenReturnsToMode2) {
    EnterMode(2);
    Ok(B({0x67, 0x01}));
    EXPECT_EQ(ShortStates(3), (std::vector<int>{0x22, 0x22, 0x02}));
    EXPECT_TRUE(TapeHas("X-ОТЧЕТ"));
    EXPECT_EQ(Error(B({0x67, 0x05})), 0xA3);
    Ok(B({0x67, 0x01}));
    // Any request sent in between, here 0x3F, ends the report's steps at once, so the next single
    // query already reads 0x02.
    Run(B({0x3F}));
    EXPECT_EQ(ShortStates(1), (std::vector<int>{0x02})) << "another command ends the printing";
    EXPECT_TRUE(emu->Journal().empty()) << "an X report is not a fiscal document";
}

TEST_F(ShiftTest, ReportCountsFollowTheOptions) {
    emulator::EmulatorOptions o;
    // With xReportQueries at 0 the X report's steps vanish and the first query reads 0x02.
    // zPrintQueries 1 and zClearQueries 0 leave one 0x23 and no 0x17 before 0x03.
    o.registrar.xReportQueries = 0;
    o.registrar.zPrintQueries = 1;
    o.registrar.zClearQueries = 0;
    Start(o);
    EnterMode(2);
    Ok(B({0x67, 0x01}));
    EXPECT_EQ(ShortStates(1), (std::vector<int>{0x02}));
    ExitMode();
    OpenShift();
    EnterMode(3, 29);
    Ok(B({0x5A}));
    EXPECT_EQ(ShortStates(2), (std::vector<int>{0x23, 0x03}));
}

TEST_F(ShiftTest, ZReportCanLeaveTheLinkSilentForAWhile) {
    emulator::EmulatorOptions o;
    o.registrar.zSilentRequests = 2;
    Start(o);
    OpenShift();
    EnterMode(3, 29);
    Ok(B({0x5A}));
    // With zSilentRequests at 2, the two 0xC4 requests right after the Z report get no reply. The
    // third is answered A3, and ReadFrame(0) finding nothing afterwards shows that the silent two
    // were dropped, not answered late.
    client->SendBody(B({0xC4}));
    client->SendBody(B({0xC4}));
    ASSERT_TRUE(WaitForLog("unanswered after a Z report"));
    client->SendBody(B({0xC4}));
    std::optional<Frame> f = client->ReadFrame();
    ASSERT_TRUE(f);
    EXPECT_EQ(Hex(f->body), "A3");
    EXPECT_FALSE(client->ReadFrame(0));
}

TEST_F(ShiftTest, SettlementsReportIsAFiscalDocument) {
    EnterMode(2);
    // Unlike the X report, 0x67 0x09 writes a journal line and marks it fiscal.
    Ok(B({0x67, 0x09}));
    Json j;
    ASSERT_TRUE(emulator::ParseJson(emu->Journal().back(), j));
    EXPECT_EQ(j.value("type", ""), "settlements_report");
    EXPECT_TRUE(j.value("fiscal", false));
    EXPECT_TRUE(TapeHas("ОТЧЕТ О ТЕКУЩЕМ СОСТОЯНИИ РАСЧЕТОВ"));
}

TEST_F(ShiftTest, ShiftOverItsLimitRefusesReceiptsAndCash) {
    emulator::EmulatorOptions o;
    o.registrar.shiftLimitHours = 24;
    Start(o);
    OpenShift();
    // Moves the clock 24 hours and 60 seconds past the opening, 86,460,000 ms, one minute over the
    // 24-hour limit.
    clock.Advance((24 * 3600 + 60) * 1000);
    EnterMode(1);
    // Once the limit is passed, both the 0x92 request and the 0x49 cash in are refused with 0x88,
    // and bit 0x10 of state byte 9 reports the overrun.
    EXPECT_EQ(Error(B({0x92, 0x00, 0x01})), 0x88);
    EXPECT_EQ(Error(B({0x49, 0x00}) + Bcd(100, 5)), 0x88);
    ExitMode();
    EXPECT_EQ(U8(Run(B({0x3F}))[9]) & 0x10, 0x10);
    // Closing stays allowed over the limit, and Sale then opens a new shift by itself.
    CloseShift();
    EXPECT_EQ(Sale("Хлеб", 100, 1000, 100), 0) << "a new shift may sell";
}

TEST_F(ShiftTest, CashInAndOutMoveTheDrawerAndTheirRegisters) {
    EnterMode(1);
    // The test never calls OpenShift, yet the journal's first line is a shift opening, so the
    // first cash in opens the shift. 100000 in and 30000 out leave 70000, which the journal shows
    // as 700.00.
    Ok(B({0x49, 0x00}) + Bcd(100000, 5));
    Ok(B({0x4F, 0x00}) + Bcd(30000, 5));
    // Taking out 100000 when only 70000 is in the drawer is refused with 0x98, and a zero cash in
    // with 0x08. Neither changes the registers checked below.
    EXPECT_EQ(Error(B({0x4F, 0x00}) + Bcd(100000, 5)), 0x98);
    EXPECT_EQ(Error(B({0x49, 0x00}) + Bcd(0, 5)), 0x08);
    ExitMode();
    // Registers 4 and 5 sum the cash in and cash out, 8 and 9 count them, and 10 holds the
    // drawer's balance.
    EXPECT_EQ(RegisterValue(4, 0, 0), 100000u);
    EXPECT_EQ(RegisterValue(5, 0, 0), 30000u);
    EXPECT_EQ(RegisterValue(8, 0, 0), 1u);
    EXPECT_EQ(RegisterValue(9, 0, 0), 1u);
    EXPECT_EQ(RegisterValue(10, 0, 0), 70000u);
    const std::vector<std::string> journal = emu->Journal();
    ASSERT_EQ(journal.size(), 3u) << "shift opening, cash in, cash out";
    Json out;
    ASSERT_TRUE(emulator::ParseJson(journal[2], out));
    EXPECT_EQ(out.value("type", ""), "cash_out");
    EXPECT_FALSE(out.value("fiscal", true));
    EXPECT_EQ(emulator::NumberText(out, "cash"), "700.00");
}

TEST_F(ShiftTest, FiscalStorageReportsAndCopies) {
    ASSERT_EQ(Sale("Хлеб", 5000, 1000, 5000), 0);
    CloseShift();
    EnterMode(6, 29);
    // Clearing the tape makes TapeHas see only what these reports print.
    emu->ClearTape();
    Ok(B({0xAD, 0x00}) + Bcd(1, 2) + Bcd(1, 2));
    EXPECT_TRUE(TapeHas("ПОЛНЫЙ ОТЧЕТ ИЗ ФН ПО СМЕНАМ"));
    // A range starting at shift 2 finds no closed shift and gives 0xAA; a range starting at shift
    // 0 is refused with 0xA2.
    EXPECT_EQ(Error(B({0xAD, 0x01}) + Bcd(2, 2) + Bcd(9, 2)), 0xAA);
    EXPECT_EQ(Error(B({0xAD, 0x01}) + Bcd(0, 2) + Bcd(9, 2)), 0xA2);
    Ok(B({0xAC, 0x01, 0x01, 0x05, 0x24, 0x31, 0x05, 0x24}));
    EXPECT_TRUE(TapeHas("КРАТКИЙ ОТЧЕТ ИЗ ФН ПО ДАТАМ"));
    // The June range holds nothing and gives 0xAA; the accepted bounds swapped give 0x94.
    EXPECT_EQ(Error(B({0xAC, 0x01, 0x01, 0x06, 0x24, 0x30, 0x06, 0x24})), 0xAA);
    EXPECT_EQ(Error(B({0xAC, 0x01, 0x31, 0x05, 0x24, 0x01, 0x05, 0x24})), 0x94);
    Ok(B({0xAA}) + Bcd(1, 2));
    EXPECT_TRUE(TapeHas("КОНТРОЛЬНАЯ ЛЕНТА СМЕНЫ 1"));
    EXPECT_EQ(Error(B({0xAA}) + Bcd(5, 2)), 0xA2);
    emu->ClearTape();
    // Document 2 is the sale, the implicit opening being document 1. Its copy starts with a КОПИЯ
    // line and repeats the 50.00 total; document 99 does not exist and gives 0xDA.
    Ok(B({0xAB}) + Bcd(2, 4));
    EXPECT_EQ(emu->Tape().front().find("КОПИЯ") != std::string::npos, true);
    EXPECT_TRUE(TapeHas("=50.00"));
    EXPECT_EQ(Error(B({0xAB}) + Bcd(99, 4)), 0xDA);
}

TEST_F(ShiftTest, UnsentDocumentsCountAndDate) {
    EXPECT_EQ(Hex(Ok(RegisterCmd(45, 0, 0)).substr(2)), "00 00 00 00 00");
    clock.SetNow(platform::LocalTime{2024, 5, 2, 9, 15, 0, 0});
    OpenShift();
    // The sale comes an hour after the 09:15 opening, so two documents wait, the opening and the
    // receipt. Register 45 then holds the oldest one's day, month, year, hour and minute, 02 05 24
    // 09 15: the opening's time, not the sale's 10:15.
    clock.Advance(3600 * 1000);
    ASSERT_EQ(Sale("Хлеб", 100, 1000, 100), 0);
    EXPECT_EQ(RegisterValue(44, 0, 0), 2u);
    EXPECT_EQ(Hex(Ok(RegisterCmd(45, 0, 0)).substr(2)), "02 05 24 09 15") << "the oldest one";
    emu->MarkDocumentsSent();
    EXPECT_EQ(RegisterValue(44, 0, 0), 0u);
    emulator::EmulatorOptions o;
    // An emulator started with ofdOnline set keeps no documents unsent, so the count stays 0 after
    // a sale.
    o.registrar.ofdOnline = true;
    Start(o);
    ASSERT_EQ(Sale("Хлеб", 100, 1000, 100), 0);
    EXPECT_EQ(RegisterValue(44, 0, 0), 0u);
}

TEST_F(ShiftTest, StateFileContinuesShiftCountersTablesAndClock) {
    emulator::EmulatorOptions o;
    o.registrar.statePath = TempPath("state.json");
    Start(o);
    ASSERT_EQ(Sale("Хлеб", 5000, 1000, 5000), 0);
    EnterMode(4);
    Ok(WriteFieldCmd(6, 1, 1, Printing("МАГАЗИН")));
    // In mode 4 the first 0x64 date request is refused with 0x16 and the identical second one is
    // accepted. The date it sets is the one the restarted register reports below.
    ASSERT_EQ(Error(B({0x64, 0x02, 0x05, 0x24})), 0x16);
    Ok(B({0x64, 0x02, 0x05, 0x24}));
    ExitMode();
    // Starting with the same statePath loads what the first emulator saved.
    Start(o);  // a new process, as far as the register knows
    const Bytes s = Run(B({0x3F}));
    EXPECT_EQ(U8(s[9]) & 0x02, 0) << "the shift is still open";
    EXPECT_EQ(Hex(s.substr(3, 3)), "24 05 02") << "the clock kept its offset";
    EXPECT_EQ(RegisterValue(1, 1, 0), 5000u);
    EXPECT_EQ(RegisterValue(10, 0, 0), 5000u);
    ASSERT_EQ(Sale("Хлеб", 5000, 1000, 5000), 0);
    // Register 51 reads 3 after the opening and two sales, and byte 4 of register 53 reads 2 for
    // the second receipt.
    EXPECT_EQ(RegisterValue(51, 1, 1), 3u) << "document numbers go on";
    EXPECT_EQ(U8(Ok(RegisterCmd(53, 1, 1))[4]), 0x02) << "receipt numbers go on";
    EnterMode(4);
    // Seven bytes, one per letter of МАГАЗИН in the table set.
    EXPECT_EQ(Ok(ReadFieldCmd(6, 1, 1)).substr(2, 7), emulator::Utf8ToTableSet("МАГАЗИН"));
}

// Uses its own Emulator on a state file that is cut off in the middle of an object.
TEST_F(ShiftTest, DamagedStateFileStopsTheStart) {
    const std::string path = TempPath("damaged.json");
    std::ofstream(path) << "{\"last_document\": 5, ";
    emulator::EmulatorOptions o;
    o.registrar.statePath = path;
    o.clock = &clock;
    emulator::Emulator e(o);
    std::string error;
    EXPECT_FALSE(e.Start(&error));
    EXPECT_NE(error.find("not a state file"), std::string::npos) << error;
}

TEST_F(ShiftTest, JournalAndTapeFilesAreWrittenPerDocument) {
    emulator::EmulatorOptions o;
    o.journalPath = TempPath("journal.jsonl");
    o.tapePath = TempPath("tape.txt");
    Start(o);
    ASSERT_EQ(Sale("Хлеб", 5000, 1000, 5000), 0);
    // Read while the emulator runs: nothing waits for a stop or an exit.
    const std::string journal = ReadFile(o.journalPath);
    // One sale writes two journal lines, the shift opening and the receipt, each ending in a
    // newline.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), '\n'), 2);
    EXPECT_NE(journal.find("\"type\":\"receipt\""), std::string::npos);
    EXPECT_NE(ReadFile(o.tapePath).find("ИТОГ"), std::string::npos);
    // Restarting on the same journal path adds the second run's opening and receipt, two more
    // lines for four in all.
    Start(o);
    ASSERT_EQ(Sale("Хлеб", 5000, 1000, 5000), 0);
    const std::string more = ReadFile(o.journalPath);
    EXPECT_EQ(std::count(more.begin(), more.end(), '\n'), 4) << "appended, not replaced";
}

}  // namespace
}  // namespace emulator_test
