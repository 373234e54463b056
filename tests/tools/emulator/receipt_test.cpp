// The receipt state machine: a receipt opened, filled, paid and closed leaves its journal entry,
// counters and tape; a cancelled one leaves none; and every refusal on the way.
#include "emulator/json.h"
#include "emulator_test_support.h"

namespace emulator_test {
namespace {

using emulator::Json;
using emulator::U8;

class ReceiptTest : public EmulatorFixture {
protected:
    // An index past the journal fails the test but still returns an empty Json, so later lookups
    // fall back to their defaults instead of crashing.
    Json JournalEntry(std::size_t index) {
        const std::vector<std::string> lines = emu->Journal();
        Json j;
        EXPECT_LT(index, lines.size());
        if (index < lines.size()) {
            EXPECT_TRUE(emulator::ParseJson(lines[index], j)) << lines[index];
        }
        return j;
    }
    // Ok already checks the answer is 55 00. The rest of the answer is read as one BCD number.
    std::uint64_t RegisterValue(int reg, int par1, int par2) {
        Bytes a = Ok(RegisterCmd(reg, par1, par2));
        return emulator::BcdToInt(a.substr(2));
    }
};

TEST_F(ReceiptTest, ClosedReceiptLeavesJournalEntryCountersAndTape) {
    EnterMode(1);
    // The operator requisite is sent before the receipt opens, yet it still reaches the journal
    // and the tape below.
    Ok(RequisiteCmd(1, 1021, Printing("Петров")));
    Ok(B({0x92, 0x00, 0x01}));  // the shift opens with the first receipt
    Ok(RequisiteCmd(1, 1008, Printing("buyer@example.ru")));
    Ok(RequisiteCmd(0, 1055, B({0x01})));
    Ok(CompleteItemCmd(10000, 2000, 20000, 1, "Хлеб"));  // no 0xEA before it
    Ok(RegisterItemCmd("Молоко", 8990, 1500, 2, 3));     // 89.90 x 1.5 = 134.85
    // Total 200.00 + 134.85 = 334.85. After 100.00 by card, 234.85 is still due.
    EXPECT_EQ(Hex(Ok(PayCmd(2, 10000)).substr(2)), "00 00 02 34 85 00 00 00 00 00") << "still due 234.85";
    // The 500.00 cash covers the 234.85 still due and leaves 265.15 in change, so 600.00 is paid
    // in all.
    EXPECT_EQ(Hex(Ok(PayCmd(1, 50000)).substr(2)), "00 00 00 00 00 00 00 02 65 15") << "change 265.15";
    Ok(CloseCmd(1, 0));
    ExitMode();

    // Opening the shift is document 1 and the receipt is document 2, which is why doc is 2 and the
    // QR line carries i=2.
    ASSERT_EQ(emu->Journal().size(), 2u);
    EXPECT_EQ(JournalEntry(0).value("type", ""), "shift_open");
    const Json r = JournalEntry(1);
    EXPECT_EQ(r.value("doc", 0LL), 2);
    EXPECT_EQ(r.value("type", ""), "receipt");
    EXPECT_EQ(r.value("shift", 0LL), 1);
    EXPECT_EQ(r.value("receipt", 0LL), 1);
    EXPECT_EQ(r.value("receipt_type", 0LL), 1);
    EXPECT_EQ(r.value("operator", ""), "Петров");
    EXPECT_EQ(r.value("customer", ""), "buyer@example.ru");
    EXPECT_EQ(r.value("tax_system", 0LL), 1);
    EXPECT_EQ(r.value("time", ""), "2024-05-01T12:00:00");
    EXPECT_EQ(emulator::NumberText(r, "total"), "334.85");
    EXPECT_EQ(emulator::NumberText(r, "paid"), "600.00");
    EXPECT_EQ(emulator::NumberText(r, "change"), "265.15");
    const Json &items = r.at("items");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].value("name", ""), "Хлеб");
    EXPECT_EQ(emulator::NumberText(items[0], "sum"), "200.00");
    EXPECT_EQ(items[1].value("name", ""), "Молоко");
    EXPECT_EQ(emulator::NumberText(items[1], "quantity"), "1.500");
    EXPECT_EQ(items[1].value("department", 0LL), 3);
    const Json &payments = r.at("payments");
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[0].value("type", 0LL), 2);
    EXPECT_EQ(emulator::NumberText(payments[1], "sum"), "500.00");

    EXPECT_EQ(RegisterValue(1, 1, 0), 33485u);
    EXPECT_EQ(RegisterValue(53, 1, 0), 1u);
    EXPECT_EQ(U8(Ok(RegisterCmd(53, 1, 1))[4]), 0x01) << "receipt number in value byte 2";
    EXPECT_EQ(Hex(Ok(RegisterCmd(51, 1, 1)).substr(5, 2)), "00 02") << "document number in value bytes 3-4";
    EXPECT_EQ(RegisterValue(10, 0, 0), 23485u) << "cash: 500.00 in, 265.15 change out";
    EXPECT_EQ(RegisterValue(13, 0, 0), 33485u);
    EXPECT_EQ(RegisterValue(44, 0, 0), 2u) << "two documents not yet passed on";
    EXPECT_EQ(RegisterValue(18, 0, 0), 1u);
    const Bytes s = Run(B({0x3F}));
    EXPECT_EQ(Hex(s.substr(18, 4)), "00 01 00 00") << "receipt 1; shift 0 is the last closed one";
    EXPECT_EQ(U8(s[9]) & 0x02, 0) << "shift open";

    EXPECT_TRUE(TapeHas("КАССОВЫЙ ЧЕК"));
    EXPECT_TRUE(TapeHas("=334.85"));
    EXPECT_TRUE(TapeHas("СДАЧА"));
    EXPECT_TRUE(TapeHas("Петров"));
    // t comes from the fixed clock and s is the receipt total.
    EXPECT_TRUE(TapeHas("[[QR t=20240501T1200&s=334.85&fn=9999078900001234&i=2&fp="));
}

TEST_F(ReceiptTest, CancelledReceiptLeavesNoDocumentAndNoCounters) {
    EnterMode(1);
    Ok(B({0x92, 0x00, 0x01}));
    Ok(CompleteItemCmd(10000, 1000, 10000, 1, "Хлеб"));
    Ok(PayCmd(1, 10000));
    // Byte 22 of the 0x3F answer shows the open receipt's type. Bytes 23-27 hold the running total
    // in BCD, 100.00 here.
    EXPECT_EQ(U8(Run(B({0x3F}))[22]), 1) << "a sale receipt is open";
    EXPECT_EQ(Hex(Run(B({0x3F})).substr(23, 5)), "00 00 01 00 00");
    // Leaving the mode is refused while a receipt is open; 0x59 then cancels it.
    EXPECT_EQ(Error(B({0x48})), 0x9B) << "the mode is not left with a receipt open";
    Ok(B({0x59}));
    EXPECT_EQ(U8(Run(B({0x3F}))[22]), 0);
    // A second cancel with no receipt open gives 0x9A, the same code as other commands sent
    // outside a receipt.
    EXPECT_EQ(Error(B({0x59})), 0x9A);
    EXPECT_EQ(emu->Journal().size(), 1u) << "only the shift opening";
    EXPECT_EQ(RegisterValue(1, 1, 0), 0u);
    EXPECT_EQ(RegisterValue(53, 1, 0), 0u);
    EXPECT_EQ(RegisterValue(10, 0, 0), 0u);
    EXPECT_EQ(RegisterValue(51, 1, 1), 1u);
    EXPECT_TRUE(TapeHas("ЧЕК АННУЛИРОВАН"));
}

TEST_F(ReceiptTest, CloseWithSumZeroPaysWhatIsStillDue) {
    EnterMode(1);
    // 0xEA is refused before any receipt is open.
    EXPECT_EQ(Error(B({0xEA, 0x00, 0x01, 0x00})), 0x9A);
    Ok(B({0x92, 0x00, 0x01}));
    Ok(B({0xEA, 0x00, 0x01, 0x00}));  // accepted before an item, and changes nothing
    Ok(CompleteItemCmd(15000, 1000, 15000, 1, "Сыр"));
    Ok(PayCmd(1, 5000));
    // Close type 2 with sum 0 takes the remaining 100.00 of the 150.00 total. Only the 50.00 cash
    // reaches register 10.
    Ok(CloseCmd(2, 0));
    const Json payments = JournalEntry(1).at("payments");
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[1].value("type", 0LL), 2);
    EXPECT_EQ(emulator::NumberText(payments[1], "sum"), "100.00");
    EXPECT_EQ(RegisterValue(10, 0, 0), 5000u);
}

TEST_F(ReceiptTest, CloseShortOfTheTotalIsRefusedAndTakesNothing) {
    EnterMode(1);
    Ok(B({0x92, 0x00, 0x01}));
    Ok(CompleteItemCmd(15000, 1000, 15000, 1, "Сыр"));
    // 10.00 falls short of the 150.00 total. The receipt stays open and the 10.00 is not recorded
    // as paid.
    EXPECT_EQ(Error(CloseCmd(1, 1000)), 0x72);
    EXPECT_TRUE(emu->ReceiptOpen());
    Ok(CloseCmd(1, 0));
    EXPECT_EQ(emulator::NumberText(JournalEntry(1), "paid"), "150.00") << "the refused payment was not kept";
}

TEST_F(ReceiptTest, RefusalsOnTheWay) {
    EnterMode(1);
    // Items and the close are refused with 0x9A until a receipt opens.
    EXPECT_EQ(Error(CompleteItemCmd(100, 1000, 100, 1, "X")), 0x9A);
    EXPECT_EQ(Error(RegisterItemCmd("X", 100, 1000, 1, 1)), 0x9A);
    EXPECT_EQ(Error(CloseCmd(1, 0)), 0x9A);
    EXPECT_EQ(Error(B({0x92, 0x00, 0x03})), 0x6A);
    EXPECT_EQ(Error(B({0x92, 0x01, 0x01})), 0x13);
    Ok(B({0x92, 0x04, 0x01}));
    // A second open while a receipt is open gives 0x9B, the same code as leaving the mode.
    EXPECT_EQ(Error(B({0x92, 0x00, 0x01})), 0x9B);
    struct Case {
        const char *what;
        Bytes command;
        int error;
    } cases[] = {
        {"sum not price x quantity", CompleteItemCmd(10000, 3000, 20000, 1, "X"), 0x08},
        {"tax 7", CompleteItemCmd(100, 1000, 100, 7, "X"), 0xEE},
        {"quantity 0", CompleteItemCmd(100, 0, 0, 1, "X"), 0x0A},
        {"section 17", RegisterItemCmd("X", 100, 1000, 1, 17), 0x7D},
        {"correction registration in a sale", RegisterItemCmd("", 100, 1000, 0, 0, 0, 0, 0), 0x6A},
        {"discount above the amount", RegisterItemCmd("X", 100, 1000, 1, 1, 0, 200), 0x7B},
        {"amount beyond any total", RegisterItemCmd("X", 999999999999, 9999999999, 1, 1), 0x81},
        {"largest price and quantity", CompleteItemCmd(99999999999999, 9999999999, 1, 1, "X"), 0x08},
    };
    for (const Case &c : cases) EXPECT_EQ(Error(c.command), c.error) << c.what;
    Ok(CompleteItemCmd(9667, 3000, 29000, 1, "Нетто"));  // 100.00 x 3 less 10.00: 96.67 a unit
    // Payment type 11 is refused with 0x7E.
    EXPECT_EQ(Error(PayCmd(11, 100)), 0x7E);
    // The total is 290.00, so a 300.00 card payment is too much. 100.00 is accepted, and the close
    // with sum 0 pays the remaining 190.00 in cash.
    EXPECT_EQ(Error(PayCmd(2, 30000)), 0x71) << "cards cannot pay more than the total";
    Ok(PayCmd(2, 10000));
    EXPECT_EQ(Error(CompleteItemCmd(100, 1000, 100, 1, "X")), 0x76) << "no registration once payments began";
    Ok(CloseCmd(1, 0));
    EXPECT_TRUE(JournalEntry(1).value("electronic", false));
}

TEST_F(ReceiptTest, CorrectionReceiptHoldsOneCorrectionRegistration) {
    EnterMode(1);
    Ok(B({0x92, 0x00, 0x07}));
    // The correction receipt can't close until its one registration is in. An 0xEB item is refused
    // (0x6A), and only a kind-0 0xE6 is accepted.
    EXPECT_EQ(Error(CloseCmd(1, 0)), 0xEE) << "not without its registration";
    EXPECT_EQ(Error(CompleteItemCmd(100, 1000, 100, 1, "X")), 0x6A);
    Ok(RegisterItemCmd("", 100000, 1000, 0, 0, 0, 0, 0));
    EXPECT_EQ(Error(RegisterItemCmd("", 100, 1000, 0, 0, 0, 0, 0)), 0xEE);
    EXPECT_EQ(Hex(Ok(RegisterCmd(0x37, 0, 0)).substr(4, 2)), "01 01");
    // 1000.00 × 1.000 gives the 1000.00 total, paid by type 2 because the close says so.
    Ok(CloseCmd(2, 0));
    const Json j = JournalEntry(1);
    EXPECT_EQ(j.value("type", ""), "correction");
    EXPECT_EQ(j.value("receipt_type", 0LL), 7);
    EXPECT_EQ(emulator::NumberText(j, "total"), "1000.00");
    EXPECT_EQ(j.at("payments")[0].value("type", 0LL), 2);
    EXPECT_TRUE(TapeHas("КАССОВЫЙ ЧЕК КОРРЕКЦИИ"));
}

TEST_F(ReceiptTest, ReturnPaysCashOutOnlyWhileTheDrawerHoldsIt) {
    EnterMode(1);
    Ok(B({0x92, 0x00, 0x02}));
    Ok(CompleteItemCmd(10000, 1000, 10000, 1, "Возврат"));
    // A cash refund of 100.00 from an empty drawer is refused with 0x98. Cancelling and putting
    // 200.00 in with 0x49 lets the second try close.
    EXPECT_EQ(Error(CloseCmd(1, 0)), 0x98);
    Ok(B({0x59}));
    Ok(B({0x49, 0x00}) + Bcd(20000, 5));
    Ok(B({0x92, 0x00, 0x02}));
    Ok(CompleteItemCmd(10000, 1000, 10000, 1, "Возврат"));
    Ok(CloseCmd(1, 0));
    // 200.00 put in less 100.00 paid out leaves 100.00. The refund counts in register 1 row 2, not
    // in the sales total.
    EXPECT_EQ(RegisterValue(10, 0, 0), 10000u);
    EXPECT_EQ(RegisterValue(1, 2, 0), 10000u);
    EXPECT_EQ(RegisterValue(13, 0, 0), 0u) << "returns do not add to the sales total";
}

TEST_F(ReceiptTest, DiscountsOnTheLastItemAndOnTheReceipt) {
    EnterMode(1);
    Ok(B({0x92, 0x00, 0x01}));
    Ok(RegisterItemCmd("Чай", 20000, 1000, 1, 1));
    // 200.00 less 20.00 leaves the item at 180.00.
    Ok(B({0x43, 0x00, 0x01, 0x01, 0x00}) + Bcd(2000, 5));  // 20.00 off the item
    // A second discount on the same item is refused with 0x0F.
    EXPECT_EQ(Error(B({0x43, 0x00, 0x01, 0x01, 0x00}) + Bcd(100, 5)), 0x0F);
    // The receipt discount takes 10% off 180.00, giving 162.00, which shows as BCD 01 62 00 in
    // bytes 23-27 of the 0x3F answer.
    Ok(B({0x43, 0x00, 0x00, 0x00, 0x00}) + Bcd(1000, 3));  // 10% off the receipt
    EXPECT_EQ(Error(B({0x43, 0x00, 0x00, 0x00, 0x00}) + Bcd(1000, 5)), 0x14) << "a percentage takes 3 bytes";
    EXPECT_EQ(Hex(Run(B({0x3F})).substr(23, 5)), "00 00 01 62 00") << "180.00 less 10%";
    Ok(CloseCmd(1, 0));
    EXPECT_EQ(emulator::NumberText(JournalEntry(1), "total"), "162.00");
}

// An item with its own discount shows quantity times the price before the discount, the discount
// and what is left, whichever command registered it: 0xEB brings the price net of the discount,
// 0xE6 the price before it. The journal keeps the registration as it came.
TEST_F(ReceiptTest, ItemDiscountLinesAddUpOnTheTape) {
    struct Case {
        const char *what;
        Bytes command;
        const char *quantityLine, *amount, *discountLine, *left;
    } cases[] = {
        {"0xEB 80.00 less 5.00", CompleteItemCmd(7500, 1000, 7500, 1, "Молоко", 0, 500), "1.000 X 80.00", "=80.00",
         "=-5.00", "=75.00"},
        {"0xEB 3 x 100.00 less 10.00", CompleteItemCmd(9667, 3000, 29000, 1, "Сыр", 0, 1000), "3.000 X 100.00",
         "=300.00", "=-10.00", "=290.00"},
        {"0xEB 80.00 plus 5.00", CompleteItemCmd(8500, 1000, 8500, 1, "Кофе", 1, 500), "1.000 X 80.00", "=80.00",
         "=+5.00", "=85.00"},
        {"0xE6 80.00 less 5.00", RegisterItemCmd("Чай", 8000, 1000, 1, 1, 0, 500), "1.000 X 80.00", "=80.00",
         "=-5.00", "=75.00"},
    };
    // Every case goes into one receipt, so the journal's first item is the 0xEB milk case.
    EnterMode(1);
    Ok(B({0x92, 0x00, 0x01}));
    for (const Case &c : cases) {
        emu->ClearTape();
        Ok(c.command);
        const std::vector<std::string> tape = emu->Tape();
        ASSERT_EQ(tape.size(), 5u) << c.what;  // name, quantity line, discount, item total, tax
        EXPECT_NE(tape[1].find(c.quantityLine), std::string::npos) << c.what << ": " << tape[1];
        EXPECT_TRUE(tape[1].ends_with(c.amount)) << c.what << ": " << tape[1];
        EXPECT_TRUE(tape[2].ends_with(c.discountLine)) << c.what << ": " << tape[2];
        EXPECT_TRUE(tape[3].find("ИТОГ ПОЗИЦИИ") != std::string::npos && tape[3].ends_with(c.left)) << c.what << ": " << tape[3];
    }
    Ok(CloseCmd(1, 0));
    const Json milk = JournalEntry(1).at("items")[0];
    // The journal keeps the price as 0xEB sent it, net of the discount (75.00), while the tape
    // showed 80.00.
    EXPECT_EQ(emulator::NumberText(milk, "price"), "75.00");
    EXPECT_EQ(emulator::NumberText(milk, "sum"), "75.00");
    EXPECT_EQ(emulator::NumberText(milk, "discount"), "5.00");
}

}  // namespace
}  // namespace emulator_test
