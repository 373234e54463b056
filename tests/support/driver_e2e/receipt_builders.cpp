// The receipt table builders of the end-to-end fixture.
#include "driver_e2e/receipt_builders.h"

#include <cstdlib>
#include <string>

#include "driver_e2e/driver_e2e.h"

namespace driver_e2e {

Currency Money(const char *text) {
    std::string s(text);
    // Text becomes ten-thousandths: "-12.5" has its sign stripped, whole "12" and fraction "5000",
    // giving 120000 + 5000 = 125000 and then -125000.
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) s.erase(0, 1);
    const std::size_t dot = s.find('.');
    std::string whole = dot == std::string::npos ? s : s.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    // Pads the fraction with zeros or cuts it to four digits: "1.23456" keeps "2345", with no
    // rounding.
    frac.resize(4, '0');
    const std::int64_t scaled = std::atoll(whole.c_str()) * 10000 + std::atoll(frac.c_str());
    return Currency::FromScaled(negative ? -scaled : scaled);
}

TItem Item(const char *name, const char *price, double quantity, std::int32_t taxCode) {
    TItem i;
    i.Name = W(name);
    i.Price = Money(price);
    i.Quantity = quantity;
    // Sum goes through double: price "55.50" times quantity 2 gives 111.
    i.Sum = DoubleToCurr(i.Price.ToDouble() * quantity);
    i.TaxCode = taxCode;
    return i;
}

TPayment Payment(std::int32_t type, const char *sum, const char *name) { return {type, Money(sum), W(name)}; }

Variant ItemTable(const std::vector<TItem> &items) {
    // Uses 22 columns with one row per item; only the columns the host's layout reads are filled,
    // so indices such as 1, 2 and 6 stay unwritten.
    VariantArray t = VariantArray::Table(22, static_cast<ULONG>(items.size()));
    for (LONG r = 0; r < static_cast<LONG>(items.size()); ++r) {
        const TItem &i = items[static_cast<std::size_t>(r)];
        t.Put(0, r, Variant::Str(i.Name));
        t.Put(3, r, Variant::Int(i.Department));
        t.Put(4, r, Variant::Currency(i.Price.scaled));
        t.Put(5, r, Variant::Double(i.Quantity));
        t.Put(7, r, Variant::Currency(i.DiscountSum.scaled));
        t.Put(8, r, Variant::Currency(i.DiscountPercent.scaled));
        t.Put(9, r, Variant::Currency(i.Sum.scaled));
        t.Put(10, r, Variant::Int(i.Tax));
        t.Put(11, r, Variant::Currency(i.TaxSum.scaled));
        t.Put(17, r, Variant::Str(i.ItemNote));
        t.Put(19, r, Variant::Int(i.TaxCode));
        t.Put(20, r, Variant::Int(i.SignSubjectCalc));
        t.Put(21, r, Variant::Int(i.SignMethodCalc));
    }
    return t.ToVariant();
}

Variant PaymentTable(const std::vector<TPayment> &payments) {
    // Uses 5 columns, with the payment type, sum and name in columns 0, 1 and 3.
    VariantArray t = VariantArray::Table(5, static_cast<ULONG>(payments.size()));
    for (LONG r = 0; r < static_cast<LONG>(payments.size()); ++r) {
        const TPayment &p = payments[static_cast<std::size_t>(r)];
        t.Put(0, r, Variant::Int(p.PaymentType));
        t.Put(1, r, Variant::Currency(p.Sum.scaled));
        t.Put(3, r, Variant::Str(p.PaymentName));
    }
    return t.ToVariant();
}

Variant CommonParameters(const TCommon &c) {
    VariantArray a(23);
    a.Put(0, Variant::Int(c.RecType));
    a.Put(1, Variant::Bool(c.IsFiscal));
    // Index 3 is always written as a zero amount, whatever the struct holds.
    a.Put(3, Variant::Currency(0));
    a.Put(4, Variant::Currency(c.RecTotal.scaled));
    a.Put(6, Variant::Str(c.RecHeader));
    a.Put(7, Variant::Str(c.RecFooter));
    a.Put(8, Variant::Int(c.ShiftNum));
    a.Put(9, Variant::Int(c.ReceiptNum));
    // A zero date leaves index 11 unwritten instead of writing a zero date.
    if (c.ReceiptDate != 0) a.Put(11, Variant::Date(c.ReceiptDate));
    a.Put(12, Variant::Str(c.CashierName));
    a.Put(19, Variant::Str(c.CustomerAddress));
    a.Put(20, Variant::Bool(c.IsElectronic));
    a.Put(21, Variant::Int(c.TaxSystem));
    a.Put(22, Variant::Bool(c.SkipCut));
    return a.ToVariant();
}

Variant ReceiptInData(const std::vector<TItem> &items, const std::vector<TPayment> &payments, const TCommon &common) {
    return VariantArray::Of({ItemTable(items), PaymentTable(payments), CommonParameters(common)}).ToVariant();
}

}  // namespace driver_e2e
