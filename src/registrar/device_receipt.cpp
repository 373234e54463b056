// TDevice: the receipt commands - open, item registrations (with and without the settlement
// signs), discounts, payments, close and cancel - and the receipt's requisite writers (buyer's
// address, cashier, taxation system, payment sums). Every amount is rounded half to even from
// the exact currency; an amount that does not fit its field is refused with 1004 before anything
// is sent, since a cut amount would be recorded as a different sum.
#include <algorithm>

#include "registrar/command_bytes.h"
#include "registrar/registrar_codes.h"
#include "registrar/uCommonUtils.h"
#include "registrar/uDevice.h"

using namespace registrar;

namespace {

constexpr std::size_t kBarCodeSize = 16;
constexpr std::size_t kCompleteItemNameMax = 128;
constexpr int kItemNameLen = 5;
constexpr std::uint16_t kTagCustomerAddress = 1008;
constexpr std::uint16_t kTagOperatorName = 1021;
constexpr std::uint16_t kTagTaxSystem = 1055;

const std::string kHeaderReceiptText = Bytes({0x01, 0x01, 0x00});
const std::string kHeaderTaxSystem = Bytes({0x00, 0x01, 0x00});

std::string Sign(Currency value) { return Byte(value.scaled < 0 ? 1 : 0); }

// Appends the encodings in order; stays false once one amount did not fit.
struct Params {
    std::string bytes;
    bool ok = true;
    Params &Add(const std::string &b) {
        bytes += b;
        return *this;
    }
    Params &Add(const std::optional<std::string> &b) {
        if (b) bytes += *b;
        else ok = false;
        return *this;
    }
};

// 0 -> 0x01, 1 -> 0x02, ... 5 -> 0x20: one bit per taxation system.
std::uint8_t TaxSystemBits(std::int32_t taxSystem) {
    if (taxSystem >= 0 && taxSystem <= 5) return static_cast<std::uint8_t>(1U << taxSystem);
    return static_cast<std::uint8_t>(taxSystem & 0xFF);
}

}  // namespace

std::int32_t TDevice::OpenReceipt(std::uint8_t RecType, bool IsElectrDoc) {
    FRecType = RecType;
    std::int32_t r = Execute(Byte(cmd::kOpenReceipt), Bytes({IsElectrDoc ? 0x04U : 0x00U, RecType}));
    if (r != 0) FRecType = 0;
    return r;
}

std::int32_t TDevice::RegisterItem(const std::string &Name, Currency Price, Currency Quantity, Currency DiscountSum,
                                   std::uint8_t Tax, std::uint8_t Department, Currency /*DiscountPercent*/,
                                   std::int32_t /*RecType*/, const std::string &BarCode) {
    const std::string barCode = TrimControls(BarCode).empty() ? std::string(kBarCodeSize, '\0') : BarCode;
    if (FRecType == 0) return kResultReceiptClosed;
    std::string name = Name;
    name.resize(static_cast<std::size_t>(std::max(GetFieldLen(kItemNameLen), 0)), '\0');
    Params p;
    p.Add(Byte(0x02))
        .Add(TextToRegistrar(name))
        .Add(MoneyBcd(Price, 6))
        .Add(QuantityBcd(Quantity, 5))
        .Add(Byte(0x01))
        .Add(Sign(DiscountSum))
        .Add(MoneyBcd(AbsCurrency(DiscountSum), 6))
        .Add(Bytes({Tax, Department}))
        .Add(barCode)
        .Add(Byte(0x00));
    if (!p.ok) return kResultBadParameters;
    return Execute(Byte(cmd::kRegisterItem), p.bytes);
}

std::int32_t TDevice::RegisterItemCorrection(Currency Summ) {
    if (FRecType == 0) return kResultReceiptClosed;
    Params p;
    p.Add(Byte(0x00))
        .Add(std::string(static_cast<std::size_t>(std::max(GetFieldLen(kItemNameLen), 0)), '\0'))
        .Add(MoneyBcd(Summ, 6))
        .Add(BcdFromInt(1000, 5))  // quantity 1.000
        .Add(Bytes({0x00, 0x00}))
        .Add(BcdFromInt(0, 6))
        .Add(Bytes({0x00, 0x00}))
        .Add(std::string(kBarCodeSize, '\0'))
        .Add(Byte(0x00));
    if (!p.ok) return kResultBadParameters;
    return Execute(Byte(cmd::kRegisterItem), p.bytes);
}

std::int32_t TDevice::StartItem() { return Execute(Byte(cmd::kStartItem), Bytes({0x00, 0x01, 0x00})); }

std::int32_t TDevice::CompleteItem(const std::string &Name, Currency Price, Currency Quantity, Currency Sum,
                                   Currency DiscountSum, std::uint8_t Tax, Currency TaxSum, std::uint8_t Department,
                                   std::uint8_t SignSubjectCalc, std::uint8_t SignMethodCalc) {
    std::optional<Currency> net = NetUnitPrice(Price, DiscountSum, Quantity);
    if (!net) return kResultBadParameters;
    Params p;
    p.Add(Bytes({cmd::kCompleteItem, 0x02}))
        .Add(MoneyBcd(*net, 7))
        .Add(QuantityBcd(Quantity, 5))
        .Add(MoneyBcd(Sum, 7))
        .Add(BcdFromInt(Tax, 1))
        .Add(MoneyBcd(TaxSum, 7))
        .Add(BcdFromInt(Department, 1))
        .Add(BcdFromInt(SignSubjectCalc, 1))
        .Add(BcdFromInt(SignMethodCalc, 1))
        .Add(BcdFromInt(DiscountSum.scaled < 0 ? 1 : 0, 1))
        .Add(MoneyBcd(AbsCurrency(DiscountSum), 7))
        .Add(Bytes({0x00, 0x00}))
        .Add(TextToRegistrar(Name.substr(0, kCompleteItemNameMax)));
    if (!p.ok) return kResultBadParameters;
    // The whole payload travels as the command; no separate parameters.
    return Execute(p.bytes);
}

std::int32_t TDevice::Discount(std::uint8_t Range, std::uint8_t DiscType, Currency Value) {
    if (Value.scaled == 0) return 0;
    // A percentage goes with two decimals in 3 bytes, an amount in hundredths in 5.
    const std::size_t width = DiscType == 0 ? 3 : 5;
    Params p;
    p.Add(Bytes({0x00, Range, DiscType})).Add(Sign(Value)).Add(MoneyBcd(AbsCurrency(Value), width));
    if (!p.ok) return kResultBadParameters;
    return Execute(Byte(cmd::kDiscount), p.bytes);
}

std::int32_t TDevice::PayReceipt(std::uint8_t PaymentType, Currency Summ, Currency &Balace, Currency &Change) {
    Params p;
    p.Add(Byte(0x00)).Add(BcdFromInt(PaymentType, 1)).Add(MoneyBcd(Summ, 5));
    if (!p.ok) return kResultBadParameters;
    std::int32_t r = Execute(Byte(cmd::kPayReceipt), p.bytes);
    if (r != 0) return r;
    if (FResponse.size() < 12) return kResultProtocolError;
    Balace = MoneyFromBcd(std::string_view(FResponse).substr(2, 5));
    Change = MoneyFromBcd(std::string_view(FResponse).substr(7, 5));
    return 0;
}

std::int32_t TDevice::CloseReceipt(std::uint8_t PaymentType, Currency Summ) {
    Params p;
    p.Add(Byte(0x00)).Add(BcdFromInt(PaymentType, 1)).Add(MoneyBcd(Summ, 5));
    if (!p.ok) return kResultBadParameters;
    std::int32_t r = Execute(Byte(cmd::kCloseReceipt), p.bytes);
    if (r == 0) FRecType = 0;
    return r;
}

std::int32_t TDevice::CancelReceipt() {
    std::int32_t r = QueryState();
    if (r != 0) return r;
    // Byte 22 of the state answer is the receipt state; 0 means no receipt is open.
    if (At(FResponse, 22) != 0) r = Send(Byte(cmd::kCancelReceipt));
    if (r == 0) FRecType = 0;
    return r;
}

std::int32_t TDevice::SetCustomerAddress(const std::string &CustomerAddress) {
    return WriteTagRequisite(kHeaderReceiptText, kTagCustomerAddress, CustomerAddress);
}

std::int32_t TDevice::SetOperatorName(const std::string &OperatorName) {
    return WriteTagRequisite(kHeaderReceiptText, kTagOperatorName, OperatorName);
}

std::int32_t TDevice::SetTaxSystem(std::int32_t TaxSystem) {
    return WriteTagRequisite(kHeaderTaxSystem, kTagTaxSystem, Byte(TaxSystemBits(TaxSystem)));
}

std::int32_t TDevice::SetPaymentRequisite(std::int32_t Tag, Currency Summ) {
    // The sum as the computer writes it: shortest form, the locale's decimal separator.
    return WriteTagRequisite(kHeaderReceiptText, static_cast<std::uint16_t>(Tag), WideToAnsi(CurrToStr(Summ)));
}
