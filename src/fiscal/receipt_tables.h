// The three receipt tables of PrintReceipt and their readers. ItemTable and PaymentTable are
// two-dimensional (first index the column, second the row); CommonParameters is one-dimensional.
// Each column has a kind and either no default (required: always read, with the usual variant
// conversion, so a number written as text is converted; missing or unconvertible is an error) or
// a default (read only when a destination is given; a missing column, an empty or null cell, or a
// cell of another kind gives the default, and text is never parsed).
//
// The generic readers take one destination per column, in column order (nullptr or a shorter list
// skips a defaulted column); each destination receives a VT_I4, VT_R8, VT_CY, VT_DATE, VT_BOOL or
// VT_BSTR value. The typed readers below fill the named columns the registrar driver uses.
#pragma once

#include <cstdint>
#include <vector>

#include "automation/variant.h"
#include "automation/variant_convert.h"

// Each returns 0, or 1004 when a cell cannot be read; destinations filled before the failing cell
// keep their values.
std::int32_t ReadItemTableRow(const Variant &ItemTable, LONG row, const std::vector<Variant *> &destinations);
std::int32_t ReadPaymentTableRow(const Variant &PaymentTable, LONG row, const std::vector<Variant *> &destinations);
// A string entry beyond the array's end leaves its destination as it was.
std::int32_t ReadCommonParameters(const Variant &CommonParameters, const std::vector<Variant *> &destinations);

// One ItemTable row: the columns the registrar driver uses.
struct TItemRow {
    WideString Name;                    // 0
    std::int32_t Department = 0;        // 3
    Currency Price;                     // 4
    double Quantity = 0;                // 5
    Currency DiscountSum;               // 7
    Currency DiscountPercent;           // 8
    Currency Sum;                       // 9
    std::int32_t Tax = -1;              // 10
    Currency TaxSum;                    // 11
    WideString ItemNote;                // 17
    std::int32_t TaxCode = 0;           // 19
    std::int32_t SignSubjectCalc = 0;   // 20
    std::int32_t SignMethodCalc = 0;    // 21
};

// One PaymentTable row.
struct TPaymentRow {
    std::int32_t PaymentType = 0;  // 0
    Currency Sum;                  // 1
    WideString PaymentName;        // 3
};

// CommonParameters. Start from a default-constructed value: string entries beyond the array's
// end stay as they are.
struct TCommonParameters {
    std::int32_t RecType = 0;      // 0
    bool IsFiscal = false;         // 1
    Currency RecTotal;             // 4
    WideString RecHeader;          // 6
    WideString RecFooter;          // 7
    std::int32_t ShiftNum = 0;     // 8
    std::int32_t ReceiptNum = 0;   // 9
    double ReceiptDate = 0;        // 11, the current local date and time when absent
    WideString CashierName;        // 12
    WideString CustomerAddress;    // 19
    bool IsElectronic = false;     // 20
    std::int32_t TaxSystem = -1;   // 21
    bool SkipCut = false;          // 22
};

std::int32_t ReadItemRow(const Variant &ItemTable, LONG row, TItemRow &out);
std::int32_t ReadPaymentRow(const Variant &PaymentTable, LONG row, TPaymentRow &out);
std::int32_t ReadCommonParameters(const Variant &CommonParameters, TCommonParameters &out);
