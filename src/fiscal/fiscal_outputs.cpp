// Packing of the fiscal methods' outputs into host arrays.
#include "fiscal/fiscal_outputs.h"

#include "platform/clock.h"

// Reads the default clock's current local time and converts it to an OLE automation date; the
// dvNow default of the receipt tables reads the same clock.
double CurrentOleDate() { return platform::LocalTimeToOleDate(platform::DefaultClock().Now()); }

// Only RecDate is set here; DayNum, RecNum and DocumentNum keep their -1 member defaults, so an
// operation that fills nothing still reports -1 numbers with the time of the call.
TDocumentOutput PresetDocumentOutput() {
    TDocumentOutput d;
    d.RecDate = CurrentOleDate();
    return d;
}

Variant PackDocumentOutput(const TDocumentOutput &d) {
    return VariantArray::Of({Variant::Int(d.DayNum), Variant::Int(d.RecNum), Variant::Int(d.DocumentNum),
                             Variant::Date(d.RecDate)})
        .ToVariant();
}

// A RecType below 0, or a RecSum whose scaled value is below 0, is sent as an empty variant, while
// exactly 0 is sent as a real VT_I4 or VT_CY zero.
Variant PackLastDocInfo(const TDocumentOutput &d, std::int32_t RecType, Currency RecSum) {
    return VariantArray::Of({Variant::Int(d.DayNum), Variant::Int(d.RecNum), Variant::Int(d.DocumentNum),
                             Variant::Date(d.RecDate), RecType >= 0 ? Variant::Int(RecType) : Variant(),
                             RecSum.scaled >= 0 ? Variant::Currency(RecSum.scaled) : Variant()})
        .ToVariant();
}

Variant PackFPStateInfo(const TFPStateInfo &s) {
    return VariantArray::Of({Variant::Int(s.DrawerState), Variant::Int(s.KeyState), Variant::Int(s.RecState),
                             Variant::Int(s.JrnState), Variant::Int(s.SlpEmpty), Variant::Int(s.DayState),
                             Variant::Int(s.FMState), Variant::Int(s.EKLZState), Variant::Int(s.CoverOpen),
                             Variant::Int(s.FPState), Variant::Str(s.SerialNumber), Variant::Int(s.FNState)})
        .ToVariant();
}

Variant PackUnsentDocuments(std::int32_t DocQuantity, double DocDate) {
    // A count of 0 or less gives the one-element [0], and DocDate is then not sent at all.
    if (DocQuantity <= 0) return VariantArray::Of({Variant::Byte(0)}).ToVariant();
    return VariantArray::Of({Variant::Int(DocQuantity), Variant::Date(DocDate)}).ToVariant();
}
