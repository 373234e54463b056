// Receipts: open (0x92), registrations (0xE6, 0xEB; 0xEA is accepted and changes nothing),
// discounts (0x43), payments (0x99), close (0x4A) and cancel (0x59).
//
// Receipt types: 1 sale, 2 return of a sale, 4 purchase, 5 return of a purchase, 7 correction of
// income, 9 correction of expense. Types 1, 5 and 7 take cash in, 2, 4 and 9 pay it out. Payment
// types are table 12's rows 1-10; only type 1 is cash and gives change. A receipt opened while
// the shift is closed opens the shift first. Closing with a sum of 0 pays whatever is still due
// with the given payment type. A correction receipt holds exactly one correction registration.
// Registrations are printed as they come; totals, payments, the cashier and the fiscal
// requisites when the receipt closes; a cancelled receipt prints "ЧЕК АННУЛИРОВАН" and leaves no
// document, no number and no change to any counter.
#include <cstdlib>

#include "emulator/charset.h"
#include "emulator/registrar.h"
#include "emulator/tables.h"

namespace emulator {
namespace {

constexpr Kopecks kMaxTotal = 9999999999;  // what a 5-byte BCD sum holds

bool IsCorrection(int type) { return type == 7 || type == 9; }
bool TakesCashIn(int type) { return type == 1 || type == 5 || type == 7; }

const char *TypeName(int type) {
    switch (type) {
    case 1: return "ПРИХОД";
    case 2: return "ВОЗВРАТ ПРИХОДА";
    case 4: return "РАСХОД";
    case 5: return "ВОЗВРАТ РАСХОДА";
    case 7: return "КОРРЕКЦИЯ ПРИХОДА";
    case 9: return "КОРРЕКЦИЯ РАСХОДА";
    default: return "?";
    }
}

// An item name of a fixed-width field: the bytes up to the first zero byte.
std::string NameOf(const Bytes &field) { return PrintingToUtf8(field.substr(0, field.find('\0'))); }

Json Money(Kopecks k) { return Decimal(FormatMoney(k)); }

Reply Refuse(std::uint8_t e, std::string why) { return Reply{e, 0, {}, std::move(why)}; }

}  // namespace

Reply VirtualRegistrar::CmdOpenReceipt(const Params &p) {
    const int flags = static_cast<int>(p.Num("flags")), type = static_cast<int>(p.Num("type"));
    if (flags & ~0x04) return Refuse(0x13, "receipt flags " + std::to_string(flags));
    if (type != 1 && type != 2 && type != 4 && type != 5 && !IsCorrection(type))
        return Refuse(0x6A, "no receipt type " + std::to_string(type));
    if (receipt_) return Refuse(0x9B, "a receipt is already open");
    if (ShiftExpired()) return Refuse(0x88, "the shift has lasted too long");
    if (!state_.shiftOpen) {
        Reply r = OpenShift("");
        if (r.error) return r;
    }
    receipt_ = Receipt{};
    receipt_->type = type;
    receipt_->electronic = flags & 0x04;
    receipt_->opened = Now();
    drawerOpen_ = false;
    BeginDocument();
    const std::size_t w = static_cast<std::size_t>(LineWidth());
    if (TableByte(2, 1, kFieldPrintReceiptCaption)) {
        Print(Centered(IsCorrection(type) ? "КАССОВЫЙ ЧЕК КОРРЕКЦИИ" : "КАССОВЫЙ ЧЕК", w));
        Print(Centered(TypeName(type), w));
    }
    if (receipt_->electronic) Print(Centered("ЭЛЕКТРОННЫЙ ЧЕК", w));
    return Reply{};
}

void VirtualRegistrar::PrintItem(const ReceiptItem &item) {
    const std::size_t w = static_cast<std::size_t>(LineWidth());
    if (item.correction) {
        Print(TwoColumns("СУММА КОРРЕКЦИИ", "=" + FormatMoney(item.sum), w));
        return;
    }
    PrintWrapped(item.name);
    // Quantity times the price before the discount, then the discount and what is left.
    const Kopecks gross = item.sum + item.discount;
    Print(TwoColumns("  " + FormatQuantity(item.quantity) + " X " + FormatMoney(item.listPrice), "=" + FormatMoney(gross), w));
    if (item.discount > 0) Print(TwoColumns("  СКИДКА", "=-" + FormatMoney(item.discount), w));
    if (item.discount < 0) Print(TwoColumns("  НАДБАВКА", "=+" + FormatMoney(-item.discount), w));
    if (item.discount != 0) Print(TwoColumns("  ИТОГ ПОЗИЦИИ", "=" + FormatMoney(item.sum), w));
    std::string tax = "  НАЛОГ " + std::to_string(item.tax);
    if (TableByte(2, 1, kFieldPrintSection) && item.department > 0) tax += "  ОТДЕЛ " + std::to_string(item.department);
    Print(tax);
}

Reply VirtualRegistrar::AddItem(ReceiptItem item) {
    if (item.sum < 0) return Refuse(0x7B, "the discount exceeds the registration's amount");
    if (receipt_->Total() + item.sum > kMaxTotal) return Refuse(0x81, "the receipt total would overflow");
    receipt_->items.push_back(item);
    PrintItem(item);
    return Reply{};
}

Reply VirtualRegistrar::CmdRegisterItem(const Params &p) {
    if (!receipt_) return Refuse(0x9A, "no receipt is open");
    const int kind = static_cast<int>(p.Num("kind"));
    if (kind != 0 && kind != 2) return Refuse(0x13, "registration kind " + std::to_string(kind));
    const bool correction = kind == 0;
    if (correction != IsCorrection(receipt_->type))
        return Refuse(0x6A, correction ? "a correction registration in an ordinary receipt"
                                       : "an item registration in a correction receipt");
    if (receipt_->paying) return Refuse(0x76, "payments have begun");
    if (correction && !receipt_->items.empty()) return Reply{0xEE, 101, {}, "a second correction registration"};
    if (p.Num("discountKind") > 1 || p.Num("sign") > 1)
        return Refuse(0x13, "discount kind " + std::to_string(p.Num("discountKind")) + ", sign " +
                                std::to_string(p.Num("sign")));
    ReceiptItem item;
    item.correction = correction;
    item.name = NameOf(p.Raw("name"));
    item.price = static_cast<Kopecks>(p.Num("price"));
    item.quantity = static_cast<Milli>(p.Num("quantity"));
    item.tax = static_cast<int>(p.Num("tax"));
    item.department = static_cast<int>(p.Num("department"));
    item.discount = static_cast<Kopecks>(p.Num("discount")) * (p.Num("sign") ? -1 : 1);
    if (item.quantity == 0) return Refuse(0x0A, "quantity 0");
    if (!correction && (item.tax < 1 || item.tax > 6)) return Reply{0xEE, 104, {}, "tax " + std::to_string(item.tax)};
    if (item.department > 16) return Refuse(0x7D, "section " + std::to_string(item.department));
    item.sum = LineAmount(item.price, item.quantity) - item.discount;
    item.listPrice = item.price;
    return AddItem(item);
}

Reply VirtualRegistrar::CmdStartItem(const Params &) {
    if (!receipt_) return Refuse(0x9A, "no receipt is open");
    return Reply{};
}

Reply VirtualRegistrar::CmdCompleteItem(const Params &p) {
    if (!receipt_) return Refuse(0x9A, "no receipt is open");
    if (IsCorrection(receipt_->type)) return Refuse(0x6A, "an item registration in a correction receipt");
    if (receipt_->paying) return Refuse(0x76, "payments have begun");
    ReceiptItem item;
    item.name = PrintingToUtf8(p.Raw("name"));
    item.price = static_cast<Kopecks>(p.Num("price"));
    item.quantity = static_cast<Milli>(p.Num("quantity"));
    item.sum = static_cast<Kopecks>(p.Num("sum"));
    item.tax = static_cast<int>(p.Num("tax"));
    item.taxSum = static_cast<Kopecks>(p.Num("taxSum"));
    item.department = static_cast<int>(p.Num("department"));
    item.subject = static_cast<int>(p.Num("subject"));
    item.method = static_cast<int>(p.Num("method"));
    if (p.Num("sign") > 1) return Refuse(0x13, "discount sign " + std::to_string(p.Num("sign")));
    item.discount = static_cast<Kopecks>(p.Num("discount")) * (p.Num("sign") ? -1 : 1);
    if (item.quantity == 0) return Refuse(0x0A, "quantity 0");
    if (item.tax < 1 || item.tax > 6) return Reply{0xEE, 104, {}, "tax " + std::to_string(item.tax)};
    if (item.department > 16) return Refuse(0x7D, "section " + std::to_string(item.department));
    if (item.method > 7) return Reply{0xEE, 105, {}, "method of settlement " + std::to_string(item.method)};
    if (item.subject > 33) return Refuse(0x13, "subject of settlement " + std::to_string(item.subject));
    // The price is the net unit price, rounded to kopecks: its product with the quantity may miss
    // the sum by half a kopeck per unit.
    const Kopecks expected = LineAmount(item.price, item.quantity);
    const Kopecks slack = std::max<Kopecks>(1, (item.quantity + 1999) / 2000);
    if (std::llabs(expected - item.sum) > slack)
        return Refuse(0x08, "sum " + FormatMoney(item.sum) + " does not match " + FormatQuantity(item.quantity) +
                                " x " + FormatMoney(item.price));
    // The price arrives net of the discount; the price before it is what the discount came off.
    item.listPrice = item.discount ? UnitPrice(item.sum + item.discount, item.quantity) : item.price;
    return AddItem(item);
}

Reply VirtualRegistrar::CmdDiscount(const Params &p) {
    if (!receipt_) return Refuse(0x9A, "no receipt is open");
    if (receipt_->paying) return Refuse(0x76, "payments have begun");
    const int range = static_cast<int>(p.Num("range")), kind = static_cast<int>(p.Num("kind"));
    const Bytes &amount = p.Raw("amount");
    if (range > 1 || kind > 1 || p.Num("sign") > 1)
        return Refuse(0x13, "range " + std::to_string(range) + ", kind " + std::to_string(kind));
    if (amount.size() != (kind == 0 ? 3u : 5u)) return Refuse(0x14, "amount of " + std::to_string(amount.size()) + " bytes");
    if (!IsBcd(amount)) return Refuse(0x13, "amount is not BCD");
    const std::int64_t value = static_cast<std::int64_t>(BcdToInt(amount));
    if (kind == 0 && value > 10000) return Refuse(0x7B, "more than 100%");
    if (range == 1 && receipt_->items.empty()) return Refuse(0x10, "no registration to discount");
    if (range == 1 && receipt_->items.back().discount != 0) return Refuse(0x0F, "the registration has a discount");
    const Kopecks base = range == 1 ? receipt_->items.back().sum : receipt_->Total();
    Kopecks d = kind == 0 ? (base * value + 5000) / 10000 : value;
    if (p.Num("sign")) d = -d;
    if (base - d < 0) return Refuse(0x7B, "the discount exceeds the amount");
    if (range == 1) {
        receipt_->items.back().discount = d;
        receipt_->items.back().sum -= d;
    } else {
        receipt_->discount += d;
    }
    const std::string caption = std::string(d >= 0 ? "СКИДКА" : "НАДБАВКА") +
                                (kind == 0 ? " " + FormatMoney(value) + "%" : std::string());
    Print(TwoColumns(caption, "=" + FormatMoney(-d), static_cast<std::size_t>(LineWidth())));
    return Reply{};
}

Reply VirtualRegistrar::AddPayment(int type, Kopecks sum) {
    if (type < 1 || type > 10) return Refuse(0x7E, "no payment type " + std::to_string(type));
    if (sum == 0) return Reply{};
    if (receipt_->Paid() + sum > kMaxTotal) return Refuse(0x75, "the payments would overflow");
    if (type != 1 && receipt_->PaidOtherThanCash() + sum > receipt_->Total())
        return Refuse(0x71, "payments other than cash exceed the receipt total");
    receipt_->payments.push_back(ReceiptPayment{type, sum});
    receipt_->paying = true;
    return Reply{};
}

Reply VirtualRegistrar::CmdPay(const Params &p) {
    if (!receipt_) return Refuse(0x9A, "no receipt is open");
    Reply r = AddPayment(static_cast<int>(p.Num("type")), static_cast<Kopecks>(p.Num("sum")));
    if (r.error) return r;
    const Kopecks due = receipt_->Total() - receipt_->Paid();
    r.data = IntToBcd(static_cast<std::uint64_t>(due > 0 ? due : 0), 5) +
             IntToBcd(static_cast<std::uint64_t>(due < 0 ? -due : 0), 5);
    return r;
}

// Closing: the closing payment, the receipt's last lines, its journal entry, then the counters.
// A refused close leaves the receipt open as it was.
Reply VirtualRegistrar::CmdCloseReceipt(const Params &p) {
    if (!receipt_) return Refuse(0x9A, "no receipt is open");
    Receipt &rc = *receipt_;
    const int type = static_cast<int>(p.Num("type"));
    if (type < 1 || type > 10) return Refuse(0x7E, "no payment type " + std::to_string(type));
    if (IsCorrection(rc.type) && rc.items.empty())
        return Reply{0xEE, 206, {}, "a correction receipt without its correction registration"};
    const std::size_t paymentsBefore = rc.payments.size();
    const bool paidBefore = rc.paying;
    Kopecks cash = 0;
    if (Reply r = TakeClosingPayment(type, static_cast<Kopecks>(p.Num("sum")), cash); r.error) {
        rc.payments.resize(paymentsBefore);
        rc.paying = paidBefore;
        return r;
    }
    const ClosedReceipt closed{state_.lastDocument + 1, state_.lastReceipt + 1, FiscalSign(state_.lastDocument + 1, rc.Total())};
    PrintReceiptClose(rc, closed);
    Json body = ReceiptJournalBody(rc, closed);
    BookReceipt(rc, cash);
    const int receiptType = rc.type;
    receipt_.reset();  // rc is gone from here on
    IssueDocument(IsCorrection(receiptType) ? "correction" : "receipt", true, std::move(body));
    if (TableByte(2, 1, kFieldDrawerOnClose)) drawerOpen_ = true;
    AutoCut();
    return Reply{};
}

// The closing payment (with a sum of 0: whatever is still due), then the checks that the payments
// cover the total and that the drawer holds the cash a pay-out needs. cash: the cash that moves
// through the drawer, change taken off.
Reply VirtualRegistrar::TakeClosingPayment(int type, Kopecks sum, Kopecks &cash) {
    Receipt &rc = *receipt_;
    const Kopecks due = rc.Total() - rc.Paid();
    if (Reply r = AddPayment(type, sum > 0 ? sum : (due > 0 ? due : 0)); r.error) return r;
    const Kopecks total = rc.Total(), paid = rc.Paid();
    if (paid < total) return Refuse(0x72, "paid " + FormatMoney(paid) + " of " + FormatMoney(total));
    cash = total - paid;
    for (const ReceiptPayment &x : rc.payments)
        if (x.type == 1) cash += x.sum;
    if (!TakesCashIn(rc.type) && cash > state_.cash)
        return Refuse(0x98, "the drawer holds " + FormatMoney(state_.cash) + ", " + FormatMoney(cash) + " to pay out");
    return Reply{};
}

// The receipt's last lines: total, payments, change, requisites, cashier, numbers, the fiscal
// footer and the QR code.
void VirtualRegistrar::PrintReceiptClose(const Receipt &rc, const ClosedReceipt &closed) {
    const std::size_t w = static_cast<std::size_t>(LineWidth());
    const Kopecks total = rc.Total(), change = rc.Paid() - total;
    Print(TwoColumns("ИТОГ", "=" + FormatMoney(total), w));
    for (const ReceiptPayment &x : rc.payments) Print(TwoColumns(TableText(12, x.type, 1), "=" + FormatMoney(x.sum), w));
    if (change > 0) Print(TwoColumns("СДАЧА", "=" + FormatMoney(change), w));
    if (!rc.customer.empty()) Print(TwoColumns("ПОКУПАТЕЛЬ", rc.customer, w));
    if (rc.taxSystem >= 0) Print(TwoColumns("СНО", std::to_string(rc.taxSystem), w));
    for (const auto &[tag, text] : rc.requisites) Print(TwoColumns("РЕКВИЗИТ " + std::to_string(tag), text, w));
    if (TableByte(2, 1, kFieldPrintCashier)) Print(TwoColumns("КАССИР", OperatorName(), w));
    Print(TwoColumns("СМЕНА " + std::to_string(state_.lastClosedShift + 1), "ЧЕК " + std::to_string(closed.number), w));
    PrintFiscalFooter(closed.document, closed.fp);
    PrintQrLine("t=" + FormatQrTime(Now()) + "&s=" + FormatMoney(total) + "&fn=" + state_.fnSerial + "&i=" +
                std::to_string(closed.document) + "&fp=" + closed.fp + "&n=" + std::to_string(rc.type));
}

// The journal entry's own part for a closed receipt.
Json VirtualRegistrar::ReceiptJournalBody(const Receipt &rc, const ClosedReceipt &closed) {
    Json items = Json::array();
    for (const ReceiptItem &i : rc.items) {
        Json item = Json::object();
        if (!i.correction) item["name"] = i.name;
        item["price"] = Money(i.price);
        item["quantity"] = Decimal(FormatQuantity(i.quantity));
        item["sum"] = Money(i.sum);
        item["tax"] = i.tax;
        item["department"] = i.department;
        item["discount"] = Money(i.discount);
        if (i.subject) item["subject"] = i.subject;
        if (i.method) item["method"] = i.method;
        items.push_back(item);
    }
    Json payments = Json::array();
    for (const ReceiptPayment &x : rc.payments)
        payments.push_back({{"type", x.type}, {"name", TableText(12, x.type, 1)}, {"sum", Money(x.sum)}});
    const Kopecks total = rc.Total(), paid = rc.Paid();
    Json body = {{"receipt", closed.number}, {"receipt_type", rc.type},  {"electronic", rc.electronic},
                 {"items", items},           {"payments", payments},     {"total", Money(total)},
                 {"paid", Money(paid)},      {"change", Money(paid - total)}, {"fp", closed.fp}};
    if (rc.discount) body["receipt_discount"] = Money(rc.discount);
    if (!rc.customer.empty()) body["customer"] = rc.customer;
    if (rc.taxSystem >= 0) body["tax_system"] = rc.taxSystem;
    if (!rc.requisites.empty()) {
        Json req = Json::object();
        for (const auto &[tag, text] : rc.requisites) req[std::to_string(tag)] = text;
        body["requisites"] = req;
    }
    return body;
}

// The counters a closed receipt moves: the receipt number, the shift's totals by receipt type,
// the drawer's cash and the grand total of sales.
void VirtualRegistrar::BookReceipt(const Receipt &rc, Kopecks cash) {
    const Kopecks total = rc.Total();
    state_.lastReceipt += 1;
    state_.shift.sumByType[rc.type] += total;
    state_.shift.countByType[rc.type] += 1;
    state_.cash += TakesCashIn(rc.type) ? cash : -cash;
    if (rc.type == 1) state_.grandTotal += total;
}

Reply VirtualRegistrar::CmdCancelReceipt(const Params &) {
    if (!receipt_) return Refuse(0x9A, "no receipt is open");
    receipt_.reset();
    if (!printer_.paperOut && !printer_.noLink && !printer_.mechanical) {
        Print(Centered("ЧЕК АННУЛИРОВАН", static_cast<std::size_t>(LineWidth())));
        AutoCut();
    }
    log_.Add("receipt cancelled");
    return Reply{};
}

}  // namespace emulator
