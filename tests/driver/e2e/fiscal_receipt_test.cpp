// Fiscal receipts through Invoke against the emulator, over both links: what the registrar
// registered (its journal) for sales, returns, discounts, tax codes under both FFD versions,
// electronic receipts, the taxation system and payments; the numbers handed back; the cut.
#include "e2e_test.h"

#include <functional>

#include "automation/array_readers.h"

namespace driver_e2e {
namespace {

using FiscalReceipt = DriverE2E;

// Reads a numeric field of a journal entry as text, so sums compare as strings such as "171.00"
// and quantities as "2.000".
std::string Text(const emulator::Json &j, const char *key) { return emulator::NumberText(j, key); }

TEST_P(FiscalReceipt, SaleWithChangeIsRegisteredAndItsNumbersReturned) {
    // Bread at 45.50 × 2 = 91.00 plus milk at 80 gives 171.00. It is paid with 200 in cash, so the
    // change is 29.00.
    StartOrFail();
    TCommon c;
    c.CashierName = W("Петров");
    const PublicCall pc =
        Receipt({Item("Хлеб", "45.50", 2, 1), Item("Молоко", "80", 1, 2)}, {Payment(0, "200")}, c);
    ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
    const std::vector<emulator::Json> receipts = JournalDocuments(Emu(), "receipt");
    ASSERT_EQ(receipts.size(), 1u);
    const emulator::Json &r = receipts[0];
    // A sale is registered with receipt_type 1; the return case below expects 2.
    EXPECT_EQ(r.value("receipt_type", 0LL), 1);
    EXPECT_EQ(r.value("operator", ""), "Петров");
    EXPECT_EQ(Text(r, "total"), "171.00");
    EXPECT_EQ(Text(r, "change"), "29.00");
    const auto &items = r.at("items");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].value("name", ""), "Хлеб");
    EXPECT_EQ(Text(items[0], "quantity"), "2.000");
    EXPECT_EQ(Text(items[0], "sum"), "91.00");
    // The milk item, built with 2 as its fourth argument, is expected in the journal with tax 2.
    EXPECT_EQ(items[1].value("tax", 0LL), 2);
    // [DayNum, RecNum, DocumentNum, RecDate]: the open shift, the receipt, the document after the
    // shift's opening, the registrar's clock.
    EXPECT_EQ(ArrayGetInt(pc.outData, 0, -1), 1);
    EXPECT_EQ(ArrayGetInt(pc.outData, 1, -1), 1);
    // DocumentNum must equal the journal's own document number for this receipt.
    EXPECT_EQ(ArrayGetInt(pc.outData, 2, -1), static_cast<std::int32_t>(r.value("doc", 0LL)));
    EXPECT_EQ(Emu().Mode(), 0);
    EXPECT_FALSE(Emu().ReceiptOpen());
    const std::vector<std::string> tape = Emu().Tape();
    // The tape ends with a partial cut, since nothing in this session suppresses the cut.
    EXPECT_EQ(tape.back(), "[[CUT partial]]");
}

// One row of the table holds the FFD version the emulator's registrar starts with, extra driver
// settings, the receipt's input, and a check that receives the single journal receipt and the
// emulator.
struct ReceiptCase {
    const char *name;
    int ffd = 2;
    TSettingPairs settings;
    std::vector<TItem> items;
    std::vector<TPayment> payments;
    TCommon common;
    std::function<void(const emulator::Json &, emulator::Emulator &)> check;
};

// Sets both tax fields of an item, so a case can give TaxCode and Tax values that disagree.
TItem WithTax(TItem i, std::int32_t taxCode, std::int32_t tax) {
    i.TaxCode = taxCode;
    i.Tax = tax;
    return i;
}

// Lowers the item's sum by the discount; a negative discount raises it as a surcharge. For
// example, item B below goes from 100 to 105, because 100 - (-5) = 105.
TItem WithDiscount(TItem i, const char *discount) {
    i.DiscountSum = Money(discount);
    i.Sum.scaled -= i.DiscountSum.scaled;
    return i;
}

// Returns the tax of each journal item in order, or 0 where the field is absent.
std::vector<int> Taxes(const emulator::Json &r) {
    std::vector<int> t;
    for (const emulator::Json &i : r.at("items")) t.push_back(static_cast<int>(i.value("tax", 0LL)));
    return t;
}

// Renders each journal payment as "type:sum", for instance "2:1500.00".
std::vector<std::string> Payments(const emulator::Json &r) {
    std::vector<std::string> p;
    for (const emulator::Json &x : r.at("payments")) p.push_back(std::to_string(x.value("type", 0LL)) + ":" + Text(x, "sum"));
    return p;
}

std::vector<ReceiptCase> Cases() {
    std::vector<ReceiptCase> cases;
    {
        // A host payment of type 1 appears in the journal as type 2, and RecType 1 gives
        // receipt_type 2.
        ReceiptCase c{"return paid by card"};
        c.items = {Item("Чайник", "1500")};
        c.payments = {Payment(1, "1500")};
        c.common.RecType = 1;
        c.check = [](const emulator::Json &r, emulator::Emulator &) {
            EXPECT_EQ(r.value("receipt_type", 0LL), 2);
            EXPECT_EQ(Payments(r), (std::vector<std::string>{"2:1500.00"}));
        };
        cases.push_back(c);
    }
    {
        // Under FFD 1 the six codes 1 to 6 are expected to land as 3, 2, 6, 5, 1, 4.
        ReceiptCase c{"tax codes under FFD below 2"};
        c.ffd = 1;
        c.items = {Item("A", "1", 1, 1), Item("B", "1", 1, 2), Item("C", "1", 1, 3), Item("D", "1", 1, 4),
                   Item("E", "1", 1, 5), Item("F", "1", 1, 6)};
        c.payments = {Payment(0, "6")};
        c.check = [](const emulator::Json &r, emulator::Emulator &) {
            EXPECT_EQ(Taxes(r), (std::vector<int>{3, 2, 6, 5, 1, 4}));
        };
        cases.push_back(c);
    }
    {
        // Under FFD 2, A and B keep their codes. C's TaxCode 7 gives way to its Tax of 2. D has
        // TaxCode 0 and Tax -1, so it falls back to DefTaxCode 4.
        ReceiptCase c{"tax codes under FFD 2, Tax and DefTaxCode as fallbacks"};
        c.settings = {{OLESTR("DefTaxCode"), Variant::Int(4)}};
        c.items = {Item("A", "1", 1, 1), Item("B", "1", 1, 3), WithTax(Item("C", "1"), 7, 2),
                   WithTax(Item("D", "1"), 0, -1)};
        c.payments = {Payment(0, "4")};
        c.check = [](const emulator::Json &r, emulator::Emulator &) {
            EXPECT_EQ(Taxes(r), (std::vector<int>{1, 3, 2, 4}));
        };
        cases.push_back(c);
    }
    {
        // Item A: 100 - 10 = 90. Item B: 100 + 5 = 105. The total is 195, which the single cash
        // payment covers exactly.
        ReceiptCase c{"discount and surcharge"};
        c.items = {WithDiscount(Item("A", "100"), "10"), WithDiscount(Item("B", "50", 2), "-5")};
        c.payments = {Payment(0, "195")};
        c.check = [](const emulator::Json &r, emulator::Emulator &) {
            const auto &items = r.at("items");
            EXPECT_EQ(Text(items[0], "sum"), "90.00");
            EXPECT_EQ(Text(items[1], "sum"), "105.00");
            EXPECT_EQ(Text(r, "total"), "195.00");
        };
        cases.push_back(c);
    }
    {
        // TaxSystem 2 from the host is expected in the journal as 4.
        ReceiptCase c{"electronic with the buyer's address and a taxation system"};
        c.items = {Item("A", "10")};
        c.payments = {Payment(1, "10")};
        c.common.IsElectronic = true;
        c.common.CustomerAddress = W("buyer@example.com");
        c.common.TaxSystem = 2;
        c.check = [](const emulator::Json &r, emulator::Emulator &) {
            EXPECT_TRUE(r.value("electronic", false));
            EXPECT_EQ(r.value("customer", ""), "buyer@example.com");
            EXPECT_EQ(r.value("tax_system", -1LL), 4);
        };
        cases.push_back(c);
    }
    {
        // 171 is due. The zero cash payment is dropped, and 100 by card plus 100 in cash make 200,
        // leaving 29 in change. The journal keeps the host's order of the payments.
        ReceiptCase c{"several payments with change, a zero payment skipped"};
        c.items = {Item("A", "171")};
        c.payments = {Payment(0, "0"), Payment(1, "100"), Payment(0, "100")};
        c.check = [](const emulator::Json &r, emulator::Emulator &) {
            EXPECT_EQ(Payments(r), (std::vector<std::string>{"2:100.00", "1:100.00"}));
            EXPECT_EQ(Text(r, "change"), "29.00");
        };
        cases.push_back(c);
    }
    {
        // The card payment of 100 covers the whole 100, so the 50 and the 10 after it never reach
        // the registrar: only one command of the task starts with "99".
        ReceiptCase c{"payments after the one that leaves nothing due are not sent"};
        c.items = {Item("A", "100")};
        c.payments = {Payment(1, "100"), Payment(0, "50"), Payment(2, "10")};
        c.check = [](const emulator::Json &r, emulator::Emulator &emu) {
            EXPECT_EQ(Payments(r), (std::vector<std::string>{"2:100.00"}));
            int pays = 0;
            for (const std::string &cmd : TaskCommands(emu)) pays += cmd.compare(0, 2, "99") == 0;
            EXPECT_EQ(pays, 1);
        };
        cases.push_back(c);
    }
    {
        // With no items the total is 0, so the whole 10 paid comes back as change.
        ReceiptCase c{"no items: opening, payments, closing"};
        c.payments = {Payment(0, "10")};
        c.check = [](const emulator::Json &r, emulator::Emulator &) {
            EXPECT_TRUE(r.at("items").empty());
            EXPECT_EQ(Text(r, "change"), "10.00");
        };
        cases.push_back(c);
    }
    {
        // With IndexName on, each name gets its 1-based position and ") " in front of it.
        ReceiptCase c{"position numbers before the names"};
        c.settings = {{OLESTR("IndexName"), Variant::Bool(true)}};
        c.items = {Item("Хлеб", "10"), Item("Соль", "5")};
        c.payments = {Payment(0, "15")};
        c.check = [](const emulator::Json &r, emulator::Emulator &) {
            const auto &items = r.at("items");
            EXPECT_EQ(items[0].value("name", ""), "1) Хлеб");
            EXPECT_EQ(items[1].value("name", ""), "2) Соль");
        };
        cases.push_back(c);
    }
    return cases;
}

// Each case gets a new session and emulator, so the journal holds exactly the one receipt of that
// case.
TEST_P(FiscalReceipt, TableOfReceipts) {
    for (const ReceiptCase &c : Cases()) {
        SCOPED_TRACE(c.name);
        emulator::EmulatorOptions o = TestOptions();
        // The registrar's FFD version must be set in the options before the session is created,
        // because NewSession builds the emulator from them.
        o.registrar.ffdVersion = c.ffd;
        NewSession(o);
        StartOrFail(c.settings);
        const PublicCall pc = Receipt(c.items, c.payments, c.common);
        ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
        const std::vector<emulator::Json> receipts = JournalDocuments(Emu(), "receipt");
        ASSERT_EQ(receipts.size(), 1u);
        c.check(receipts[0], Emu());
        EXPECT_EQ(Emu().Mode(), 0);
    }
}

// Only the default case expects a cut command, counted as a task command starting with "75".
// SkipCut on the receipt, the DisableCut setting and the registrar's own automatic cut each leave
// it out.
TEST_P(FiscalReceipt, CutFollowsTheSettingsAndTheRegistrarsOwnCut) {
    struct Case {
        const char *name;
        bool skipCut, disableCut, autoCut;
        bool cut;
    };
    const Case cases[] = {{"default", false, false, false, true},
                          {"SkipCut", true, false, false, false},
                          {"DisableCut", false, true, false, false},
                          {"the registrar cuts by itself", false, false, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewSession();
        StartOrFail({{OLESTR("DisableCut"), Variant::Bool(c.disableCut)}});
        if (c.autoCut) {  // field 24 of table 2 set through the settings page's operations, then enable again
            TDriver &d = *s->Driver();
            // Over TCP the device is enabled by address and the emulator's port before the mode is
            // entered; the Pty link goes straight to EnterMode.
            if (GetParam() == TLink::Tcp) {
                ASSERT_EQ(d.Device()->Enable("127.0.0.1", Emu().Port()), 0);
            }
            ASSERT_EQ(d.EnterMode(4), 0);
            ASSERT_EQ(d.SetCommonValueBool(24, true), 0);
            d.ExitMode();
            // The session is enabled again after the change, so that the driver reads AutoCut as
            // true, which the next line checks.
            ASSERT_TRUE(Succeeded(s->Enable()));
            ASSERT_TRUE(d.AutoCut());
        }
        TCommon common;
        common.SkipCut = c.skipCut;
        Emu().ClearTape();
        ASSERT_TRUE(Succeeded(Receipt({Item("A", "1")}, {Payment(0, "1")}, common)));
        int driverCuts = 0;
        // Counts the commands of the task whose text starts with "75"; the expected count is 1 or
        // 0 depending on the case's cut flag.
        for (const std::string &cmd : TaskCommands(Emu())) driverCuts += cmd.compare(0, 2, "75") == 0;
        EXPECT_EQ(driverCuts, c.cut ? 1 : 0);
    }
}

KESTREL_BOTH_LINKS(FiscalReceipt);

}  // namespace
}  // namespace driver_e2e
