// TValidate: checks and normalises the item list, in this order: bracket balance, argument counts
// of functions, unary signs, implicit multiplication, placement of operators, brackets and
// separators, and argument counts against the operator list. Every error takes the position of
// the item that raised it.
#include <string_view>

#include "templates/math_stages.h"

namespace templates {

namespace {

bool OneOf(TTypeStack k, TTypeStack a, TTypeStack b, TTypeStack c) { return k == a || k == b || k == c; }

// An item here starts an operand, so a sign before it is unary.
bool OpensOperand(const TParserItem *previous) {
    return previous == nullptr || OneOf(previous->FTypeStack, tsOperator, tsLeftBracket, tsSeparator);
}

bool EndsOperand(TTypeStack k) { return OneOf(k, tsValue, tsRightBracket, tsVariable); }
bool StartsOperand(TTypeStack k) { return OneOf(k, tsValue, tsFunction, tsLeftBracket) || k == tsVariable; }

bool IsBinaryOnly(const std::string &name) {
    return name == "%" || name == "*" || name == "/" || name == "^";
}

}  // namespace

void TValidate::Prozess() {
    if (FError.IsSet()) return;
    CheckBracketBalance();
    if (FError.IsSet()) return;
    CountFunctionArguments();
    ApplySignsAndImplicitProducts();
    CheckPlacement();
    if (FError.IsSet()) return;
    CheckArgumentCounts();
}

void TValidate::CheckBracketBalance() {
    const int left = FItems.CountType(tsLeftBracket);
    const int right = FItems.CountType(tsRightBracket);
    if (left > right)
        FError.Set(meMissingRightBracket, FItems[FItems.First(tsLeftBracket)].FTextPos);
    else if (right > left)
        FError.Set(meMissingLeftBracket, FItems[FItems.Last(tsRightBracket)].FTextPos);
}

void TValidate::CountFunctionArguments() {
    for (int i = 0; i < FItems.Count(); ++i)
        if (FItems[i].FTypeStack == tsFunction) FItems.SetArgCount(i);
}

// One pass that equals the two rules applied from the back: a "+" that opens an operand is
// dropped and a "-" there becomes "neg"; between an item that ends an operand and one that starts
// another a "*" is put, at the left item's position ("2pi", "(1)(2)").
void TValidate::ApplySignsAndImplicitProducts() {
    std::vector<TParserItem> out;
    out.reserve(static_cast<size_t>(FItems.Count()) + 4);
    for (TParserItem &item : FItems.Items()) {
        const TParserItem *previous = out.empty() ? nullptr : &out.back();
        if (item.FTypeStack == tsOperator && OpensOperand(previous)) {
            if (item.FName == "+") continue;
            if (item.FName == "-") item.FName = "neg";
        }
        if (previous && EndsOperand(previous->FTypeStack) && StartsOperand(item.FTypeStack))
            out.emplace_back(tsOperator, previous->FTextPos, "*");
        out.push_back(std::move(item));
    }
    FItems.Items() = std::move(out);
}

void TValidate::CheckPlacement() {
    const int count = FItems.Count();
    for (int i = 0; i < count && !FError.IsSet(); ++i) {
        const TParserItem &item = FItems[i];
        const TParserItem *previous = i > 0 ? &FItems[i - 1] : nullptr;
        const TTypeStack prev = previous ? previous->FTypeStack : tsValue;
        switch (item.FTypeStack) {
            case tsOperator:
                if (OpensOperand(previous)) {
                    if (IsBinaryOnly(item.FName)) FError.Set(meOperatorPlacement, item.FTextPos);
                } else if (i == count - 1) {
                    FError.Set(meOperatorWithoutArgument, item.FTextPos);
                }
                break;
            case tsRightBracket:
                if (previous && OneOf(prev, tsOperator, tsFunction, tsSeparator))
                    FError.Set(meRightBracketPlacement, item.FTextPos);
                break;
            case tsSeparator:
                if (!previous || prev == tsOperator || prev == tsLeftBracket)
                    FError.Set(meSeparatorPlacement, item.FTextPos);
                else if (prev == tsSeparator)
                    FError.Set(meMissingArgument, item.FTextPos);
                break;
            default:
                break;
        }
    }
}

void TValidate::CheckArgumentCounts() {
    const int count = FItems.Count();
    for (int i = 0; i < count && !FError.IsSet(); ++i) {
        TParserItem &item = FItems[i];
        if (item.FTypeStack != tsOperator && item.FTypeStack != tsFunction) continue;
        const int index = FOperators.IndexOfName(item.FName);
        if (index < 0) {
            FError.Set(meInvalidOperation, item.FTextPos);
            break;
        }
        item.FOperatorIndex = index;
        const int wanted = FOperators[index].FArguments;
        if (item.FTypeStack == tsOperator) item.FArgumentsCount = wanted;
        if (wanted >= 0 && item.FArgumentsCount < wanted)
            FError.Set(meNotEnoughArguments, item.FTextPos);
        else if (wanted >= 0 && item.FArgumentsCount > wanted)
            FError.Set(meTooManyArguments, item.FTextPos);
        // f() names a call without arguments: an error for every function.
        else if (i + 2 < count && FItems[i + 1].FTypeStack == tsLeftBracket &&
                 FItems[i + 2].FTypeStack == tsRightBracket) {
            FError.Set(meNotEnoughArguments, item.FTextPos);
            item.FArgumentsCount = 0;
        }
    }
}

}  // namespace templates
