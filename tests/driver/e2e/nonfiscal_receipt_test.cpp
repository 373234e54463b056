// Non-fiscal receipts printed line by line: every line of the receipt's order checked on the
// emulator's tape (header, items with their tax and discount lines and notes, totals, tax sums,
// payments, the centred footer, the trailer, the registrar's header and the cut).
#include "e2e_test.h"

namespace driver_e2e {
namespace {

using NonFiscalReceipt = DriverE2E;

// The tape from the first line equal to `first` on, without the lines that came before.
std::vector<std::string> TapeFrom(emulator::Emulator &emu, const std::string &first) {
    const std::vector<std::string> tape = emu.Tape();
    for (std::size_t i = 0; i < tape.size(); ++i)
        if (tape[i] == first) return std::vector<std::string>(tape.begin() + static_cast<long>(i), tape.end());
    return {};
}

TEST_P(NonFiscalReceipt, EveryLineInOrderOnTheTape) {
    test_support::LocaleGuard separator(OLESTR('.'));
    StartOrFail({{OLESTR("FooterText"), Variant::Str(W("не печатается"))}});
    ASSERT_EQ(s->Driver()->LineLen(), 32);
    TItem bread = Item("Хлеб", "45.50", 2, 1);
    bread.TaxSum = Money("8.27");
    TItem water = Item("Вода", "30", 1, 5);  // tax number 5 under FFD 2: summed, never named
    water.TaxSum = Money("5");
    water.DiscountSum = Money("-5");
    water.ItemNote = W("без газа");
    TCommon c;
    c.IsFiscal = false;
    c.RecTotal = Money("126");
    c.RecHeader = W("Магазин у дома");
    c.RecFooter = W("Спасибо!");
    c.CashierName = W("Петров");
    c.ShiftNum = 7;
    c.ReceiptNum = 12;
    c.ReceiptDate = platform::LocalTimeToOleDate({2018, 12, 31, 23, 59, 0, 0});
    const std::size_t documentsBefore = Emu().Journal().size();
    const PublicCall pc = Receipt({bread, water}, {Payment(0, "100", "Наличные-деньги"), Payment(1, "0", "Карта"),
                                                   Payment(1, "26", "Карта")},
                                  c);
    ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
    const std::vector<std::string> want = {
        "МАГАЗИН У ДОМА",
        "================================",
        "Хлеб",
        "            2.000 * 45.50 =91.00",
        "НДС 18%                    =8.27",
        "Вода",
        "            1.000 * 30.00 =30.00",
        "НАЦЕНКА 0.00%              -5.00",
        "без газа",
        "================================",
        "ИТОГ                     =126.00",
        "  Сумма НДС 18%            =8.27",
        "ОПЛАТА",
        "Наличные деньги          =100.00",
        "Карта                     =26.00",
        "            Спасибо!            ",
        "Кассир                    Петров",
        "Смена №                     0007",
        "ИНН пользователя      7707123456",
        "Общество с ограниченной ответств",  // a right part as wide as the row: the left one goes
        "",
        "ЧЕК №                       0012",
        "",
        "31-12-18 23:59",
    };
    const std::vector<std::string> tape = TapeFrom(Emu(), want.front());
    ASSERT_GE(tape.size(), want.size()) << ::testing::PrintToString(Emu().Tape());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(tape[i], want[i]) << i;
    // Then the registrar's own header and a cut; nothing fiscal was registered.
    const std::vector<std::string> rest(tape.begin() + static_cast<long>(want.size()), tape.end());
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest.back(), "[[CUT partial]]");
    EXPECT_NE(std::find(rest.begin(), rest.end(), "ДОБРО ПОЖАЛОВАТЬ"), rest.end()) << ::testing::PrintToString(rest);
    EXPECT_EQ(Emu().Journal().size(), documentsBefore);
}

TEST_P(NonFiscalReceipt, BlankHeaderStartsWithTheSeparatorAndTheFooterSettingFillsIn) {
    StartOrFail({{OLESTR("FooterText"), Variant::Str(W("Приходите ещё"))}, {OLESTR("DisableCut"), Variant::Bool(true)}});
    TCommon c;
    c.IsFiscal = false;
    c.SkipCut = true;  // ignored by a non-fiscal receipt; DisableCut is not
    Emu().ClearTape();
    ASSERT_TRUE(Succeeded(Receipt({}, {Payment(0, "1", "Нал")}, c)));
    const std::vector<std::string> tape = Emu().Tape();
    ASSERT_FALSE(tape.empty());
    EXPECT_EQ(tape.front(), std::string(32, '='));
    EXPECT_NE(std::find(tape.begin(), tape.end(), "         Приходите ещё          "), tape.end());
    EXPECT_EQ(std::find(tape.begin(), tape.end(), "[[CUT partial]]"), tape.end());
}

TEST_P(NonFiscalReceipt, SkipCutLeavesTheTrailerCut) {
    StartOrFail();
    TCommon c;
    c.IsFiscal = false;
    c.SkipCut = true;
    Emu().ClearTape();
    ASSERT_TRUE(Succeeded(Receipt({Item("A", "1")}, {Payment(0, "1")}, c)));
    EXPECT_EQ(Emu().Tape().back(), "[[CUT partial]]");
}

KESTREL_BOTH_LINKS(NonFiscalReceipt);

}  // namespace
}  // namespace driver_e2e
