// PrintReceipt: the host's three receipt tables turned into one receipt. A fiscal receipt is
// built from the registrar's receipt commands (open, one registration per item, one payment per
// payment row, close); a non-fiscal one is printed line by line in the same shape, with the
// totals, tax sums, payments and trailer composed here. A closing command whose answer is lost is
// settled by asking the registrar what it did (SettleLostClose).
#include <array>

#include "driver/receipt_layout.h"
#include "driver/receipt_tax.h"
#include "driver/uDriver.h"
#include "fiscal/receipt_tables.h"
#include "registrar/uCommonUtils.h"

using namespace receipt_layout;
using registrar::AnsiToWide;
using registrar::TextToRegistrar;
using registrar::WideToAnsi;

namespace {

// The mode EnterMode receives before a fiscal receipt is opened.
constexpr std::uint8_t kReceiptMode = 1;
// Host receipt kinds 0..3 as the registrar's receipt types.
constexpr std::array<std::uint8_t, 4> kRegistrarReceiptType = {1, 2, 4, 5};
// "Не введен адрес покупателя".
constexpr std::int32_t kResultNoCustomerAddress = 3014;
// "Налоговая группа вне допустимого диапазона".
constexpr std::int32_t kResultTaxOutOfRange = 3010;

// Turns ANSI text, such as numbers and the user's INN and name, into wide text for the layout
// helpers.
WideString Wide(const std::string &ansi) { return AnsiToWide(ansi); }

// One receipt being printed: the registrar object, the inputs and what the steps share.
class TReceiptJob {
public:
    // PrintReceipt copies these from the driver's settings and fields before the operation starts.
    // Width is the line length that every layout call lays text out to.
    struct TSettings {
        std::size_t Width = 48;
        bool IndexName = false;
        // HostTaxCode falls back to this code for a row whose tax is not given.
        std::int32_t DefTaxCode = 1;
        WideString HeaderText, FooterText;
        std::string UserINN, UserName;
        bool DisableCut = false;
    };

    // Only references are kept, so the job must not outlive the device, the parameters or the
    // settings. In PrintReceipt all three outlive it.
    TReceiptJob(TDevice &device, const TCommonParameters &common, const TSettings &settings, std::uint8_t recType)
        : d_(device), c_(common), s_(settings), recType_(recType) {}

    // PrintReceipt calls Open, Items and PayAndClose in that order, and each one only after the
    // one before it returned 0.
    std::int32_t Open();
    std::int32_t Items(const Variant &ItemTable);
    std::int32_t PayAndClose(const Variant &PaymentTable);
    const TDocumentMark &Mark() const { return mark_; }

    // Set when the closing command failed: its code, to be settled by the caller.
    std::int32_t closeCode = 0;

private:
    // Sends one line converted to ANSI and returns the registrar's code.
    std::int32_t Print(WideStringView line) { return d_.PrintString(WideToAnsi(line)); }
    std::int32_t Item(const Variant &ItemTable, LONG row);
    std::int32_t FiscalItem(const TItemRow &item, const WideString &name, std::uint8_t tax);
    std::int32_t PrintedItem(const TItemRow &item, const WideString &name, std::uint8_t tax);
    std::int32_t PrintedTotals();
    std::int32_t Payments(const Variant &PaymentTable);
    std::int32_t Trailer();
    // The host's RecHeader wins unless it is blank; then the HeaderText setting is used. Footer
    // works the same way.
    WideString Header() const { return IsBlank(c_.RecHeader) ? s_.HeaderText : c_.RecHeader; }
    WideString Footer() const { return IsBlank(c_.RecFooter) ? s_.FooterText : c_.RecFooter; }

    TDevice &d_;
    const TCommonParameters &c_;
    const TSettings &s_;
    std::uint8_t recType_;
    // The FFD version, 0 until Item or PrintedTotals reads it. Tax numbers and tax names depend on
    // it.
    std::uint8_t ffd_ = 0;
    // Slots 0 to 5 hold tax numbers 1 to 6. Only PrintedItem fills them, so they stay empty on a
    // fiscal receipt.
    std::array<Currency, 6> taxSum_{};
    std::array<bool, 6> taxUsed_{};
    TDocumentMark mark_;
};

// Every step runs only while the previous one returned 0, and the separator follows the opening in
// both kinds of receipt.
std::int32_t TReceiptJob::Open() {
    std::int32_t r = 0;
    if (c_.IsFiscal) {
        r = d_.OpenReceipt(recType_, c_.IsElectronic);
        if (r == 0 && !IsBlank(c_.CustomerAddress))
            r = d_.SetCustomerAddress(TextToRegistrar(WideToAnsi(c_.CustomerAddress)));
        // A TaxSystem of -1 means none was given, so nothing is sent.
        if (r == 0 && c_.TaxSystem != -1) r = d_.SetTaxSystem(c_.TaxSystem);
        // The counter a lost closing answer is judged by; read with the receipt open, so a shift the
        // opening started by itself is already counted.
        if (r == 0) r = ReadDocumentMark(d_, mark_);
    } else {
        const WideString header = Header();
        // A blank header prints nothing, but the separator still follows.
        if (!IsBlank(header)) {
            r = Print(UpperCase(header));
        }
    }
    if (r == 0) r = Print(Separator(s_.Width));
    return r;
}

std::int32_t TReceiptJob::Items(const Variant &ItemTable) {
    // The sums start from zero on each call, so totals count only this item table.
    taxSum_.fill(Currency{});
    taxUsed_.fill(false);
    SAFEARRAY *psa = ItemTable.Array();
    // lo 0 and hi -1 begin as an empty range, so the loop runs no rows unless the bounds are read.
    // The rows run along the table's second dimension.
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(psa, 2, &lo);
    SafeArrayGetUBound(psa, 2, &hi);
    // The first row that fails stops the loop; rows before it are already in the receipt.
    for (LONG row = lo; row <= hi; ++row) {
        const std::int32_t r = Item(ItemTable, row);
        if (r != 0) return r;
    }
    return 0;
}

std::int32_t TReceiptJob::Item(const Variant &ItemTable, LONG row) {
    TItemRow item;
    if (ReadItemRow(ItemTable, row, item) != 0) return kResultBadParameters;
    WideString name = item.Name;
    // The index is the array row plus one, so with a lower bound of 0 the third row reads "3) "
    // followed by its name.
    if (s_.IndexName) name = Wide(std::to_string(static_cast<long long>(row) + 1)) + OLESTR(") ") + name;
    // The version is read before each mapping, since RegistrarTaxNumber depends on it.
    std::int32_t r = d_.GetFFDVersion(ffd_);
    if (r != 0) return r;
    const std::int32_t hostCode = receipt_tax::HostTaxCode(item.TaxCode, item.Tax, s_.DefTaxCode);
    const std::uint8_t tax = receipt_tax::RegistrarTaxNumber(hostCode, ffd_);
    // 0 means the host code has no registrar tax number, and the row is refused.
    if (tax == 0) return kResultTaxOutOfRange;
    r = c_.IsFiscal ? FiscalItem(item, name, tax) : PrintedItem(item, name, tax);
    if (r == 0 && !item.ItemNote.empty()) Print(item.ItemNote);  // a note that fails to print is not fatal
    return r;
}

std::int32_t TReceiptJob::FiscalItem(const TItemRow &item, const WideString &name, std::uint8_t tax) {
    const std::string text = WideToAnsi(name);
    // The double quantity is turned into Currency for both registration commands.
    const Currency quantity = DoubleToCurr(item.Quantity);
    std::int32_t r = d_.CompleteItem(text, item.Price, quantity, item.Sum, item.DiscountSum, tax, Currency{},
                                     static_cast<std::uint8_t>(item.Department),
                                     static_cast<std::uint8_t>(item.SignSubjectCalc),
                                     static_cast<std::uint8_t>(item.SignMethodCalc));
    // The older registration is the fallback for a registrar that refuses the newer one. After a
    // lost answer the registration may already be in the receipt, so it is not sent twice.
    if (r != 0 && !IsUncertainOutcome(r))
        r = d_.RegisterItem(text, item.Price, quantity, item.DiscountSum, tax,
                            static_cast<std::uint8_t>(item.Department), item.DiscountPercent, recType_, std::string());
    return r;
}

std::int32_t TReceiptJob::PrintedItem(const TItemRow &item, const WideString &name, std::uint8_t tax) {
    std::int32_t r = Print(name);
    if (r == 0)
        r = Print(RightAligned(QuantityText(item.Quantity) + OLESTR(" * ") + Amount(item.Price) + OLESTR(" =") +
                                   Amount(item.Price.ToDouble() * item.Quantity),
                               s_.Width));
    if (r != 0) return r;
    // tax is never 0 here, because Item refused it, and tax - 1 indexes the six slots. Only
    // positive tax sums are added.
    if (item.TaxSum.scaled > 0) {
        taxSum_[tax - 1].scaled += item.TaxSum.scaled;
        taxUsed_[tax - 1] = true;
    }
    const WideString taxName = receipt_tax::TaxName(tax, ffd_);
    // The tax line is printed whenever the tax has a name, even when its sum is zero.
    if (!taxName.empty()) r = Print(TwoColumns(taxName, OLESTR("=") + Amount(item.TaxSum), s_.Width));
    // The sign picks the word: a positive sum is a discount (СКИДКА), a negative one a markup
    // (НАЦЕНКА), and zero prints no line.
    if (r == 0 && item.DiscountSum.scaled != 0) {
        const WideString kind = item.DiscountSum.scaled > 0 ? OLESTR("СКИДКА ") : OLESTR("НАЦЕНКА ");
        r = Print(TwoColumns(kind + Amount(item.DiscountPercent) + OLESTR("%"), Amount(item.DiscountSum), s_.Width));
    }
    return r;
}

std::int32_t TReceiptJob::PrintedTotals() {
    std::int32_t r = Print(Separator(s_.Width));
    if (r == 0)
        r = d_.PrintField(WideToAnsi(TwoColumns(OLESTR("ИТОГ"), OLESTR("=") + Amount(c_.RecTotal), s_.Width)));
    // Read again here because an empty item table never read the version.
    if (r == 0) r = d_.GetFFDVersion(ffd_);
    for (std::int32_t n = 1; r == 0 && n <= 6; ++n) {
        const WideString taxName = receipt_tax::TaxName(n, ffd_);
        // Only taxes that were used and have a name get a line, in order from 1 to 6.
        if (!taxUsed_[n - 1] || taxName.empty()) continue;
        r = Print(TwoColumns(OLESTR("  Сумма ") + taxName, OLESTR("=") + Amount(taxSum_[n - 1]), s_.Width));
    }
    return r;
}

std::int32_t TReceiptJob::Payments(const Variant &PaymentTable) {
    SAFEARRAY *psa = PaymentTable.Array();
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(psa, 2, &lo);
    SafeArrayGetUBound(psa, 2, &hi);
    for (LONG row = lo; row <= hi; ++row) {
        TPaymentRow pay;
        if (ReadPaymentRow(PaymentTable, row, pay) != 0) return kResultBadParameters;
        // Rows with a zero sum are skipped in both kinds of receipt.
        if (pay.Sum.scaled == 0) continue;
        if (c_.IsFiscal) {
            Currency balance, change;
            const std::int32_t r =
                d_.PayReceipt(static_cast<std::uint8_t>(pay.PaymentType + 1), pay.Sum, balance, change);
            if (r != 0) return r;
            // Once nothing is left to pay, the remaining rows are not sent.
            if (balance.scaled <= 0) break;
        } else {
            WideString name = pay.PaymentName;
            // Hyphens in the payment name are printed as spaces.
            for (OLECHAR &ch : name)
                if (ch == OLESTR('-')) ch = OLESTR(' ');
            const std::int32_t r = Print(TwoColumns(name, OLESTR("=") + Amount(pay.Sum), s_.Width));
            if (r != 0) return r;
        }
    }
    return 0;
}

std::int32_t TReceiptJob::Trailer() {
    const WideString lines[] = {
        TwoColumns(OLESTR("Кассир"), c_.CashierName, s_.Width),
        TwoColumns(OLESTR("Смена №"), FourDigits(c_.ShiftNum), s_.Width),
        TwoColumns(OLESTR("ИНН пользователя"), Wide(s_.UserINN), s_.Width),
        TwoColumns(OLESTR("Пользователь"), Wide(s_.UserName), s_.Width),
        WideString(),
        TwoColumns(OLESTR("ЧЕК №"), FourDigits(c_.ReceiptNum), s_.Width),
        WideString(),
        ReceiptDateText(c_.ReceiptDate),
    };
    std::int32_t r = 0;
    // The first line that fails stops the printing, but the header and the cut below run anyway.
    // Their results are ignored, and the first failure is returned.
    for (const WideString &line : lines) {
        r = Print(line);
        if (r != 0) break;
    }
    d_.PrintHeader();
    if (!s_.DisableCut) d_.Cut(false);
    return r;
}

std::int32_t TReceiptJob::PayAndClose(const Variant &PaymentTable) {
    std::int32_t r = c_.IsFiscal ? 0 : PrintedTotals();
    // The payment heading is printed on fiscal receipts too. Only non-fiscal ones get the totals
    // before it.
    if (r == 0) r = Print(OLESTR("ОПЛАТА"));
    if (r == 0) r = Payments(PaymentTable);
    const WideString footer = Footer();
    if (r == 0 && !IsBlank(footer)) r = Print(Centred(footer, s_.Width));
    if (r != 0) return r;
    if (c_.IsFiscal) {
        // The code is kept even when it is 0, and PrintReceipt settles a loss only when it is
        // nonzero, which tells a failed close apart from a failure earlier on.
        closeCode = d_.CloseReceipt(1, Currency{});
        return closeCode;
    }
    return Trailer();
}

}  // namespace

std::int32_t TDriver::PrintReceipt(Variant &ItemTable, Variant &PaymentTable, Variant &CommonParameters,
                                   std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum,
                                   double &RecDate, WideString &ResultDescription) {
    static constexpr OLECHAR kName[] = OLESTR("PrintReceipt");
    TCommonParameters common;
    // Unreadable parameters are refused before the operation runs, so no command reaches the
    // registrar.
    if (ReadCommonParameters(CommonParameters, common) != 0)
        return RefuseOperation(kName, kResultBadParameters, ResultDescription);
    TReceiptJob::TSettings settings;
    settings.Width = FLineLen;
    settings.IndexName = GetSettingValueBool(OLESTR("IndexName"));
    settings.DefTaxCode = GetSettingValueInt(OLESTR("DefTaxCode"));
    settings.HeaderText = GetSettingValueStr(OLESTR("HeaderText"));
    settings.FooterText = GetSettingValueStr(OLESTR("FooterText"));
    settings.UserINN = FUserINN;
    settings.UserName = FUserName;
    settings.DisableCut = FDisableCut;

    return RunOperation(kName, ResultDescription, [&](TDevice &d, WideString &note) -> std::int32_t {
        // The receipt kind is checked inside the operation, and the table maps it: host kind 2
        // becomes registrar type 4.
        if (common.RecType < 0 || common.RecType > 3) return kResultBadDeviceParameters;
        const std::uint8_t recType = kRegistrarReceiptType[static_cast<std::size_t>(common.RecType)];
        // An electronic fiscal receipt with no customer address is refused before any command is
        // sent.
        if (common.IsFiscal && common.IsElectronic && IsBlank(common.CustomerAddress)) return kResultNoCustomerAddress;
        // A receipt left open is cancelled first; if that fails, nothing else is sent.
        std::int32_t r = d.CancelReceipt();
        if (r != 0) return r;
        if (common.IsFiscal) {
            r = d.EnterMode(kReceiptMode, std::string());
            if (r != 0) return r;
        } else {
            // A non-fiscal receipt leaves any mode that is entered, and the result is ignored.
            d.ExitMode();
        }
        if (!IsBlank(common.CashierName)) {
            r = d.SetOperatorName(TextToRegistrar(WideToAnsi(common.CashierName)));
            if (r != 0) return r;
        }
        TReceiptJob job(d, common, settings, recType);
        r = job.Open();
        if (r == 0) r = job.Items(ItemTable);
        if (r == 0) r = job.PayAndClose(PaymentTable);
        // Only a failed close is settled. SettleLostClose turns the result into 0 when the
        // registrar shows the receipt was closed; the fate it reports is not used here.
        if (r != 0 && job.closeCode != 0) {
            TDocumentFate fate = TDocumentFate::Unknown;
            r = SettleLostClose(d, job.Mark(), job.closeCode, note, fate);
        }
        // The results are ignored, so a failed cancel or a failed read of the numbers does not
        // change r.
        if (r != 0)
            CancelAfterFailure(d);
        else
            ReadFiscalParams(d, DayNum, RecNum, DocumentNum, RecDate);
        // A fiscal receipt is cut here, even after a failure, unless the registrar cuts by itself,
        // cutting is disabled or the host skips it. A non-fiscal receipt is cut in Trailer.
        if (common.IsFiscal && !FAutoCut && !FDisableCut && !common.SkipCut) d.Cut(false);
        d.ExitMode();
        return r;
    });
}
