// The items of a tokenised expression (TParserItem: a value, operator, function, bracket, separator
// or variable with its 1-based position) and their owning list TParserStack with the queries the
// stages ask of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace templates {

enum TTypeStack : int {
    tsValue,
    tsOperator,
    tsFunction,
    tsLeftBracket,
    tsRightBracket,
    tsSeparator,
    tsVariable,
};

bool IsOperatorChar(char c);      // % * + - / ^
bool IsLeftBracketChar(char c);   // ( [ {
bool IsRightBracketChar(char c);  // ) ] }

struct TParserItem {
    double FValue = 0;
    TTypeStack FTypeStack = tsValue;
    std::string FName;
    int FArgumentsCount = 0;
    int FTextPos = 0;
    // Index of the operator in the parser's TOperatoren once known, else -1; saves a lookup by
    // name for every calculation.
    int FOperatorIndex = -1;

    TParserItem() = default;
    TParserItem(double value, int pos) : FValue(value), FTypeStack(tsValue), FTextPos(pos) {}
    TParserItem(TTypeStack kind, int pos, std::string_view name)
        : FTypeStack(kind), FName(name), FTextPos(pos) {}
    // The kind follows from the name: an operator character, a bracket, or else a function.
    TParserItem(std::string_view name, int pos);

    void Assign(const TParserItem &source) { *this = source; }
};

class TParserStack {
public:
    std::vector<TParserItem> &Items() { return FItems; }
    const std::vector<TParserItem> &Items() const { return FItems; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TParserItem &operator[](int i) { return FItems[static_cast<size_t>(i)]; }
    const TParserItem &operator[](int i) const { return FItems[static_cast<size_t>(i)]; }
    void Add(TParserItem item) { FItems.push_back(std::move(item)); }

    void Clear() { FItems.clear(); }
    void Clear(TTypeStack kind);  // removes the items of one kind
    // Counts the arguments of the function at index: the separators at depth 1 of the bracket
    // that follows it, plus one for the closing bracket; 0 when no bracket follows.
    void SetArgCount(int index);
    int ArgCount(int index) const { return (*this)[index].FArgumentsCount; }
    int CountType(TTypeStack kind) const;
    bool Contains(TTypeStack kind) const { return First(kind) >= 0; }
    int First(TTypeStack kind) const;  // index or -1
    int Last(TTypeStack kind) const;   // index or -1

private:
    std::vector<TParserItem> FItems;
};

}  // namespace templates
