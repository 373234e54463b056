// TPriority: reorders the validated items into postfix order by operator precedence, with an
// output list and a holding stack. Operators of equal priority group from the left; "neg"
// (priority 4) binds tighter than "^" (3), so -2^2 is (-2)^2.
#include "templates/math_stages.h"

namespace templates {

int TPriority::PriorityOf(const TParserItem &item) const {
    return item.FOperatorIndex >= 0 ? FOperators[item.FOperatorIndex].FPriority : 0;
}

void TPriority::Prozess() {
    if (FError.IsSet()) return;
    std::vector<TParserItem> output;
    std::vector<TParserItem> stack;
    output.reserve(static_cast<size_t>(FItems.Count()));
    auto moveTop = [&] {
        output.push_back(std::move(stack.back()));
        stack.pop_back();
    };
    auto moveDownToBracket = [&] {
        while (!stack.empty() && stack.back().FTypeStack != tsLeftBracket) moveTop();
    };
    for (TParserItem &item : FItems.Items()) {
        switch (item.FTypeStack) {
            case tsValue:
            case tsVariable:
                output.push_back(std::move(item));
                break;
            case tsFunction:
            case tsLeftBracket:
                stack.push_back(std::move(item));
                break;
            case tsOperator: {
                const int priority = PriorityOf(item);
                while (!stack.empty() && stack.back().FTypeStack == tsOperator &&
                       PriorityOf(stack.back()) >= priority)
                    moveTop();
                stack.push_back(std::move(item));
                break;
            }
            case tsSeparator:
                moveDownToBracket();
                break;
            case tsRightBracket:
                moveDownToBracket();
                if (!stack.empty()) stack.pop_back();  // the left bracket
                if (!stack.empty() && stack.back().FTypeStack == tsFunction) moveTop();
                break;
        }
    }
    while (!stack.empty()) moveTop();
    FItems.Items() = std::move(output);
}

}  // namespace templates
