// Receipt commands: the open-receipt guard of the item registrations, what resets it, the item
// name and amounts (rounding, refused amounts), the payment answer, cancelling, and the
// requisite writers' value bytes.
#include <string>

#include <gtest/gtest.h>

#include "platform/locale.h"
#include "registrar_fake/scripted_device.h"
#include "test_answers.h"
#include "locale_guard.h"

using registrar_fake::TRecordedCommand;
using registrar_fake::TScriptedDevice;
using registrar_test::StateAnswer;

namespace {

// A Currency from its scaled value, where 10000 is 1.00.
Currency C(std::int64_t scaled) { return Currency::FromScaled(scaled); }

// Without a receipt opened by this object, both registrations return 3655 and send nothing. A
// refused open (3501 + 0x9C = 3657) leaves the receipt type at 0. An accepted open stores the
// requested type 2 and lets the registration through.
TEST(Receipt, ItemRegistrationsNeedAReceiptOpenedThroughThisObject) {
    TScriptedDevice d;
    EXPECT_EQ(d.RegisterItem("A", C(10000), C(10000), C(0), 1, 1, C(0), 1, ""), 3655);
    EXPECT_EQ(d.RegisterItemCorrection(C(10000)), 3655);
    EXPECT_TRUE(d.Commands().empty());

    d.Refuse(0x9C);
    EXPECT_EQ(d.OpenReceipt(1, false), 3657);  // a refused open leaves no receipt
    EXPECT_EQ(d.GetRecType(), 0);
    EXPECT_EQ(d.RegisterItem("A", C(10000), C(10000), C(0), 1, 1, C(0), 1, ""), 3655);

    d.Ok().Ok();
    ASSERT_EQ(d.OpenReceipt(2, false), 0);
    EXPECT_EQ(d.GetRecType(), 2);
    EXPECT_EQ(d.RegisterItem("A", C(10000), C(10000), C(0), 1, 1, C(0), 1, ""), 0);
}

// A refused close (3501 + 0x72 = 3615) keeps the receipt type at 1; only an accepted close sets it
// to 0.
TEST(Receipt, CloseResetsTheReceiptOnlyWhenAccepted) {
    TScriptedDevice d;
    d.SetRecType(1);
    d.Refuse(0x72);
    EXPECT_EQ(d.CloseReceipt(1, C(0)), 3615);
    EXPECT_EQ(d.GetRecType(), 1);
    d.Ok();
    EXPECT_EQ(d.CloseReceipt(1, C(0)), 0);
    EXPECT_EQ(d.GetRecType(), 0);
}

// CancelReceipt asks for the state (3F) first. When the default state shows no open receipt, it
// sends nothing more and just resets the stored type.
TEST(Receipt, CancelSendsOnlyTheStateQueryWhenNoReceiptIsOpen) {
    TScriptedDevice d;
    d.SetRecType(1);
    d.Answer(StateAnswer{}.Hex());
    EXPECT_EQ(d.CancelReceipt(), 0);
    EXPECT_EQ(d.SentHex(), (std::vector<std::string>{"3F"}));
    EXPECT_EQ(d.GetRecType(), 0);
}

// When the state shows receipt state 1, the cancel command is sent. A refusal still returns 0 and
// resets the type, but a link failure returns 1007 and keeps the type. A too-short state answer
// gives 1014.
TEST(Receipt, CancelDoesNotExamineTheCancelAnswer) {
    TScriptedDevice d;
    StateAnswer open;
    open.recState = 1;
    d.SetRecType(1);
    d.Answer(open.Hex()).Refuse(0x8C);
    EXPECT_EQ(d.CancelReceipt(), 0);
    EXPECT_EQ(d.GetRecType(), 0);
    d.SetRecType(1);
    d.Answer(open.Hex()).Fail(1007);
    EXPECT_EQ(d.CancelReceipt(), 1007);
    EXPECT_EQ(d.GetRecType(), 1);
    d.Answer("55 00 00");
    EXPECT_EQ(d.CancelReceipt(), 1014);
}

// With field 5 set to 3, the name is converted and then padded with zeros or cut to three bytes. №
// and $ become 24 and FC followed by a zero, and ABCDE becomes ABC. The data length is the three
// name bytes plus the other fixed fields.
TEST(Receipt, RegisterItemNameIsPaddedWithZerosCutAndConverted) {
    TScriptedDevice d;
    d.SetRecType(1);
    d.SetFieldLen(5, 3);
    d.OkTimes(2);
    ASSERT_EQ(d.RegisterItem("\xB9$", C(0), C(0), C(0), 0, 0, C(0), 0, ""), 0);  // "№$"
    ASSERT_EQ(d.RegisterItem("ABCDE", C(0), C(0), C(0), 0, 0, C(0), 0, " \t"), 0);  // blank bar code
    EXPECT_EQ(d.SentHex()[0].substr(0, 14), "E6 02 24 FC 00");
    EXPECT_EQ(d.SentHex()[1].substr(0, 14), "E6 02 41 42 43");
    EXPECT_EQ(d.Commands()[1].Data.size(), 1u + 3 + 6 + 5 + 1 + 1 + 6 + 2 + 16 + 1);
}

// Amounts are checked against their BCD field widths before anything is sent. Over-wide or
// negative values, a net amount below zero, a payment or cash amount past its width, and a
// discount needing seven digits all give 1004.
TEST(Receipt, AmountsThatDoNotFitAreRefusedBeforeSending) {
    TScriptedDevice d;
    d.SetRecType(1);
    d.SetFieldLen(5, 4);
    const Currency tooBig = C(100000000000000LL);  // 10 000 000 000.00: 13 digits of hundredths
    EXPECT_EQ(d.RegisterItem("A", tooBig, C(10000), C(0), 0, 0, C(0), 0, ""), 1004);
    EXPECT_EQ(d.RegisterItem("A", C(-10000), C(10000), C(0), 0, 0, C(0), 0, ""), 1004);
    EXPECT_EQ(d.CompleteItem("A", C(10000), C(10000), C(10000), C(20000), 1, C(0), 1, 1, 1), 1004);  // net -1.00
    Currency balance, change;
    EXPECT_EQ(d.PayReceipt(1, C(10000000000000LL), balance, change), 1004);
    EXPECT_EQ(d.Encash(C(-10000000000000LL)), 1004);
    EXPECT_EQ(d.Discount(0, 0, C(100000000)), 1004);  // 10 000.00 % needs 7 digits
    EXPECT_TRUE(d.Commands().empty());
}

// CompleteItem packs everything into Cmd with empty Data and cuts the 200-character name to 128,
// even though no receipt was opened.
TEST(Receipt, CompleteItemSendsTheFirst128CharactersWhetherOrNotAReceiptIsOpen) {
    TScriptedDevice d;
    d.Ok();
    ASSERT_EQ(d.CompleteItem(std::string(200, 'N'), C(10000), C(10000), C(10000), C(0), 1, C(0), 1, 1, 4), 0);
    const TRecordedCommand &c = d.Commands()[0];
    EXPECT_TRUE(c.Data.empty());
    EXPECT_EQ(c.Cmd.size(), 2u + 7 + 5 + 7 + 1 + 7 + 4 + 7 + 2 + 128);
    EXPECT_EQ(c.Cmd.substr(c.Cmd.size() - 128), std::string(128, 'N'));
}

// A zero discount returns 0 without sending anything.
TEST(Receipt, DiscountOfZeroSendsNothing) {
    TScriptedDevice d;
    EXPECT_EQ(d.Discount(1, 0, C(0)), 0);
    EXPECT_TRUE(d.Commands().empty());
}

// Balance and change are five BCD bytes of hundredths each: 00 00 00 12 34 is 12.34 and 00 00 00
// 05 00 is 5.00. An answer a byte short gives 1014 and leaves the outputs; refusal 7E gives 3627.
TEST(Receipt, PayReceiptReadsBalanceAndChange) {
    TScriptedDevice d;
    Currency balance = C(-1), change = C(-1);
    d.Answer("55 00 00 00 00 12 34 00 00 00 05 00");
    ASSERT_EQ(d.PayReceipt(1, C(1000000), balance, change), 0);
    EXPECT_EQ(balance, C(123400));
    EXPECT_EQ(change, C(50000));
    d.Answer("55 00 00 00 00 00 00 00 00 00 01");
    EXPECT_EQ(d.PayReceipt(1, C(1000000), balance, change), 1014);
    EXPECT_EQ(balance, C(123400));  // unchanged
    d.Refuse(0x7E);
    EXPECT_EQ(d.PayReceipt(9, C(1000000), balance, change), 3627);
}

// Systems 0 to 5 set bit n of the value byte. Other numbers are sent as their low byte, so 6 gives
// 06 and 300 gives 2C.
TEST(Receipt, TaxSystemIsOneBitPerSystem) {
    const std::pair<std::int32_t, const char *> cases[] = {{0, "01"}, {1, "02"}, {2, "04"}, {3, "08"},
                                                           {4, "10"}, {5, "20"}, {6, "06"}, {300, "2C"}};
    for (const auto &[system, byte] : cases) {
        TScriptedDevice d;
        d.Ok();
        ASSERT_EQ(d.SetTaxSystem(system), 0);
        EXPECT_EQ(d.SentHex()[0], std::string("E8 00 01 00 1F 04 01 00 ") + byte);
    }
}

TEST(Receipt, PaymentRequisiteUsesTheComputersNumberFormat) {
    TScriptedDevice d;
    d.OkTimes(2);
    {
        test_support::LocaleGuard dot(OLESTR('.'));
        d.SetPaymentRequisite(1081, C(125000));
        d.SetPaymentRequisite(1081, C(1000000));
    }
    EXPECT_EQ(d.SentHex()[0], "E8 01 01 00 39 04 04 00 31 32 2E 35");  // "12.5"
    EXPECT_EQ(d.SentHex()[1], "E8 01 01 00 39 04 03 00 31 30 30");     // "100"
}

}  // namespace
