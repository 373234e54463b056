// The output records of the fiscal methods and how they are packed into the host's OutData: the
// document output [DayNum, RecNum, DocumentNum, RecDate] and the shapes of GetLastDocInfo,
// GetFPStateInfo and CheckUnsentDocuments. Every array is one-dimensional with lower bound 0.
#pragma once

#include <cstdint>

#include "automation/variant.h"
#include "automation/variant_convert.h"

// Pre-set to -1, -1, -1 and the current local date and time before the operation runs.
struct TDocumentOutput {
    std::int32_t DayNum = -1;
    std::int32_t RecNum = -1;
    std::int32_t DocumentNum = -1;
    double RecDate = 0;
};

TDocumentOutput PresetDocumentOutput();
double CurrentOleDate();

// [DayNum (VT_I4), RecNum (VT_I4), DocumentNum (VT_I4), RecDate (VT_DATE)].
Variant PackDocumentOutput(const TDocumentOutput &d);

// The document output, then RecType (VT_I4 when 0 or more, else empty) and RecSum (VT_CY when 0
// or more, else empty).
Variant PackLastDocInfo(const TDocumentOutput &d, std::int32_t RecType, Currency RecSum);

struct TFPStateInfo {
    std::int32_t DrawerState = -1, KeyState = -1, RecState = -1, JrnState = -1, SlpEmpty = -1, DayState = -1,
                 FMState = -1, EKLZState = -1, CoverOpen = -1, FPState = -1, FNState = -1;
    WideString SerialNumber;
};

// Twelve values; SerialNumber is the eleventh and FNState the last.
Variant PackFPStateInfo(const TFPStateInfo &s);

// [0] as a one-byte unsigned value when DocQuantity is 0 or less, else [DocQuantity, DocDate].
Variant PackUnsentDocuments(std::int32_t DocQuantity, double DocDate);
