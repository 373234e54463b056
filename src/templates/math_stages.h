// The four stages of the expression evaluator, each in its own source file:
//   TParser      text -> items                    (math_tokenizer.cpp)
//   TValidate    checks and normalises the items  (math_validate.cpp)
//   TPriority    items -> postfix order           (math_priority.cpp)
//   TCalculator  postfix items -> a double        (math_calculator.cpp)
// They share one error record and one operator list, owned by TMathParser (NewMathParser.h).
// Each stage does nothing once the shared error is set.
#pragma once

#include <vector>

#include "platform/wide_string.h"
#include "templates/NewMathParser.Oper.h"
#include "templates/math_error.h"
#include "templates/math_item.h"

namespace templates {

class TParser {
public:
    TParser(TError &error, const TOperatoren &operators) : FError(error), FOperators(operators) {}
    // Fills Items from the text. Positions are 1-based in the prepared text: lower case, with
    // exponent notation written out ("1.5e3" -> "1.5*10^3").
    void ExpressionToStack(WideStringView text, TParserStack &items);

private:
    int ScanNumber(WideString &text, size_t start, TParserStack &items);
    size_t ScanName(const WideString &text, size_t start, TParserStack &items);

    TError &FError;
    const TOperatoren &FOperators;
};

// Exponent notation written out: an "e" between a digit, ")" or "]" and a digit or a signed digit
// becomes "*10^". Also lower-cases ASCII letters. Exposed for tests.
WideString PrepareExpressionText(WideStringView text);

class TProzessbasis {
public:
    TProzessbasis(TParserStack &items, TError &error, const TOperatoren &operators)
        : FItems(items), FError(error), FOperators(operators) {}
    virtual ~TProzessbasis() = default;
    virtual void Prozess() = 0;

protected:
    TParserStack &FItems;
    TError &FError;
    const TOperatoren &FOperators;
};

class TValidate : public TProzessbasis {
public:
    using TProzessbasis::TProzessbasis;
    void Prozess() override;

private:
    void CheckBracketBalance();
    void CountFunctionArguments();
    void ApplySignsAndImplicitProducts();
    void CheckPlacement();
    void CheckArgumentCounts();
};

class TPriority : public TProzessbasis {
public:
    using TProzessbasis::TProzessbasis;
    void Prozess() override;

private:
    int PriorityOf(const TParserItem &item) const;
};

class TCalculator {
public:
    TCalculator(TError &error, const TOperatoren &operators, const TVariables &variables)
        : FError(error), FOperators(operators), FVariables(variables) {}
    // The value of the postfix items; 0 after any error.
    double calcResult(const TParserStack &postfix);

private:
    bool Apply(const TParserItem &item);

    TError &FError;
    const TOperatoren &FOperators;
    const TVariables &FVariables;
    std::vector<double> FStack;
};

}  // namespace templates
