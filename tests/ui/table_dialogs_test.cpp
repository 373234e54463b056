// The table dialogs' presenters over an in-memory registrar: reading and writing order with the
// progress steps and the current row, the first failure ending a read or a write (with the
// driver's text in an error box and the dialog kept open), the header's end at "Неверный номер
// ряда", the grids' input rules, the inverted flag, and the network dialog's conversions.
#include <gtest/gtest.h>

#include "fake_operations.h"
#include "ui/ufmCommonParams.h"
#include "ui/ufmEthernetSettings.h"
#include "ui/ufmHeaderFooter.h"
#include "ui/ufmOperators.h"

namespace {

std::vector<std::string> Tail(const std::vector<std::string> &j, std::size_t n) {
    // Takes the last n entries, or all of them when the journal is shorter; the min keeps the
    // iterator from moving before begin.
    return std::vector<std::string>(j.end() - static_cast<std::ptrdiff_t>(std::min(n, j.size())), j.end());
}

TEST(OperatorsDialog, ReadsInOrderWithProgressAndStopsAtTheFirstFailure) {
    FakeOperations ops;
    for (int i = 0; i < 30; ++i) ops.operators[i] = {W(("Кассир " + std::to_string(i + 1)).c_str()), W("1")};
    // Rows 1 to 4 are read, the fifth fails, and no further row is asked for.
    ops.failures["GetOperator 5"] = 3502;
    FakeDialogView view;
    TfrmOperators dlg(ops, view);
    dlg.Read();
    EXPECT_EQ(ops.journal, (std::vector<std::string>{"GetOperator 1", "GetOperator 2", "GetOperator 3",
                                                     "GetOperator 4", "GetOperator 5"}));
    EXPECT_EQ(U8(dlg.Cell(3, TfrmOperators::kNameColumn)), "Кассир 4");  // read before the failure: kept
    EXPECT_EQ(U8(dlg.Cell(4, TfrmOperators::kNameColumn)), "");
    EXPECT_EQ(view.messages, (std::vector<ShownMessage>{{mtError, "текст 3502"}}));
    // One step of 3 per row read after the starting 0, then reset to 0 when the read ends.
    EXPECT_EQ(view.positions, (std::vector<int>{0, 3, 6, 9, 12, 15, 0}));
    EXPECT_EQ(view.rows, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(view.currentRow, 0);  // the first data row, highlight removed
    EXPECT_FALSE(view.highlighted);
    EXPECT_FALSE(view.progressVisible);
    EXPECT_EQ(view.busyDepth, 0);
    EXPECT_EQ(dlg.Progress(), 0);

    ops.failures.clear();
    ops.journal.clear();
    dlg.Read();
    // A clean read makes 30 calls, so the write's lines start at journal index 30.
    EXPECT_EQ(ops.journal.size(), 30u);
    EXPECT_TRUE(dlg.Write());
    EXPECT_EQ(ops.journal[30], "SetOperator 1=Кассир 1/1");
    EXPECT_EQ(ops.journal.back(), "SetOperator 30=Кассир 30/1");
}

TEST(OperatorsDialog, EditingCutsAndThePasswordColumnTakesDigitsOnly) {
    FakeOperations ops;
    FakeDialogView view;
    TfrmOperators dlg(ops, view);
    // Names are cut to 24 characters and passwords to 8.
    EXPECT_EQ(U8(dlg.EditCell(0, 0, W("Старший кассир смены номер один"))), "Старший кассир смены ном");
    EXPECT_EQ(U8(dlg.EditCell(0, 1, W("1234567890"))), "12345678");
    EXPECT_TRUE(dlg.SecretColumn(TfrmOperators::kPasswordColumn));
    EXPECT_FALSE(dlg.SecretColumn(TfrmOperators::kNameColumn));
    for (OLECHAR k : {OLECHAR('0'), OLECHAR('9'), kKeyBackspace, kKeyEnter})
        EXPECT_EQ(dlg.KeyPressed(0, 1, k, {}), kvAccept) << int(k);
    // The password column drops letters, space and a Cyrillic letter; digits, backspace and enter
    // pass.
    for (OLECHAR k : {OLECHAR('a'), OLECHAR(' '), OLECHAR(0x0416)}) EXPECT_EQ(dlg.KeyPressed(0, 1, k, {}), kvDrop) << int(k);
    EXPECT_EQ(dlg.KeyPressed(0, 0, 'a', {}), kvAccept);

    // With an empty table row 2 journals "SetOperator 2=/"; failing there makes Write return
    // false.
    ops.failures["SetOperator 2=/"] = 3579;  // the write stops there and the dialog stays open
    EXPECT_FALSE(dlg.Write());
    EXPECT_EQ(ops.journal.back(), "SetOperator 2=/");
    EXPECT_EQ(view.messages.back(), (ShownMessage{mtError, "текст 3579"}));
}

TEST(SectionsDialog, TaxKeysAndAConversionErrorStopTheSave) {
    FakeOperations ops;
    // Tax is i % 7, so row 6 holds tax 6.
    for (int i = 0; i < 16; ++i) ops.sections[i] = {W("Отдел"), static_cast<std::uint8_t>(i % 7)};
    FakeDialogView view;
    TfmSections dlg(ops, view);
    dlg.Read();
    EXPECT_EQ(U8(dlg.Cell(6, TfmSections::kTaxColumn)), "6");
    EXPECT_EQ(view.positions[16], 80);  // 16 sections of 5

    struct Case { OLECHAR key; const char *cell; TKeyVerdict verdict; };
    // The tax cell takes one digit from 1 to 6 into an empty cell; 0, 7, 9, letters and any digit
    // after "3" are dropped, while backspace and enter always pass.
    const Case cases[] = {{'1', "", kvAccept}, {'6', "", kvAccept}, {'0', "", kvDrop}, {'7', "", kvDrop},
                          {'9', "", kvDrop},   {'2', "3", kvDrop},  {'a', "", kvDrop}, {kKeyBackspace, "3", kvAccept},
                          {kKeyEnter, "3", kvAccept}};
    for (const Case &c : cases) EXPECT_EQ(dlg.KeyPressed(0, TfmSections::kTaxColumn, c.key, W(c.cell)), c.verdict) << int(c.key);
    EXPECT_EQ(dlg.KeyPressed(0, TfmSections::kNameColumn, 'z', {}), kvAccept);

    // Row 3's tax "x" cannot be converted, so the write stops after rows 1 and 2 with that
    // message.
    dlg.EditCell(2, TfmSections::kTaxColumn, W("x"));
    ops.journal.clear();
    EXPECT_FALSE(dlg.Write());
    EXPECT_EQ(ops.journal, (std::vector<std::string>{"SetSection 1=Отдел/0", "SetSection 2=Отдел/1"}));
    EXPECT_EQ(view.messages.back(), (ShownMessage{mtError, "\"x\" не является целым числом"}));
}

TEST(PaymentTypesDialog, NineRowsTenAStep) {
    FakeOperations ops;
    ops.payments[8] = W("ДЕВЯТЫЙ");
    FakeDialogView view;
    TfmPaymentTypes dlg(ops, view);
    dlg.Read();
    EXPECT_EQ(ops.journal.size(), 9u);
    EXPECT_EQ(U8(dlg.Cell(8, 0)), "ДЕВЯТЫЙ");
    // Nine rows in steps of 10, then reset to 0.
    EXPECT_EQ(view.positions, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 0}));
    EXPECT_EQ(U8(dlg.GridHint()), "Наименования типов оплат");
    EXPECT_EQ(dlg.KeyPressed(0, 0, '%', {}), kvAccept);
}

TEST(HeaderDialog, FewerRowsEndTheLinesWithoutAnError) {
    FakeOperations ops;
    // Three rows, so "GetHeader 4" answers kResultNoSuchRow and ends the lines with no message;
    // byte 36 gives HeaderLines 3, and bools 29, 26 and 15 fill Flags in that order.
    ops.header = {W("ООО \"ПУСТЕЛЬГА\"    "), W("  г. Москва  "), W("")};
    ops.common[36] = std::string(1, 3);
    ops.common[29] = std::string(1, 1);
    FakeDialogView view;
    TfmHeaderFooter dlg(ops, view);
    dlg.Read();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(Tail(ops.journal, 5), (std::vector<std::string>{"GetHeader 4", "GetByte 36", "GetBool 29", "GetBool 26",
                                                              "GetBool 15"}));
    // Trailing spaces are cut, leading ones kept.
    EXPECT_EQ(U8(dlg.Cell(0, 0)), "ООО \"ПУСТЕЛЬГА\"");
    EXPECT_EQ(U8(dlg.Cell(1, 0)), "  г. Москва");
    EXPECT_EQ(dlg.HeaderLines, 3);
    EXPECT_TRUE(dlg.Flags[0]);
    EXPECT_FALSE(dlg.Flags[1]);

    dlg.EditCell(2, 0, W("СПАСИБО"));
    dlg.HeaderLines = 2;
    dlg.Flags[2] = true;
    ops.journal.clear();
    EXPECT_TRUE(dlg.Write());
    // The no-such-row answer to "SetHeader 4" ends the lines without failing; the fields are
    // written after it.
    EXPECT_EQ(ops.journal, (std::vector<std::string>{"SetHeader 1=ООО \"ПУСТЕЛЬГА\"", "SetHeader 2=  г. Москва",
                                                     "SetHeader 3=СПАСИБО", "SetHeader 4", "SetByte 36=2", "SetBool 29=1",
                                                     "SetBool 26=0", "SetBool 15=1"}));
    EXPECT_EQ(view.positions[4], 16);  // header lines advance by 4

    // Any other failure on a line shows the error and stops the read at that line.
    ops.failures["GetHeader 2"] = 3503;  // any other failure is an error and ends the reading
    ops.journal.clear();
    dlg.Read();
    EXPECT_EQ(ops.journal.back(), "GetHeader 2");
    EXPECT_EQ(view.messages.back(), (ShownMessage{mtError, "текст 3503"}));
}

TEST(HeaderDialog, InsertButtonsPutTheCharacterAtTheCaret) {
    WideString text = W("ИТОГ");
    std::size_t caret = 2;
    // Inserts at the caret and moves the caret past the new character: "ИТОГ" at 2 becomes "ИТ»ОГ"
    // with caret 3.
    TfmHeaderFooter::InsertCharacter(text, caret, TfmHeaderFooter::kDoubleWidthMark);
    EXPECT_EQ(U8(text), "ИТ»ОГ");
    EXPECT_EQ(caret, 3u);
    // A caret past the end appends, and the caret becomes the new length, 6.
    caret = 99;
    TfmHeaderFooter::InsertCharacter(text, caret, TfmHeaderFooter::kEmDash);
    EXPECT_EQ(U8(text), "ИТ»ОГ—");
    EXPECT_EQ(caret, 6u);
}

TEST(CommonParamsDialog, FieldsInOrderAndTheInvertedLineByLineFlag) {
    FakeOperations ops;
    ops.common[20] = std::string(1, 1);
    ops.common[40] = std::string(1, 0);
    FakeDialogView view;
    TfrmCommonParams dlg(ops, view);
    dlg.Read();
    // Six bool fields in this order; field 40 is inverted, so a stored 0 shows checked and a
    // checked box writes 0.
    EXPECT_EQ(ops.journal, (std::vector<std::string>{"GetBool 20", "GetBool 22", "GetBool 43", "GetBool 51",
                                                     "GetBool 24", "GetBool 40"}));
    EXPECT_TRUE(dlg.Checked[0]);
    EXPECT_TRUE(dlg.Checked[5]);  // field 40 is 0: "Построчная печать чека" checked
    EXPECT_EQ(view.currentRow, -1);
    EXPECT_EQ(view.positions, (std::vector<int>{0, 16, 32, 48, 64, 80, 96, 0}));
    ops.journal.clear();
    EXPECT_TRUE(dlg.Write());
    EXPECT_EQ(ops.journal.back(), "SetBool 40=0");
    dlg.Checked[5] = false;
    ops.failures["SetBool 43=0"] = 3580;
    ops.journal.clear();
    // Failing on the third field stops the write there, so only three lines are journaled.
    EXPECT_FALSE(dlg.Write());
    EXPECT_EQ(ops.journal.size(), 3u);
}

TEST(EthernetDialog, AddressAndPortConversions) {
    // Each pair of hex digits becomes a decimal number, for as many pairs as given; an odd length
    // or a non-hex digit gives "".
    EXPECT_EQ(U8(TfmEthernetSettings::HexToDotted("C0A8000A")), "192.168.0.10");
    EXPECT_EQ(U8(TfmEthernetSettings::HexToDotted("c0a80001")), "192.168.0.1");
    EXPECT_EQ(U8(TfmEthernetSettings::HexToDotted("FFFFFF00AB")), "255.255.255.0.171");  // as many as read
    EXPECT_EQ(U8(TfmEthernetSettings::HexToDotted("C0A")), "");
    EXPECT_EQ(U8(TfmEthernetSettings::HexToDotted("ZZ")), "");
    // Needs exactly four parts of 0 to 255 and answers uppercase hex; anything else gives nullopt.
    EXPECT_EQ(TfmEthernetSettings::DottedToHex(W("192.168.0.10")), std::optional<std::string>("C0A8000A"));
    for (const char *bad : {"192.168.0.256", "1..2.3", "a.b.c.d", "", "192.168.0."})
        EXPECT_EQ(TfmEthernetSettings::DottedToHex(W(bad)), std::nullopt) << bad;
    // Needs four bytes; the last two bytes' hex digits are read as the port's decimal digits, so a
    // non-decimal digit such as A gives "".
    EXPECT_EQ(U8(TfmEthernetSettings::PortFromRaw(std::string("\x00\x1e\x77\x78", 4))), "7778");
    EXPECT_EQ(U8(TfmEthernetSettings::PortFromRaw(std::string("\x00\x1e\x77", 3))), "");
    EXPECT_EQ(U8(TfmEthernetSettings::PortFromRaw(std::string("\x00\x1e\x7A\x78", 4))), "");
}

TEST(EthernetDialog, ReadsEachFieldAloneChecksBoxesInOrderAndWrites) {
    FakeOperations ops;
    ops.common[88] = "C0A80001";
    ops.common[90] = "C0A800FE";
    ops.common[91] = std::string("\x00\x1e\x12\x34", 4);
    ops.common[107] = std::string(1, 1);
    // Each field is read on its own: the failing mask stays empty with no message while the others
    // are still read.
    ops.failures["GetHex 89"] = 3502;
    FakeHost view;
    TfmEthernetSettings dlg(ops, view);
    dlg.Read();
    EXPECT_EQ(U8(dlg.IPAddress), "192.168.0.1");
    EXPECT_EQ(U8(dlg.Mask), "");  // failed: empty, no message
    EXPECT_EQ(U8(dlg.Gateway), "192.168.0.254");
    EXPECT_EQ(U8(dlg.Port), "1234");
    EXPECT_TRUE(dlg.Dhcp);
    EXPECT_TRUE(view.messages.empty());

    dlg.IPAddress = W("  ");
    dlg.Port = W("");
    // Write checks IP, mask and port in that order and stops at the first empty one with an
    // information message.
    EXPECT_FALSE(dlg.Write());
    EXPECT_EQ(view.messages.back(), (ShownMessage{mtInformation, "Не введен IP-адрес"}));
    dlg.IPAddress = W(" 10.0.0.2 ");
    EXPECT_FALSE(dlg.Write());
    EXPECT_EQ(view.messages.back(), (ShownMessage{mtInformation, "Не введена маска подсети"}));
    dlg.Mask = W("255.255.255.0");
    EXPECT_FALSE(dlg.Write());
    EXPECT_EQ(view.messages.back(), (ShownMessage{mtInformation, "Не введен IP-порт"}));
    dlg.Port = W("7778");
    ops.journal.clear();
    EXPECT_TRUE(dlg.Write());
    EXPECT_EQ(ops.journal, (std::vector<std::string>{"SetHex 88=0A000002/4", "SetHex 89=FFFFFF00/4",
                                                     "SetHex 90=C0A800FE/4", "SetBCD 91=7778", "SetBool 107=1"}));
    ops.failures["SetHex 89=FFFFFF00/4"] = 3502;
    ops.journal.clear();
    // Failing on the mask stops after two lines and shows the code's text as an error.
    EXPECT_FALSE(dlg.Write());
    EXPECT_EQ(ops.journal.size(), 2u);
    EXPECT_EQ(view.messages.back(), (ShownMessage{mtError, "текст 3502"}));
}

}  // namespace
