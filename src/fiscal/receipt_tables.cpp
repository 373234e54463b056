// The receipt table readers: the column layouts as tables (kind, required or default), one cell
// reader that applies them, and the typed readers that hand the registrar driver its named
// columns.
#include "fiscal/receipt_tables.h"

#include <functional>
#include <iterator>
#include <optional>

#include "automation/array_readers.h"
#include "automation/result_codes.h"
#include "platform/clock.h"

namespace {

// The default of a cell; dvRequired marks a cell without one.
enum TCellDefault { dvRequired, dvZero, dvMinusOne, dvEmptyText, dvFalse, dvNow };

// One column's rule: the kind its value is converted to, and its default, where dvRequired means
// the cell must be present and convertible.
struct TCellLayout {
    TypedDefaultCode kind;
    TCellDefault def;
};

// Entry i is ItemTable column i, 22 columns from 0 to 21; ReadItemRow's Bind positions and the
// numbers in TItemRow must match these entries. For example, column 10 is an integer that defaults
// to -1.
constexpr TCellLayout kItemColumns[] = {
    {tdString, dvRequired},   {tdString, dvEmptyText},  {tdString, dvEmptyText},  {tdInteger, dvRequired},
    {tdCurrency, dvRequired}, {tdDouble, dvRequired},   {tdString, dvEmptyText},  {tdCurrency, dvRequired},
    {tdCurrency, dvRequired}, {tdCurrency, dvRequired}, {tdInteger, dvMinusOne},  {tdCurrency, dvZero},
    {tdCurrency, dvZero},     {tdInteger, dvMinusOne},  {tdCurrency, dvZero},     {tdCurrency, dvZero},
    {tdString, dvEmptyText},  {tdString, dvEmptyText},  {tdString, dvEmptyText},  {tdInteger, dvZero},
    {tdInteger, dvZero},      {tdInteger, dvZero},
};

// PaymentTable columns 0 to 4: the payment type and the sum are required, and the three text
// columns default to empty text.
constexpr TCellLayout kPaymentColumns[] = {
    {tdInteger, dvRequired}, {tdCurrency, dvRequired}, {tdString, dvEmptyText},
    {tdString, dvEmptyText}, {tdString, dvEmptyText},
};

// CommonParameters entries 0 to 22. Entry 11 is a date that defaults to the current time, and
// entry 21 is an integer that defaults to -1.
constexpr TCellLayout kCommonEntries[] = {
    {tdInteger, dvRequired},  {tdBoolean, dvRequired},  {tdInteger, dvZero},      {tdCurrency, dvRequired},
    {tdCurrency, dvRequired}, {tdString, dvEmptyText},  {tdString, dvEmptyText},  {tdString, dvEmptyText},
    {tdInteger, dvZero},      {tdInteger, dvZero},      {tdInteger, dvZero},      {tdDate, dvNow},
    {tdString, dvEmptyText},  {tdString, dvEmptyText},  {tdInteger, dvZero},      {tdString, dvEmptyText},
    {tdString, dvEmptyText},  {tdString, dvEmptyText},  {tdString, dvEmptyText},  {tdString, dvEmptyText},
    {tdBoolean, dvFalse},     {tdInteger, dvMinusOne},  {tdBoolean, dvFalse},
};

// Builds the fallback value handed to VarToTypedDefault. dvNow reads the clock at each call.
// dvRequired yields an empty variant but is never asked for, because ReadCell returns for required
// cells before reaching the default path.
Variant DefaultValue(TCellDefault def) {
    switch (def) {
        case dvZero: return Variant::Int(0);
        case dvMinusOne: return Variant::Int(-1);
        case dvEmptyText: return Variant::Str(OLESTR(""));
        case dvFalse: return Variant::Bool(false);
        case dvNow: return Variant::Date(platform::LocalTimeToOleDate(platform::DefaultClock().Now()));
        case dvRequired: break;
    }
    return Variant();
}

// The usual variant conversion of a required cell to its column's type.
Variant ConvertRequired(const Variant &cell, TypedDefaultCode kind) {
    // A value that cannot be converted makes ReadCell catch the exception and report the cell as
    // failed.
    switch (kind) {
        case tdInteger: return Variant::Int(VarToInt(cell));
        case tdDouble: return Variant::Double(VarToDouble(cell));
        case tdCurrency: return Variant::Currency(VarToCurr(cell).scaled);
        case tdDate: return Variant::Date(VarToDateTime(cell));
        case tdBoolean: return Variant::Bool(VarToBool(cell));
        case tdString: return Variant::Str(VarToStr(cell));
    }
    // Reached only for a kind outside the six cases above.
    return Variant();
}

// Both ends are inclusive, so a one-row table with bounds 0..0 accepts row 0 and rejects row 1.
bool Within(const ArrayView &view, UINT dim, LONG index) {
    return index >= view.Lower(dim) && index <= view.Upper(dim);
}

// The cell of a two-dimensional table, or nothing when the table lacks it.
std::optional<Variant> CellOf(const Variant &table, LONG column, LONG row) {
    SAFEARRAY *psa = table.Array();
    // Anything that is not a two-dimensional array yields no cell. A required column then fails
    // the read, and a defaulted column gets its default.
    if (!psa || SafeArrayGetDim(psa) != 2) return std::nullopt;
    ArrayView view(psa);
    if (!Within(view, 1, column) || !Within(view, 2, row)) return std::nullopt;
    return Deref(view.Get(column, row).get());
}

// The element of a one-dimensional array, or nothing when the array lacks it.
std::optional<Variant> ElementOf(const Variant &array, LONG index) {
    SAFEARRAY *psa = array.Array();
    // Same rule as CellOf, for a one-dimensional array.
    if (!psa || SafeArrayGetDim(psa) != 1) return std::nullopt;
    ArrayView view(psa);
    if (!Within(view, 1, index)) return std::nullopt;
    return Deref(view.Get(index).get());
}

// Reads one cell into its destination; false when a required cell is missing or unconvertible.
// keepAbsentText: a text cell beyond the end leaves the destination as it was.
bool ReadCell(const TCellLayout &layout, const std::optional<Variant> &cell, Variant *dest, bool keepAbsentText) {
    // Required cells are converted even when there is no destination, so a bad required cell fails
    // the read even when no caller wants its value.
    if (layout.def == dvRequired) {
        if (!cell) return false;
        try {
            Variant value = ConvertRequired(*cell, layout.kind);
            if (dest) *dest = std::move(value);
        } catch (const std::exception &) {
            return false;
        }
        return true;
    }
    // A defaulted cell without a destination is not read at all, so its content can never fail the
    // row.
    if (!dest) return true;
    // Only when keepAbsentText is set: a text entry beyond the end keeps the caller's existing
    // value. Absent non-text entries still receive their defaults.
    if (!cell && keepAbsentText && layout.kind == tdString) return true;
    // An absent cell is passed as an empty variant, so the column default applies; for example, a
    // missing ItemTable column 10 gives -1.
    try {
        *dest = VarToTypedDefault(cell ? *cell : Variant(), layout.kind, DefaultValue(layout.def));
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

// When the destination list is shorter than the layout, the remaining columns count as having no
// destination.
Variant *DestinationAt(const std::vector<Variant *> &destinations, std::size_t i) {
    return i < destinations.size() ? destinations[i] : nullptr;
}

template <std::size_t N, class CellFn>
std::int32_t ReadCells(const TCellLayout (&layouts)[N], const std::vector<Variant *> &destinations, CellFn cellAt,
                       bool keepAbsentText) {
    // Stops at the first failing column. Destinations of earlier columns keep what was written,
    // and later ones are left untouched.
    for (std::size_t i = 0; i < N; ++i) {
        Variant *dest = DestinationAt(destinations, i);
        // A defaulted column without a destination is skipped before its cell is fetched. Required
        // columns are always fetched and checked.
        if (layouts[i].def != dvRequired && !dest) continue;
        if (!ReadCell(layouts[i], cellAt(static_cast<LONG>(i)), dest, keepAbsentText)) return kResultBadParameters;
    }
    return kResultOk;
}

}  // namespace

std::int32_t ReadItemTableRow(const Variant &ItemTable, LONG row, const std::vector<Variant *> &destinations) {
    // keepAbsentText is false, so item and payment cells beyond the table get their defaults.
    return ReadCells(kItemColumns, destinations, [&](LONG c) { return CellOf(ItemTable, c, row); }, false);
}

std::int32_t ReadPaymentTableRow(const Variant &PaymentTable, LONG row, const std::vector<Variant *> &destinations) {
    return ReadCells(kPaymentColumns, destinations, [&](LONG c) { return CellOf(PaymentTable, c, row); }, false);
}

std::int32_t ReadCommonParameters(const Variant &CommonParameters, const std::vector<Variant *> &destinations) {
    // The only reader that keeps absent text entries, so a TCommonParameters passed in must
    // already hold the wanted starting text.
    return ReadCells(kCommonEntries, destinations, [&](LONG i) { return ElementOf(CommonParameters, i); }, true);
}

// ---- typed readers -------------------------------------------------------------------------------

namespace {

// The overload is chosen by the field's type in TFieldBinder::Bind. Double fields go through
// TakeDouble or TakeDate, because a double may be either a number or an OLE date.
void Take(const Variant &v, WideString &f) { f = VarToStr(v); }
void Take(const Variant &v, std::int32_t &f) { f = VarToInt(v); }
void Take(const Variant &v, Currency &f) { f = VarToCurr(v); }
void Take(const Variant &v, bool &f) { f = VarToBool(v); }
void TakeDouble(const Variant &v, double &f) { f = VarToDouble(v); }
void TakeDate(const Variant &v, double &f) { f = VarToDateTime(v); }

// Each slot is seeded with the field's current value. A slot the read never writes therefore
// copies the same value back.
Variant Initial(const WideString &f) { return Variant::Str(f); }
Variant Initial(std::int32_t f) { return Variant::Int(f); }
Variant Initial(Currency f) { return Variant::Currency(f.scaled); }
Variant Initial(bool f) { return Variant::Bool(f); }

// Binds named fields to columns: one destination variant per bound column, holding the field's
// value before the read and copied back into the field after it (also after a failure, so fields
// read before the failing cell keep their values).
class TFieldBinder {
public:
    // The slot vector is never resized: the destinations point into it.
    explicit TFieldBinder(std::size_t columns) : slots_(columns), destinations_(columns, nullptr) {}
    // Copying is deleted because the callbacks capture this and the destinations point into
    // slots_, so a copy would still refer to the original.
    TFieldBinder(const TFieldBinder &) = delete;
    TFieldBinder &operator=(const TFieldBinder &) = delete;

    // The field must outlive CopyBack, because the callback keeps a reference to it.
    template <class T>
    void Bind(std::size_t column, T &field) {
        Use(column, Initial(field));
        backs_.push_back([this, column, &field] { Take(slots_[column], field); });
    }
    void BindDouble(std::size_t column, double &field) {
        Use(column, Variant::Double(field));
        backs_.push_back([this, column, &field] { TakeDouble(slots_[column], field); });
    }
    // Seeds a VT_DATE and copies back through VarToDateTime, as CommonParameters entry 11 is a
    // date column.
    void BindDate(std::size_t column, double &field) {
        Use(column, Variant::Date(field));
        backs_.push_back([this, column, &field] { TakeDate(slots_[column], field); });
    }
    const std::vector<Variant *> &Destinations() const { return destinations_; }
    // Runs the callbacks in bind order. After a failed read, slots that were not yet written still
    // hold their initial values, so those fields end unchanged.
    void CopyBack() {
        for (auto &back : backs_) back();
    }

private:
    void Use(std::size_t column, Variant initial) {
        slots_[column] = std::move(initial);
        destinations_[column] = &slots_[column];
    }
    // Sized once in the constructor to the column count; the pointers in destinations_ stay valid
    // because it never grows.
    std::vector<Variant> slots_;
    std::vector<Variant *> destinations_;
    std::vector<std::function<void()>> backs_;
};

}  // namespace

// Every required column (0, 3 to 5, 7 to 9) is bound. The unbound columns 1, 2, 6, 12 to 16 and 18
// all have defaults and are never read.
std::int32_t ReadItemRow(const Variant &ItemTable, LONG row, TItemRow &out) {
    TFieldBinder b(std::size(kItemColumns));
    b.Bind(0, out.Name);
    b.Bind(3, out.Department);
    b.Bind(4, out.Price);
    b.BindDouble(5, out.Quantity);
    b.Bind(7, out.DiscountSum);
    b.Bind(8, out.DiscountPercent);
    b.Bind(9, out.Sum);
    b.Bind(10, out.Tax);
    b.Bind(11, out.TaxSum);
    b.Bind(17, out.ItemNote);
    b.Bind(19, out.TaxCode);
    b.Bind(20, out.SignSubjectCalc);
    b.Bind(21, out.SignMethodCalc);
    std::int32_t code = ReadItemTableRow(ItemTable, row, b.Destinations());
    // Runs even when the read returned 1004, so fields read before the failing cell keep their new
    // values.
    b.CopyBack();
    return code;
}

// Columns 0 and 1 are required and bound; columns 2 and 4 have no destination and are skipped.
std::int32_t ReadPaymentRow(const Variant &PaymentTable, LONG row, TPaymentRow &out) {
    TFieldBinder b(std::size(kPaymentColumns));
    b.Bind(0, out.PaymentType);
    b.Bind(1, out.Sum);
    b.Bind(3, out.PaymentName);
    std::int32_t code = ReadPaymentTableRow(PaymentTable, row, b.Destinations());
    b.CopyBack();
    return code;
}

// Entry 3 is required but not bound, so it must still be present and convertible for this read to
// succeed.
std::int32_t ReadCommonParameters(const Variant &CommonParameters, TCommonParameters &out) {
    TFieldBinder b(std::size(kCommonEntries));
    b.Bind(0, out.RecType);
    b.Bind(1, out.IsFiscal);
    b.Bind(4, out.RecTotal);
    b.Bind(6, out.RecHeader);
    b.Bind(7, out.RecFooter);
    b.Bind(8, out.ShiftNum);
    b.Bind(9, out.ReceiptNum);
    // Entry 11 defaults through dvNow, so a missing receipt date becomes the current local date
    // and time.
    b.BindDate(11, out.ReceiptDate);
    b.Bind(12, out.CashierName);
    b.Bind(19, out.CustomerAddress);
    b.Bind(20, out.IsElectronic);
    b.Bind(21, out.TaxSystem);
    b.Bind(22, out.SkipCut);
    std::int32_t code = ReadCommonParameters(CommonParameters, b.Destinations());
    b.CopyBack();
    return code;
}
