// The template model: building it from the host's arrays, applying data, laying out composite
// strings and collecting the rendered text.
#include "templates/uTemplateObj.h"

#include "templates/template_layout.h"
#include "templates/template_text.h"
#include "templates/template_values.h"

namespace templates {

namespace {

// The floor for a section's row length: TSectionList::Prepare keeps a MaxRowLength only when it is
// above 20, so 15 and 20 both become 20 while 40 stays 40.
constexpr int kMinRowLength = 20;
// Appended by TCompositeStringList::GetText after every row, including the last one.
const OLECHAR kLineEnd[] = OLESTR("\r\n");

// Indices of the codes in TFormatCodes order: each On code, its Off code next.
enum : int { fcBold = 0, fcItalic = 2, fcUnderline = 4, fcInversion = 6, fcBarcode = 8, fcImage = 10 };

// Lets each AssignWithSection override reach the concrete class of Source. When Source is of
// another class, the cast yields null and this raises ETemplateError with the same text as the
// base AssignWithSection.
template <class T>
const T &SameClass(const TBaseItem &source) {
    const T *typed = dynamic_cast<const T *>(&source);
    if (!typed) throw ETemplateError(OLESTR("Не перекрыт"));
    return *typed;
}

// Turns cell 1 of one data element into a TSectionData. Column 0 of each row gives the parameter
// name and column 1 its value, and the rows keep the array's order. TFieldItem::ApplyData relies
// on that order, since the last row with a name wins.
TSectionData ReadSectionData(Variant &&value) {
    const TTemplateArray rows(std::move(value), "данные секции", 2);
    TSectionData data;
    data.Rows.reserve(static_cast<size_t>(rows.Count()));
    for (int r = 0; r < rows.Count(); ++r) data.Rows.emplace_back(rows.Str(0, r), rows.Cell(1, r));
    return data;
}

}  // namespace

// ---- base item ---------------------------------------------------------------------------------

void TBaseItem::AssignWithSection(const TBaseItem &, TSectionItem *) { throw ETemplateError(OLESTR("Не перекрыт")); }

// Does nothing, so an item class that takes no data need not override it.
void TBaseItem::ApplyData(const TSectionData &) {}

// ---- fields ------------------------------------------------------------------------------------

void TFieldItem::AssignWithSection(const TBaseItem &Source, TSectionItem *NewSectionItem) {
    // Every property is copied, but the owning section is NewSectionItem rather than the source's.
    // Value and ParamValueIsPresent are copied as well, so the copy keeps the source's last
    // rendered state.
    const TFieldItem &s = SameClass<TFieldItem>(Source);
    FSectionItem = NewSectionItem;
    Name = s.Name;
    Fixed = s.Fixed;
    Predefined = s.Predefined;
    Type_ = s.Type_;
    Format = s.Format;
    IsParameter = s.IsParameter;
    Prefix = s.Prefix;
    Postfix = s.Postfix;
    Value = s.Value;
    ParamValueIsPresent = s.ParamValueIsPresent;
}

// The flag is cleared first so it reflects only this data. A non-parameter field keeps the Value
// set by Prepare. A parameter whose name is missing from the data also keeps its previous Value,
// but its flag stays false. The loop does not stop at a match, so with duplicate names the last
// row wins.
void TFieldItem::ApplyData(const TSectionData &SectionParameters) {
    ParamValueIsPresent = false;
    if (!IsParameter) return;
    for (const auto &[name, value] : SectionParameters.Rows) {
        if (!SameTextCI(name, Name)) continue;
        // The raw value is converted by Type first and then formatted by Format. For example, with
        // Type 1 the text "3,5" is read as 3.5 before the number entries of Format apply.
        Value = FormatParameterValue(ConvertByType(value.get(), Type_), Type_, Format);
        ParamValueIsPresent = true;
    }
}

// Appends one field per array row, reading columns 0 to 8 in declaration order. Existing items are
// not cleared.
void TFieldList::Prepare(TSectionItem *_SectionItem, const TTemplateArray &SAFields) {
    for (int e = 0; e < SAFields.Count(); ++e) {
        TFieldItem &f = Add(_SectionItem);
        f.Name = SAFields.Str(0, e);
        f.Fixed = SAFields.Bool(1, e);
        f.Predefined = SAFields.Bool(2, e);
        f.Type_ = SAFields.Int(3, e);
        f.Format = SAFields.Str(4, e);
        f.IsParameter = SAFields.Bool(5, e);
        f.Prefix = SAFields.Str(6, e);
        f.Postfix = SAFields.Str(7, e);
        // The initial value in column 8 is parsed by Type and written back in the system's format.
        // A number text "1.50" is therefore stored as the system's text for 1.5.
        f.Value = TypedValueText(ConvertTextByType(SAFields.Str(8, e), f.Type_));
    }
}

// The pieces are joined with no separator, so spacing has to come from Prefix and Postfix.
WideString TFieldList::GetText() const {
    WideString text;
    for (const auto &f : FItems) {
        text += f->Prefix;
        text += f->Value;
        text += f->Postfix;
    }
    return text;
}

// ---- composite fields --------------------------------------------------------------------------

TCompositeFieldItem::TCompositeFieldItem(TTemplateObj *Owner, TSectionItem *Section)
    : TBaseItem(Owner, Section), Fields(Owner) {}

// Layout and rendering state are copied directly. The fields are deep-copied into NewSectionItem
// through the list's AssignWithSection.
void TCompositeFieldItem::AssignWithSection(const TBaseItem &Source, TSectionItem *NewSectionItem) {
    const TCompositeFieldItem &s = SameClass<TCompositeFieldItem>(Source);
    FSectionItem = NewSectionItem;
    Fixed = s.Fixed;
    Resizable = s.Resizable;
    Length = s.Length;
    HorizontalAlign = s.HorizontalAlign;
    VerticalAlign = s.VerticalAlign;
    TextPlacement = s.TextPlacement;
    FontSize = s.FontSize;
    Bold = s.Bold;
    Italic = s.Italic;
    Underline = s.Underline;
    Inversion = s.Inversion;
    DisplayType = s.DisplayType;
    Fields.AssignWithSection(s.Fields, NewSectionItem);
    FieldText = s.FieldText;
    FormattedText = s.FormattedText;
    CurrentLength = s.CurrentLength;
}

// FieldText is rebuilt from every field, fixed ones included. A field given no value therefore
// contributes whatever Value it already held.
void TCompositeFieldItem::ApplyData(const TSectionData &SAData) {
    Fields.ApplyData(SAData);
    FieldText = Fields.GetText();
}

// The indices are even On codes from TFormatCodes order. Barcode and image are exclusive, and
// barcode takes precedence.
WideString TCompositeFieldItem::GetFormatOn() const {
    const TSectionList &codes = FTemplateObj->Sections;
    WideString on;
    if (Bold) on += codes.WideCode(fcBold);
    if (Italic) on += codes.WideCode(fcItalic);
    if (Underline) on += codes.WideCode(fcUnderline);
    if (Inversion) on += codes.WideCode(fcInversion);
    if (DisplayType == dtBarcode) on += codes.WideCode(fcBarcode);
    else if (DisplayType == dtImage) on += codes.WideCode(fcImage);
    return on;
}

// Each Off code sits at its On index plus one. They are emitted in the same order as the On codes,
// not in reverse.
WideString TCompositeFieldItem::GetFormatOff() const {
    const TSectionList &codes = FTemplateObj->Sections;
    WideString off;
    if (Bold) off += codes.WideCode(fcBold + 1);
    if (Italic) off += codes.WideCode(fcItalic + 1);
    if (Underline) off += codes.WideCode(fcUnderline + 1);
    if (Inversion) off += codes.WideCode(fcInversion + 1);
    if (DisplayType == dtBarcode) off += codes.WideCode(fcBarcode + 1);
    else if (DisplayType == dtImage) off += codes.WideCode(fcImage + 1);
    return off;
}

void TCompositeFieldList::Prepare(TSectionItem *_SectionItem, const TTemplateArray &SACompositeFields) {
    for (int e = 0; e < SACompositeFields.Count(); ++e) {
        TCompositeFieldItem &c = Add(_SectionItem);
        c.Fixed = SACompositeFields.Bool(0, e);
        c.Resizable = SACompositeFields.Bool(1, e);
        c.Length = SACompositeFields.Int(2, e);
        c.HorizontalAlign = SACompositeFields.Int(3, e);
        c.VerticalAlign = SACompositeFields.Int(4, e);
        c.TextPlacement = SACompositeFields.Int(5, e);
        c.FontSize = SACompositeFields.Bool(6, e);
        c.Bold = SACompositeFields.Bool(7, e);
        c.Italic = SACompositeFields.Bool(8, e);
        c.Underline = SACompositeFields.Bool(9, e);
        c.Inversion = SACompositeFields.Bool(10, e);
        // Column 12 is optional. When it is present only the low byte is kept, so 0x102 gives 2;
        // without the column the display type is 0.
        c.DisplayType = SACompositeFields.HasColumn(12) ? SACompositeFields.Int(12, e) & 0xFF : 0;
        // Each cell of column 11 is a nested fields array read by TFieldList::Prepare with columns
        // 0 to 8.
        c.Fields.Prepare(_SectionItem, TTemplateArray(SACompositeFields.Cell(11, e), "Fields", 9));
    }
}

// Returns true at the first parameter field that received a value. If there are parameters but
// none received a value, it returns false. If there are no parameters at all, it returns true, so
// a string of fixed text alone always counts as having data.
bool TCompositeFieldList::ParamValuesIsPresent() const {
    bool anyParameter = false;
    for (const auto &c : FItems)
        for (const auto &f : c->Fields) {
            if (!f->IsParameter) continue;
            if (f->ParamValueIsPresent) return true;
            anyParameter = true;
        }
    return !anyParameter;
}

// ---- composite strings -------------------------------------------------------------------------

TCompositeStringItem::TCompositeStringItem(TTemplateObj *Owner, TSectionItem *Section)
    : TBaseItem(Owner, Section), CompositeFields(Owner) {}

void TCompositeStringItem::AssignWithSection(const TBaseItem &Source, TSectionItem *NewSectionItem) {
    const TCompositeStringItem &s = SameClass<TCompositeStringItem>(Source);
    FSectionItem = NewSectionItem;
    Fixed = s.Fixed;
    MinRows = s.MinRows;
    MaxRows = s.MaxRows;
    PrintEmptyData = s.PrintEmptyData;
    CompositeFields.AssignWithSection(s.CompositeFields, NewSectionItem);
    RowText = s.RowText;
    CurrentRows = s.CurrentRows;
    DataIsPresent = s.DataIsPresent;
}

// RowText and CurrentRows are reset before the decision. A string without data and with
// PrintEmptyData false therefore yields no rows and adds nothing to the section text.
void TCompositeStringItem::ApplyData(const TSectionData &SAData) {
    CompositeFields.ApplyData(SAData);
    DataIsPresent = CompositeFields.ParamValuesIsPresent();
    RowText.clear();
    CurrentRows = 0;
    if (DataIsPresent || PrintEmptyData) LayOut();
}

// Works in three passes. Column widths come from each field's Resizable and Length within the
// section's MaxRowLength. The row count comes from each text length, placement and width, bounded
// by MinRows and MaxRows. Each field is then formatted as a block of that width and row count, and
// the rows are assembled column by column.
void TCompositeStringItem::LayOut() {
    std::vector<TColumnSize> columns;
    for (const auto &c : CompositeFields) columns.push_back({c->Resizable, c->Length});
    const std::vector<int> widths = ColumnWidths(columns, FSectionItem->MaxRowLength);
    std::vector<TRowNeed> needs;
    for (int i = 0; i < CompositeFields.Count(); ++i) {
        TCompositeFieldItem &c = CompositeFields[i];
        // Widths are matched to fields by position.
        c.CurrentLength = widths[static_cast<size_t>(i)];
        needs.push_back({c.FieldText.size(), c.TextPlacement, c.CurrentLength});
    }
    CurrentRows = RowCount(MinRows, MaxRows, needs);
    std::vector<TBlockLayout> layouts;
    for (const auto &c : CompositeFields) {
        layouts.push_back({c->CurrentLength, CurrentRows, c->HorizontalAlign, c->VerticalAlign, c->TextPlacement,
                         c->DisplayType});
        c->FormattedText = FieldBlock(c->FieldText, layouts.back());
    }
    for (int row = 0; row < CurrentRows; ++row) {
        WideString &text = RowText.emplace_back();
        for (int i = 0; i < CompositeFields.Count(); ++i) {
            const TCompositeFieldItem &c = CompositeFields[i];
            const WideStringView piece = BlockPiece(c.FormattedText, layouts[static_cast<size_t>(i)], row);
            // Empty pieces are skipped, so no format codes are written around them.
            if (piece.empty()) continue;
            // Each piece is wrapped in its own On and Off codes. A field spanning three rows
            // therefore repeats its codes on each of them.
            text += c.GetFormatOn();
            text += piece;
            text += c.GetFormatOff();
        }
    }
}

// Reads Fixed, MinRows, MaxRows and PrintEmptyData from columns 0, 1, 2 and 4. Column 3 holds the
// nested array of composite fields with columns 0 to 11.
void TCompositeStringList::Prepare(TSectionItem *_SectionItem, const TTemplateArray &SACompositeStrings) {
    for (int e = 0; e < SACompositeStrings.Count(); ++e) {
        TCompositeStringItem &s = Add(_SectionItem);
        s.Fixed = SACompositeStrings.Bool(0, e);
        s.MinRows = SACompositeStrings.Int(1, e);
        s.MaxRows = SACompositeStrings.Int(2, e);
        s.PrintEmptyData = SACompositeStrings.Bool(4, e);
        s.CompositeFields.Prepare(_SectionItem,
                                  TTemplateArray(SACompositeStrings.Cell(3, e), "CompositeFields", 12));
    }
}

WideString TCompositeStringList::GetText() const {
    WideString text;
    for (const auto &s : FItems)
        for (const WideString &row : s->RowText) {
            text += row;
            text += kLineEnd;
        }
    return text;
}

// ---- sections ----------------------------------------------------------------------------------

TSectionItem::TSectionItem(TTemplateObj *Owner, TSectionItem *) : TBaseItem(Owner, this), CompositeStrings(Owner) {}

// FSectionItem is not reassigned, because a section's constructor points it at itself. The
// children are re-pointed to this section rather than the source's.
void TSectionItem::AssignWithSection(const TBaseItem &Source, TSectionItem *) {
    const TSectionItem &s = SameClass<TSectionItem>(Source);
    Name = s.Name;
    Fixed = s.Fixed;
    Predefined = s.Predefined;
    CompositeStrings.AssignWithSection(s.CompositeStrings, this);
    DataIndex = s.DataIndex;
    MaxRowLength = s.MaxRowLength;
}

// Clears the existing sections, so a repeated Prepare rebuilds the model from scratch.
// Add(nullptr) is harmless because the section constructor ignores its section argument.
void TSectionList::Prepare(const VARIANT &SASections, int MaxRowLength, TTemplateObj *AOwner) {
    FTemplateObj = AOwner;
    FItems.clear();
    const TTemplateArray sections(SASections, "Sections", 4);
    for (int e = 0; e < sections.Count(); ++e) {
        TSectionItem &s = Add(nullptr);
        s.MaxRowLength = MaxRowLength > kMinRowLength ? MaxRowLength : kMinRowLength;
        s.Name = sections.Str(0, e);
        s.Fixed = sections.Bool(1, e);
        s.Predefined = sections.Bool(2, e);
        s.CompositeStrings.Prepare(&s, TTemplateArray(sections.Cell(3, e), "CompositeStrings", 5));
    }
}

// Each data element is matched, ignoring case, to the first section with that name; unknown names
// are skipped. A section named twice renders twice and appends its text each time, with DataIndex
// left at the later element. Sections the data never names produce nothing.
void TSectionList::ApplyData(const VARIANT &TemplateParameters) {
    Text.clear();
    const TTemplateArray data(TemplateParameters, "TemplateParameters", 2);
    for (int e = 0; e < data.Count(); ++e) {
        const WideString name = data.Str(0, e);
        TSectionItem *section = nullptr;
        for (const auto &s : FItems)
            if (SameTextCI(s->Name, name)) {
                section = s.get();
                break;
            }
        if (!section) continue;
        section->DataIndex = e;
        section->ApplyData(ReadSectionData(data.Cell(1, e)));
        // The text is collected immediately, because a later element naming the same section
        // overwrites that section's RowText.
        Text += section->CompositeStrings.GetText();
    }
}

// Converts the twelve single-byte codes once, in an order matching the fc indices that WideCode is
// called with.
void TSectionList::SetFormatCodes(const TFormatCodes &codes) {
    FCodes = codes;
    const std::string *all[] = {&codes.ESCBoldOn,      &codes.ESCBoldOff,      &codes.ESCItalicOn,
                                &codes.ESCItalicOff,   &codes.ESCUnderlineOn,  &codes.ESCUnderlineOff,
                                &codes.ESCInversionOn, &codes.ESCInversionOff, &codes.ESCBarcodeOn,
                                &codes.ESCBarcodeOff,  &codes.ESCImageOn,      &codes.ESCImageOff};
    for (size_t i = 0; i < 12; ++i) FWideCodes[i] = AnsiToWide(*all[i]);
}

// ---- template ----------------------------------------------------------------------------------

void TTemplateObj::Prepare(const VARIANT &SATemplate, int MaxRowLength) { Sections.Prepare(SATemplate, MaxRowLength, this); }

// Sections.GetText returns the Text that ApplyData has just built.
WideString TTemplateObj::ApplyData(const VARIANT &SAData) {
    Sections.ApplyData(SAData);
    return Sections.GetText();
}

// The codes must be set before ApplyData, because LayOut reads WideCode while rendering. Until
// they are set, FWideCodes holds twelve empty strings.
WideString TTemplateObj::GetPlainText(const VARIANT &SATemplate, const VARIANT &SAData, int MaxRowLength,
                                      const TFormatCodes &codes) {
    Prepare(SATemplate, MaxRowLength);
    Sections.SetFormatCodes(codes);
    return ApplyData(SAData);
}

// Uses a fresh object on every call, so no model or codes carry over from one call to the next.
WideString RenderTemplate(const VARIANT &SATemplate, const VARIANT &SAData, int MaxRowLength,
                          const TFormatCodes &codes) {
    TTemplateObj obj;
    return obj.GetPlainText(SATemplate, SAData, MaxRowLength, codes);
}

}  // namespace templates
