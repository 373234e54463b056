// TCalculator: computes a postfix item list with a value stack. An operator or function takes its
// arguments from the top of the stack in the order written, runs its domain check and pushes its
// result. Exactly one value must remain.
#include "templates/math_stages.h"

namespace templates {

double TCalculator::calcResult(const TParserStack &postfix) {
    FStack.clear();
    for (const TParserItem &item : postfix.Items())
        if (FError.IsSet() || !Apply(item)) break;
    if (!FError.IsSet() && FStack.size() != 1) FError.Set(meCannotParse, -1);
    if (FError.IsSet()) {
        FStack.clear();
        return 0;
    }
    return FStack.front();
}

// False once the item has set the error.
bool TCalculator::Apply(const TParserItem &item) {
    switch (item.FTypeStack) {
        case tsValue:
            FStack.push_back(item.FValue);
            return true;
        case tsVariable: {
            const TVar *var = FVariables.Find(item.FName);
            if (!var) {
                FError.Set(meUnknownName, item.FTextPos);
                return false;
            }
            FStack.push_back(var->Value());
            return true;
        }
        case tsOperator:
        case tsFunction:
            break;
        default:
            return true;  // brackets left over from a malformed order carry no value
    }
    const size_t count = static_cast<size_t>(item.FArgumentsCount);
    // Validation lets a few forms through with too few operands, e.g. "2*-": an error, never a
    // read below the stack.
    if (item.FOperatorIndex < 0 || item.FArgumentsCount < 0 || count > FStack.size()) {
        FError.Set(meNotEnoughArguments, item.FTextPos);
        return false;
    }
    const TOperator &op = FOperators[item.FOperatorIndex];
    const TArgs args(FStack.data() + (FStack.size() - count), count);
    if (const int code = op.FErrorFunc ? op.FErrorFunc(args) : meNone; code != meNone) {
        FError.Set(code, item.FTextPos);
        return false;
    }
    const double result = op.FFunc(args);
    FStack.resize(FStack.size() - count);
    FStack.push_back(result);
    return true;
}

}  // namespace templates
