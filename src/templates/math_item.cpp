// Expression items and the item list's queries.
#include "templates/math_item.h"

#include <algorithm>
#include <cstring>

namespace templates {

// The '\0' test is needed because strchr also finds the terminating null. The constructor passes
// '\0' for every name that is not exactly one character long.
bool IsOperatorChar(char c) { return c != '\0' && std::strchr("%*+-/^", c) != nullptr; }
bool IsLeftBracketChar(char c) { return c == '(' || c == '[' || c == '{'; }
bool IsRightBracketChar(char c) { return c == ')' || c == ']' || c == '}'; }

TParserItem::TParserItem(std::string_view name, int pos) : FName(name), FTextPos(pos) {
    // Only a one-character name can become an operator or bracket. "neg", "sin" and any other
    // longer name become tsFunction.
    const char c = name.size() == 1 ? name[0] : '\0';
    if (IsOperatorChar(c))
        FTypeStack = tsOperator;
    else if (IsLeftBracketChar(c))
        FTypeStack = tsLeftBracket;
    else if (IsRightBracketChar(c))
        FTypeStack = tsRightBracket;
    else
        FTypeStack = tsFunction;
}

void TParserStack::Clear(TTypeStack kind) {
    // Removes every item of that kind and keeps the rest in their order.
    std::erase_if(FItems, [kind](const TParserItem &i) { return i.FTypeStack == kind; });
}

void TParserStack::SetArgCount(int index) {
    TParserItem &function = (*this)[index];
    function.FArgumentsCount = 0;
    // A function not followed directly by a left bracket keeps the count 0.
    if (index + 1 >= Count() || (*this)[index + 1].FTypeStack != tsLeftBracket) return;
    int depth = 0;
    for (int j = index + 1; j < Count(); ++j) {
        switch ((*this)[j].FTypeStack) {
            case tsLeftBracket:
                ++depth;
                break;
            case tsRightBracket:
                // Separators inside nested brackets are skipped. Example: f ( a , ( b , c ) )
                // counts one separator at depth 1 plus the final closing bracket, giving 2. Empty
                // brackets f() also give 1. If the bracket never closes, the count is just the
                // separators seen.
                if (--depth == 0) {
                    ++function.FArgumentsCount;
                    return;
                }
                break;
            case tsSeparator:
                if (depth == 1) ++function.FArgumentsCount;
                break;
            default:
                break;
        }
    }
}

int TParserStack::CountType(TTypeStack kind) const {
    return static_cast<int>(std::count_if(FItems.begin(), FItems.end(),
                                          [kind](const TParserItem &i) { return i.FTypeStack == kind; }));
}

int TParserStack::First(TTypeStack kind) const {
    for (int i = 0; i < Count(); ++i)
        if ((*this)[i].FTypeStack == kind) return i;
    return -1;
}

// Scans from the end, so this gives the highest index of that kind, or -1.
int TParserStack::Last(TTypeStack kind) const {
    for (int i = Count() - 1; i >= 0; --i)
        if ((*this)[i].FTypeStack == kind) return i;
    return -1;
}

}  // namespace templates
