// TMathParser: runs the stages over an expression and keeps its result; and the texts of the
// evaluator's error codes.
#include "templates/NewMathParser.h"

#include <numbers>

namespace templates {

// The stages take references to FError, FItems, FOperators and FVariables. Those members are
// declared before the stages in the class, so they are already constructed when the stages receive
// them.
TMathParser::TMathParser()
    : FOperators(TOperatoren::Standard()),
      FParser(FError, FOperators),
      FValidate(FItems, FError, FOperators),
      FPriority(FItems, FError, FOperators),
      FCalculator(FError, FOperators, FVariables) {
    // Add folds the name to upper case, so this is stored as PI with a fixed value. Expressions
    // may name it in any case.
    FVariables.Add("pi", std::numbers::pi);
}

void TMathParser::SetExpression(WideStringView text) {
    // Setting the text already held keeps the cached result and error untouched.
    if (text == FExpression) return;
    FResult = 0;
    FExpression.assign(text);
    FError.Reset();
    // Forces the next ParserResult to calculate even when the expression names no variables.
    FCalculate = true;
    // An empty text empties the list too, so it never yields the previous expression's result.
    FItems.Clear();
    if (text.empty()) return;
    // The stages run in a fixed order: tokenise into FItems, validate, then reorder into postfix.
    // All three share FItems and FError.
    FParser.ExpressionToStack(FExpression, FItems);
    FValidate.Prozess();
    FPriority.Prozess();
    ReportError();
}

double TMathParser::ParserResult() {
    // An item list with variables is recalculated on every read, so changed or function-backed
    // values are picked up. Otherwise the cached FResult is returned.
    if (FCalculate || FItems.Contains(tsVariable)) {
        FResult = FCalculator.calcResult(FItems);
        ReportError();
        FCalculate = false;
    }
    return FResult;
}

void TMathParser::ReportError() {
    if (FError.IsSet() && OnError) OnError(*this, FError);
}

void GetErrorText(int code, WideString &text) {
    struct Row {
        int code;
        const OLECHAR *text;
    };
    static const Row kTexts[] = {
        {meNone, OLESTR("")},
        {meCannotParse, OLESTR("Cannot parse")},
        {meInvalidChar, OLESTR("Invalid car")},
        {meUnknownName, OLESTR("Unknown function or variable")},
        {meInvalidFloat, OLESTR("Invalid float number")},
        {meOperatorPlacement, OLESTR("Operator cannot be placed here")},
        {meNotEnoughArguments, OLESTR("Not enough arguments or operands")},
        {meMissingArgument, OLESTR("Missing argument after separator")},
        {meMissingLeftBracket, OLESTR("Missing at least one left Bracket")},
        {meMissingRightBracket, OLESTR("Missing at least one right Bracket")},
        {meLeftBracketPlacement, OLESTR("Left Bracket cannot be placed here")},
        {meRightBracketPlacement, OLESTR("Right Bracket cannot be placed here")},
        {meSeparatorPlacement, OLESTR("Separator cannot be placed here")},
        {meOperatorWithoutArgument, OLESTR("Operator must be followed by argument")},
        {meInvalidOperation, OLESTR("Invalid operation")},
        {meDivisionByZero, OLESTR("Division by zero")},
        {meInvalidPower, OLESTR("Invalid use of power function")},
        {meInvalidParameter, OLESTR("Invalid parameter value for function")},
        {meInvalidTangent, OLESTR("Invalid parameter value for tangens-function")},
    };
    // Linear lookup. A code not in the table leaves text as it was.
    for (const Row &r : kTexts)
        if (r.code == code) {
            text = r.text;
            return;
        }
}

}  // namespace templates
