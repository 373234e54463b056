// TMathParser: evaluates an arithmetic expression given as text to a double, with an error code
// and the position where the error arose. Writing Expression tokenises, validates and orders it
// once; reading ParserResult calculates it (again only when it names variables). Errors never
// throw: they set the error record and make the result 0. The stages live in math_stages.h, the
// operators and constants in NewMathParser.Oper.h.
#pragma once

#include <functional>

#include "platform/wide_string.h"
#include "templates/NewMathParser.Oper.h"
#include "templates/math_error.h"
#include "templates/math_item.h"
#include "templates/math_stages.h"

namespace templates {

class TMathParser {
public:
    using TErrorEvent = std::function<void(TMathParser &, const TError &)>;

    TMathParser();
    TMathParser(const TMathParser &) = delete;
    TMathParser &operator=(const TMathParser &) = delete;

    const WideString &Expression() const { return FExpression; }
    void SetExpression(WideStringView text);
    double ParserResult();
    const TError &GetLastError() const { return FError; }

    TVariables &Variables() { return FVariables; }
    TOperatoren &Operators() { return FOperators; }
    // The prepared item list (postfix order once an expression is set without error).
    const TParserStack &Items() const { return FItems; }

    // Called whenever a stage ends with an error code other than 0.
    TErrorEvent OnError;

private:
    void ReportError();

    WideString FExpression;
    double FResult = 0;
    TError FError;
    bool FCalculate = false;
    TParserStack FItems;
    TVariables FVariables;
    TOperatoren FOperators;
    TParser FParser;
    TValidate FValidate;
    TPriority FPriority;
    TCalculator FCalculator;
};

}  // namespace templates
