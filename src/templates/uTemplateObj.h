// The document template model and its rendering into fixed-width text. A template is a list of
// sections; a section holds composite strings (blocks of printed rows); a composite string holds
// composite fields (the columns of its rows); a composite field holds fields (fixed texts and
// named parameters). Prepare builds the model from the host's template array; ApplyData renders
// the sections the data names, in its order, with the data's parameter values. The template store
// is in template_store.h, the layout arithmetic in template_layout.h, value conversion and
// formatting in template_values.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "automation/variant.h"
#include "platform/wide_string.h"
#include "templates/template_array.h"

namespace templates {

class TTemplateObj;
class TSectionItem;

// One section's data: parameter name and value pairs, in the data's order.
struct TSectionData {
    std::vector<std::pair<WideString, Variant>> Rows;
};

// The twelve format codes put around field texts (single-byte texts, code page 1251).
struct TFormatCodes {
    std::string ESCBoldOn, ESCBoldOff, ESCItalicOn, ESCItalicOff, ESCUnderlineOn, ESCUnderlineOff, ESCInversionOn,
        ESCInversionOff, ESCBarcodeOn, ESCBarcodeOff, ESCImageOn, ESCImageOff;
};

class TBaseItem {
public:
    TBaseItem(TTemplateObj *Owner, TSectionItem *Section) : FTemplateObj(Owner), FSectionItem(Section) {}
    virtual ~TBaseItem() = default;
    TBaseItem(const TBaseItem &) = delete;
    TBaseItem &operator=(const TBaseItem &) = delete;

    // Copies Source with all its children into NewSectionItem; the base raises "Не перекрыт".
    virtual void AssignWithSection(const TBaseItem &Source, TSectionItem *NewSectionItem);
    virtual void ApplyData(const TSectionData &SAData);

    TTemplateObj *TemplateObj() const { return FTemplateObj; }
    TSectionItem *SectionItem() const { return FSectionItem; }

protected:
    TTemplateObj *FTemplateObj;
    TSectionItem *FSectionItem;
};

// An owning list of items of one class.
template <class TItem>
class TBaseList {
public:
    explicit TBaseList(TTemplateObj *Owner) : FTemplateObj(Owner) {}
    virtual ~TBaseList() = default;
    TBaseList(const TBaseList &) = delete;
    TBaseList &operator=(const TBaseList &) = delete;

    virtual void ApplyData(const TSectionData &SAData) {
        for (auto &item : FItems) item->ApplyData(SAData);
    }
    virtual WideString GetText() const { return {}; }

    TItem &Add(TSectionItem *Section) {
        FItems.push_back(std::make_unique<TItem>(FTemplateObj, Section));
        return *FItems.back();
    }
    int Count() const { return static_cast<int>(FItems.size()); }
    TItem &operator[](int i) { return *FItems[static_cast<size_t>(i)]; }
    const TItem &operator[](int i) const { return *FItems[static_cast<size_t>(i)]; }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    // Replaces the items by copies of Source's, moved into NewSectionItem.
    void AssignWithSection(const TBaseList &Source, TSectionItem *NewSectionItem) {
        FItems.clear();
        for (const auto &item : Source.FItems) Add(NewSectionItem).AssignWithSection(*item, NewSectionItem);
    }

protected:
    TTemplateObj *FTemplateObj;
    std::vector<std::unique_ptr<TItem>> FItems;
};

class TFieldItem : public TBaseItem {
public:
    using TBaseItem::TBaseItem;
    void AssignWithSection(const TBaseItem &Source, TSectionItem *NewSectionItem) override;
    // A parameter field takes the value of the last data row with its name (case ignored).
    void ApplyData(const TSectionData &SectionParameters) override;

    WideString Name;
    bool Fixed = false;
    bool Predefined = false;
    std::int32_t Type_ = 0;
    WideString Format;
    bool IsParameter = false;
    WideString Prefix;
    WideString Postfix;
    WideString Value;
    bool ParamValueIsPresent = false;
};

class TFieldList : public TBaseList<TFieldItem> {
public:
    using TBaseList::TBaseList;
    void Prepare(TSectionItem *_SectionItem, const TTemplateArray &SAFields);
    // Prefix, Value and Postfix of every field, in order.
    WideString GetText() const override;
};

class TCompositeFieldItem : public TBaseItem {
public:
    TCompositeFieldItem(TTemplateObj *Owner, TSectionItem *Section);
    void AssignWithSection(const TBaseItem &Source, TSectionItem *NewSectionItem) override;
    // Applies the data to the fields and sets FieldText.
    void ApplyData(const TSectionData &SAData) override;
    WideString GetFormatOn() const;
    WideString GetFormatOff() const;

    bool Fixed = false;
    bool Resizable = false;
    std::int32_t Length = 0;
    std::int32_t HorizontalAlign = 0;
    std::int32_t VerticalAlign = 0;
    std::int32_t TextPlacement = 0;
    bool FontSize = false;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Inversion = false;
    std::int32_t DisplayType = 0;
    TFieldList Fields;
    WideString FieldText;
    WideString FormattedText;  // the laid-out block
    int CurrentLength = 0;
};

class TCompositeFieldList : public TBaseList<TCompositeFieldItem> {
public:
    using TBaseList::TBaseList;
    void Prepare(TSectionItem *_SectionItem, const TTemplateArray &SACompositeFields);
    // True when no field is a parameter, else when a parameter field received a value.
    bool ParamValuesIsPresent() const;
};

class TCompositeStringItem : public TBaseItem {
public:
    TCompositeStringItem(TTemplateObj *Owner, TSectionItem *Section);
    void AssignWithSection(const TBaseItem &Source, TSectionItem *NewSectionItem) override;
    // Applies the data to every composite field, then lays the string out into RowText.
    void ApplyData(const TSectionData &SAData) override;

    bool Fixed = false;
    std::int32_t MinRows = 0;
    std::int32_t MaxRows = 0;
    bool PrintEmptyData = false;
    TCompositeFieldList CompositeFields;
    std::vector<WideString> RowText;
    int CurrentRows = 0;
    bool DataIsPresent = false;

private:
    void LayOut();
};

class TCompositeStringList : public TBaseList<TCompositeStringItem> {
public:
    using TBaseList::TBaseList;
    void Prepare(TSectionItem *_SectionItem, const TTemplateArray &SACompositeStrings);
    // The rows of all composite strings, each followed by CR LF.
    WideString GetText() const override;
};

class TSectionItem : public TBaseItem {
public:
    TSectionItem(TTemplateObj *Owner, TSectionItem *Section);
    void AssignWithSection(const TBaseItem &Source, TSectionItem *NewSectionItem) override;
    void ApplyData(const TSectionData &SAData) override { CompositeStrings.ApplyData(SAData); }

    WideString Name;
    bool Fixed = false;
    bool Predefined = false;
    TCompositeStringList CompositeStrings;
    int DataIndex = -1;  // the data element rendered last, -1 before any
    int MaxRowLength = 0;
};

class TSectionList : public TBaseList<TSectionItem> {
public:
    using TBaseList::TBaseList;
    void Prepare(const VARIANT &SASections, int MaxRowLength, TTemplateObj *AOwner);
    // Renders the sections the data names, in the data's order, into Text.
    void ApplyData(const VARIANT &TemplateParameters);
    using TBaseList::ApplyData;
    WideString GetText() const override { return Text; }
    void SetFormatCodes(const TFormatCodes &codes);
    const TFormatCodes &FormatCodes() const { return FCodes; }
    // The codes as host text, in the order of TFormatCodes.
    const WideString &WideCode(int index) const { return FWideCodes[static_cast<size_t>(index)]; }

    WideString Text;

private:
    TFormatCodes FCodes;
    std::vector<WideString> FWideCodes = std::vector<WideString>(12);
};

class TTemplateObj {
public:
    TTemplateObj() : Sections(this) {}
    TTemplateObj(const TTemplateObj &) = delete;
    TTemplateObj &operator=(const TTemplateObj &) = delete;

    void Prepare(const VARIANT &SATemplate, int MaxRowLength);
    WideString ApplyData(const VARIANT &SAData);
    WideString GetPlainText(const VARIANT &SATemplate, const VARIANT &SAData, int MaxRowLength,
                            const TFormatCodes &codes);

    std::int32_t TemplateNumber = 0;
    WideString TemplateDescription;
    TSectionList Sections;
};

// Renders a template (the Sections array of the store) with its data (TemplateParameters) to
// rows of MaxRowLength characters (at least 20), each followed by CR LF. A template or data array
// of the wrong shape raises ETemplateError (or the conversion error of a cell).
WideString RenderTemplate(const VARIANT &SATemplate, const VARIANT &SAData, int MaxRowLength,
                          const TFormatCodes &codes = {});

}  // namespace templates
