// Receipts that fail: inputs the driver refuses before anything is sent, and registrar errors
// injected by the emulator on each step (opening, requisites, an item, a payment, the footer,
// the closing). The result is the registrar's code; an open receipt is cancelled, the mode left,
// nothing registered. Correction receipts, their refusals and failures.
#include "operations_test.h"

namespace driver_e2e {
namespace {

using ReceiptFailure = DriverE2E;

// Each case counts the commands the emulator has received before the call and expects the same
// count after it, so the refusal has to come from the driver's own checks before any exchange with
// the registrar. The closing check on the journal then confirms that none of the three cases
// registered a document.
TEST_P(ReceiptFailure, InputsRefusedBeforeAnythingIsSent) {
    StartOrFail();
    struct Case {
        const char *name;
        Variant common;
        std::int32_t code;
    };
    TCommon badType;
    // RecType 4 is one past the accepted range 0..3, which gives 1020.
    badType.RecType = 4;
    TCommon noAddress;
    noAddress.IsElectronic = true;
    // An address made only of a space and a tab is treated as no address, so the electronic
    // receipt is refused with 3014.
    noAddress.CustomerAddress = W(" \t");
    VariantArray unreadable(23);  // a total that is no number
    // Only slots 0, 1, 3 and 4 of the 23 are filled, and the case expects 1004, the code for a
    // common parameter that cannot be read.
    unreadable.Put(0, Variant::Int(0));
    unreadable.Put(1, Variant::Bool(true));
    unreadable.Put(3, Variant::Currency(0));
    unreadable.Put(4, Variant::Str(OLESTR("много")));
    const Case cases[] = {{"RecType outside 0..3", CommonParameters(badType), 1020},
                          {"electronic without an address", CommonParameters(noAddress), 3014},
                          {"unreadable common parameter", unreadable.ToVariant(), 1004}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // This is the baseline for the check below: an equal size afterwards means the call sent
        // nothing.
        const std::size_t tasks = TaskCommands(Emu()).size();
        const PublicCall pc = s->Call(OLESTR("PrintReceipt"),
                                      VariantArray::Of({ItemTable({Item("A", "1")}), PaymentTable({Payment(0, "1")}),
                                                        c.common})
                                          .ToVariant());
        EXPECT_EQ(ResultCode(pc), c.code);
        EXPECT_EQ(TaskCommands(Emu()).size(), tasks);
    }
    EXPECT_TRUE(JournalDocuments(Emu()).empty());
}

// A registrar error is injected on one command per case, and the expected result is 3501 plus the
// error byte, for example 0x6A = 106 gives 3607. The receipt cancellation is printed only when the
// receipt had been opened; for "opening" and "entering the mode" there is nothing to cancel, so no
// cancellation is expected.
TEST_P(ReceiptFailure, RegistrarErrorOnEachStepCancelsTheReceipt) {
    struct Case {
        const char *name;
        int command;
        std::uint8_t error;
        bool receiptWasOpen;
    };
    const Case cases[] = {
        {"opening", 0x92, 0x6A, false},
        {"an item, both registrations", 0xEB, 0x7D, true},
        {"a payment", 0x99, 0x7E, true},
        {"the footer", 0x4C, 0x67, true},
        {"the closing", 0x4A, 0x72, true},
        {"entering the mode", 0x56, 0x1E, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cancellation count below scans the whole tape, so each case needs a fresh session
        // for its count of 0 or 1 to hold.
        NewSession();
        StartOrFail();
        // A refused 0xEB item is registered again through 0xE6, as the test below shows. Without
        // this second fault the fallback would succeed and the receipt would not fail.
        if (c.command == 0xEB) Emu().AddFault(RegistrarError(0xE6, c.error));  // the fallback fails too
        Emu().AddFault(RegistrarError(c.command, c.error));
        TCommon common;
        common.TaxSystem = 1;
        common.RecFooter = W("До свидания");
        const PublicCall pc = Receipt({Item("A", "10")}, {Payment(0, "10")}, common);
        // For example, the item case: 0x7D = 125, so 3501 + 125 = 3626.
        EXPECT_EQ(ResultCode(pc), 3501 + c.error);
        EXPECT_FALSE(ResultText(pc).empty());
        EXPECT_FALSE(Emu().ReceiptOpen());
        EXPECT_EQ(Emu().Mode(), 0);
        EXPECT_TRUE(JournalDocuments(Emu(), "receipt").empty());
        int cancelled = 0;
        for (const std::string &line : Emu().Tape()) cancelled += line.find("ЧЕК АННУЛИРОВАН") != std::string::npos;
        EXPECT_EQ(cancelled, c.receiptWasOpen ? 1 : 0);
    }
}

// Only 0xEB is refused here, so the item of 3 at 10 (paid 30) still reaches the journal once,
// under its own name, through the fallback command.
TEST_P(ReceiptFailure, ARefusedCompleteItemIsRegisteredTheOlderWay) {
    StartOrFail();
    Emu().AddFault(RegistrarError(0xEB, 0x7A));
    const PublicCall pc = Receipt({Item("Хлеб", "10", 3)}, {Payment(0, "30")}, TCommon{});
    ASSERT_TRUE(Succeeded(pc)) << platform::WideToUtf8(ResultText(pc));
    const std::vector<emulator::Json> receipts = JournalDocuments(Emu(), "receipt");
    ASSERT_EQ(receipts.size(), 1u);
    ASSERT_EQ(receipts[0].at("items").size(), 1u);
    EXPECT_EQ(receipts[0].at("items")[0].value("name", ""), "Хлеб");
}

TEST_P(ReceiptFailure, AReceiptLeftOpenIsCancelledByTheNextOne) {
    StartOrFail();
    TDriver &d = *s->Driver();
    // On TCP the link is opened explicitly here, because the device is driven directly rather than
    // through a call.
    if (GetParam() == TLink::Tcp) {
        ASSERT_EQ(d.Device()->Enable("127.0.0.1", Emu().Port()), 0);
    }
    ASSERT_EQ(d.EnterMode(1), 0);
    // This leaves a receipt open on the registrar; the next PrintReceipt must still succeed and
    // register exactly one receipt.
    ASSERT_EQ(d.Device()->OpenReceipt(1, false), 0);
    ASSERT_TRUE(Emu().ReceiptOpen());
    ASSERT_TRUE(Succeeded(Receipt({Item("A", "1")}, {Payment(0, "1")}, TCommon{})));
    EXPECT_EQ(JournalDocuments(Emu(), "receipt").size(), 1u);
}

TEST_P(ReceiptFailure, ATaxCodeOutsideOneToSixFromTheDefaultIsRefused) {
    // The item's tax code 0 makes the driver use the default of 9, which lies outside 1..6. The
    // refusal comes before the receipt is opened, and it applies to a non-fiscal receipt as well.
    StartOrFail({{OLESTR("DefTaxCode"), Variant::Int(9)}});
    TItem item = Item("A", "1");
    item.TaxCode = 0;
    const PublicCall pc = Receipt({item}, {Payment(0, "1")}, TCommon{});
    EXPECT_EQ(ResultCode(pc), 3010);
    EXPECT_EQ(ResultText(pc), W("Налоговая группа вне допустимого диапазона"));
    EXPECT_FALSE(Emu().ReceiptOpen());
    EXPECT_TRUE(JournalDocuments(Emu(), "receipt").empty());
    TCommon printed;
    printed.IsFiscal = false;
    EXPECT_EQ(ResultCode(Receipt({item}, {Payment(0, "1")}, printed)), 3010);
}

// The input array holds three values in order: the correction kind, the sum as scaled currency,
// and the payment type.
PublicCall Correction(TDriverSession &s, std::int32_t recType, const char *sum, std::int32_t paymentType) {
    return s.Call(OLESTR("PrintCorrectionReceipt"),
                  VariantArray::Of({Variant::Int(recType), Variant::Currency(Money(sum).scaled), Variant::Int(paymentType)})
                      .ToVariant());
}

TEST_P(ReceiptFailure, CorrectionReceipts) {
    StartOrFail();
    const PublicCall income = Correction(*s, 0, "150", 0);
    ASSERT_TRUE(Succeeded(income)) << platform::WideToUtf8(ResultText(income));
    const PublicCall expense = Correction(*s, 2, "20", 1);
    ASSERT_TRUE(Succeeded(expense)) << platform::WideToUtf8(ResultText(expense));
    const std::vector<emulator::Json> docs = JournalDocuments(Emu(), "correction");
    ASSERT_EQ(docs.size(), 2u);
    // Kind 0 is journaled as receipt type 7 and kind 2 as type 9.
    EXPECT_EQ(docs[0].value("receipt_type", 0LL), 7);
    EXPECT_EQ(docs[1].value("receipt_type", 0LL), 9);
    // Output slot 2 carries the document number that the registrar recorded.
    EXPECT_EQ(ArrayGetInt(expense.outData, 2, -1), static_cast<std::int32_t>(docs[1].value("doc", 0LL)));
    EXPECT_EQ(Emu().Mode(), 0);

    // Kinds 1 and 3 are not supported, others are wrong; both after mode 1 was entered.
    EXPECT_EQ(ResultCode(Correction(*s, 1, "1", 0)), 1003);
    // Unlike the successful corrections, which end in mode 0, a refused kind leaves mode 1
    // entered.
    EXPECT_EQ(Emu().Mode(), 1);
    EXPECT_EQ(ResultCode(Correction(*s, 5, "1", 0)), 1020);
    EXPECT_EQ(Emu().Mode(), 1);

    // A failed closing cancels the correction receipt and leaves the mode.
    Emu().AddFault(RegistrarError(0x4A, 0x72));
    // 0x72 = 114, so the expected code is 3615. The journal still holds only the two earlier
    // corrections.
    EXPECT_EQ(ResultCode(Correction(*s, 0, "5", 0)), 3501 + 0x72);
    EXPECT_FALSE(Emu().ReceiptOpen());
    EXPECT_EQ(Emu().Mode(), 0);
    EXPECT_EQ(JournalDocuments(Emu(), "correction").size(), 2u);
}

KESTREL_BOTH_LINKS(ReceiptFailure);

}  // namespace
}  // namespace driver_e2e
