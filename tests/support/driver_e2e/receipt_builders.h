// Builders of PrintReceipt's InData for the driver's end-to-end tests and benchmarks: items,
// payments and the common parameters as plain structs with the host's defaults, laid out in the
// host's tables (first index the column, second the row).
#pragma once

#include <cstdint>
#include <vector>

#include "automation/variant.h"
#include "automation/variant_convert.h"
#include "platform/wide_string.h"

namespace driver_e2e {

// An amount written as decimal text: Money("12.50").
Currency Money(const char *text);

struct TItem {
    WideString Name;
    std::int32_t Department = 1;
    Currency Price;
    double Quantity = 1;
    Currency DiscountSum;
    Currency DiscountPercent;
    Currency Sum;
    std::int32_t Tax = -1;
    Currency TaxSum;
    WideString ItemNote;
    std::int32_t TaxCode = 1;
    std::int32_t SignSubjectCalc = 1;
    std::int32_t SignMethodCalc = 4;
};

// An item whose Sum is price times quantity.
TItem Item(const char *name, const char *price, double quantity = 1, std::int32_t taxCode = 1);

struct TPayment {
    std::int32_t PaymentType = 0;
    Currency Sum;
    WideString PaymentName;
};

TPayment Payment(std::int32_t type, const char *sum, const char *name = "");

struct TCommon {
    std::int32_t RecType = 0;
    bool IsFiscal = true;
    Currency RecTotal;
    WideString RecHeader, RecFooter;
    std::int32_t ShiftNum = 0, ReceiptNum = 0;
    double ReceiptDate = 0;  // 0: left out, the host's "now"
    WideString CashierName;
    WideString CustomerAddress;
    bool IsElectronic = false;
    std::int32_t TaxSystem = -1;
    bool SkipCut = false;
};

Variant ItemTable(const std::vector<TItem> &items);
Variant PaymentTable(const std::vector<TPayment> &payments);
Variant CommonParameters(const TCommon &common);
// [ItemTable, PaymentTable, CommonParameters].
Variant ReceiptInData(const std::vector<TItem> &items, const std::vector<TPayment> &payments, const TCommon &common);

}  // namespace driver_e2e
