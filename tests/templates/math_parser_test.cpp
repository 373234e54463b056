// The expression evaluator through TMathParser: results, error codes with their positions and the
// stage (writing the expression or reading the result) that reports them, the decimal separator,
// result caching, OnError, the stage outputs, and the error texts.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <stdexcept>
#include <string>

#include "templates/NewMathParser.h"
#include "locale_guard.h"

using namespace templates;

namespace {

struct Outcome {
    double result = 0;
    int setCode = 0;  // error right after writing the expression
    TError error;     // error after reading the result
};

// Builds a fresh parser for each call, so no cached result or error carries over between cases.
// The error code is read before ParserResult because reading the result can set a new error.
// setCode therefore stays 0 for errors that are only found when the expression is calculated.
Outcome Evaluate(const std::string &text) {
    TMathParser parser;
    parser.SetExpression(platform::Utf8ToWide(text));
    Outcome o;
    o.setCode = parser.GetLastError().FCode;
    o.result = parser.ParserResult();
    o.error = parser.GetLastError();
    return o;
}

struct ValueCase {
    const char *text;
    double expected;
};

// gtest prints a parameter with this operator, so a failing case is named by its expression text.
std::ostream &operator<<(std::ostream &os, const ValueCase &c) { return os << c.text; }

// The guard member is built before each case and destroyed after it, so '.' is the decimal
// separator whatever the machine's settings are.
class EvaluatesTo : public ::testing::TestWithParam<ValueCase> {
protected:
    test_support::LocaleGuard locale_{OLESTR('.')};
};

TEST_P(EvaluatesTo, Value) {
    const Outcome o = Evaluate(GetParam().text);
    // The position is printed only when the check fails, to show where the unexpected error was
    // reported.
    EXPECT_EQ(o.error.FCode, 0) << "at " << o.error.FPosition;
    EXPECT_DOUBLE_EQ(o.result, GetParam().expected);
}

// Traced: "2^3^2" is (2^3)^2 = 64, not 2^9 = 512, so ^ groups from the left. "-2^2" is 4 because
// the sign is applied to 2 before ^ (see the postfix "2 neg 2 ^"). "-7%3" is -1, keeping the sign
// of the dividend. roundto rounds halves to even, so 2.5 gives 2 and 3.5 gives 4. A positive digit
// count rounds to tens or hundreds, so 1250 gives 1200. "ldexp(3;1e9)" overflows to infinity
// rather than reporting an error.
INSTANTIATE_TEST_SUITE_P(
    Expressions, EvaluatesTo,
    ::testing::Values(
        // precedence, grouping from the left, unary signs
        ValueCase{"1+2*3", 7}, ValueCase{"(1+2)*3", 9}, ValueCase{"2^3^2", 64}, ValueCase{"-2^2", 4},
        ValueCase{"2^-2", 0.25}, ValueCase{"-3-2", -5}, ValueCase{"1+-2", -1}, ValueCase{"+2", 2},
        ValueCase{"++2", 2}, ValueCase{"10-4-3", 3}, ValueCase{"8/4/2", 1}, ValueCase{"2*(-3)", -6},
        ValueCase{"7%3", 1}, ValueCase{"-7%3", -1}, ValueCase{"7.5%2", 1.5},
        // implicit multiplication, brackets of three shapes, spaces
        ValueCase{"2pi", 6.283185307179586}, ValueCase{"PI", std::numbers::pi}, ValueCase{"2(3)", 6},
        ValueCase{"(1+1)(2+1)", 6}, ValueCase{"[1+2]*{2}", 6}, ValueCase{" 1 2 ", 2},
        // numbers and exponent notation
        ValueCase{"1.5e3", 1500}, ValueCase{"1E-2", 0.01}, ValueCase{"2e+2", 200}, ValueCase{"2e3+1e1", 2010},
        ValueCase{"(2)e2", 200}, ValueCase{".5", 0.5}, ValueCase{"5.", 5},
        // functions
        ValueCase{"max(1;5;3)", 5}, ValueCase{"min(4;2;8)", 2}, ValueCase{"sum(1;2;3)", 6},
        ValueCase{"max(1;max(7;2))", 7}, ValueCase{"abs(-2)", 2}, ValueCase{"sqrt(16)", 4},
        ValueCase{"sqr(3)", 9}, ValueCase{"ceil(1.2)", 2}, ValueCase{"floor(-1.2)", -2},
        ValueCase{"sign(-3)", -1}, ValueCase{"sign(0)", 0}, ValueCase{"int(-2.5)", -2},
        ValueCase{"frac(2.25)", 0.25}, ValueCase{"roundto(1.2345;-2)", 1.23}, ValueCase{"roundto(2.5;0)", 2},
        ValueCase{"roundto(3.5;0)", 4}, ValueCase{"roundto(1250;2)", 1200}, ValueCase{"logn(2;8)", 3},
        ValueCase{"ldexp(3;2)", 12}, ValueCase{"ldexp(3;1e9)", INFINITY}, ValueCase{"sind(30)", 0.5},
        ValueCase{"cosd(60)", 0.5}, ValueCase{"atand(1)", 45}, ValueCase{"asind(1)", 90},
        ValueCase{"radtodeg(pi)", 180}, ValueCase{"degtorad(180)", std::numbers::pi}, ValueCase{"exp(0)", 1},
        ValueCase{"ln(1)", 0}, ValueCase{"log10(1000)", 3}, ValueCase{"lnxp1(0)", 0}, ValueCase{"tan(0)", 0},
        ValueCase{"neg(3)", -3}, ValueCase{"SQRT(4)", 2}));

// position is 1-based and counts characters; -1 means the error has no place in the text.
struct ErrorCase {
    const char *text;
    int code;
    int position;
    bool atSet;  // reported when the expression is written, not only when the result is read
};

std::ostream &operator<<(std::ostream &os, const ErrorCase &c) { return os << c.text; }

class FailsWith : public ::testing::TestWithParam<ErrorCase> {
protected:
    test_support::LocaleGuard locale_{OLESTR('.')};
};

// Whatever the stage, a reported error leaves the result at 0.
TEST_P(FailsWith, CodePositionAndStage) {
    const ErrorCase &c = GetParam();
    const Outcome o = Evaluate(c.text);
    EXPECT_EQ(o.error.FCode, c.code);
    EXPECT_EQ(o.error.FPosition, c.position);
    // An error found only when the result is read must not show up right after SetExpression.
    EXPECT_EQ(o.setCode, c.atSet ? c.code : 0);
    EXPECT_EQ(o.result, 0);
}

// Traced positions: "1/0" reports 2, the slash. "1+tand(270)" reports 3, the first letter of the
// function. "1e5+*2" reports 8 because positions count in the rewritten "1*10^5+*2", where the
// stray * is the 8th character. "max(4)" passes writing, since max takes any number of arguments,
// and fails only on calculation. "abs(1;2)" fails at once. "2*e" is not exponent notation because
// no digit follows the e, so e is an unknown name.
INSTANTIATE_TEST_SUITE_P(
    Expressions, FailsWith,
    ::testing::Values(
        // domain checks, at the operator or function
        ErrorCase{"1/0", 101, 2, false}, ErrorCase{"1%0", 101, 2, false}, ErrorCase{"(-8)^(1/3)", 102, 5, false},
        ErrorCase{"sqrt(-1)", 103, 1, false}, ErrorCase{"asind(2)", 103, 1, false},
        ErrorCase{"acos(-1.5)", 103, 1, false}, ErrorCase{"ln(0)", 103, 1, false},
        ErrorCase{"logn(1;8)", 103, 1, false}, ErrorCase{"lnxp1(-1)", 103, 1, false},
        ErrorCase{"tand(90)", 104, 1, false}, ErrorCase{"1+tand(270)", 104, 3, false},
        // argument counts
        ErrorCase{"max(4)", 7, 1, false}, ErrorCase{"abs(1;2)", 15, 1, true}, ErrorCase{"sqrt 4", 7, 1, true},
        ErrorCase{"sqrt()", 7, 1, true}, ErrorCase{"max()", 7, 1, true}, ErrorCase{"roundto(1)", 7, 1, true},
        // brackets, operators and separators in the wrong place
        ErrorCase{"(1+2", 10, 1, true}, ErrorCase{"1+(2+(3", 10, 3, true}, ErrorCase{"1+2)", 9, 4, true},
        ErrorCase{"1)+2)", 9, 5, true}, ErrorCase{"*2", 5, 1, true}, ErrorCase{"1+^2", 5, 3, true},
        ErrorCase{"(/2)", 5, 2, true}, ErrorCase{"1+", 14, 2, true}, ErrorCase{"(1+)", 12, 4, true},
        ErrorCase{"max(1;)", 12, 7, true}, ErrorCase{";1", 13, 1, true}, ErrorCase{"max(;1)", 13, 5, true},
        ErrorCase{"max(1;;2)", 8, 7, true}, ErrorCase{"1e5+*2", 5, 8, true},
        // characters, numbers and names
        ErrorCase{"1#2", 2, 2, true}, ErrorCase{"2*й", 2, 3, true}, ErrorCase{"1..2", 4, 5, true},
        ErrorCase{"x+1", 3, 1, false}, ErrorCase{"2*e", 3, 3, false},
        // nothing or too much left on the stack
        ErrorCase{"()", 1, -1, false}, ErrorCase{"1;2", 1, -1, false},
        // validation lets these through with too few operands: an error, never a stray read
        ErrorCase{"2*-", 7, 2, false}, ErrorCase{"-", 7, 1, false}, ErrorCase{"--2", 7, 1, false}));

TEST(MathParserLocale, CommaSeparatorReadsBothMarksAndATrailingCommaAsSeparator) {
    test_support::LocaleGuard comma(OLESTR(','));
    // With ',' as the separator, both ',' and '.' are read as the decimal mark.
    EXPECT_DOUBLE_EQ(Evaluate("1,5").result, 1.5);
    EXPECT_DOUBLE_EQ(Evaluate("1.5").result, 1.5);
    // A comma followed by a space ends the number and acts as the argument separator, giving
    // max(1;2) = 2.
    EXPECT_DOUBLE_EQ(Evaluate("max(1, 2)").result, 2);
    // With no space after it, the comma joins the digits into 1.2, so max gets one argument: code
    // 7.
    const Outcome joined = Evaluate("max(1,2)");  // one number, 1.2
    EXPECT_EQ(joined.error.FCode, 7);
    // In "max(1 , 2)" the comma is the 7th character and starts a number with no digits: code 4 at
    // 7.
    const Outcome lone = Evaluate("max(1 , 2)");  // an empty number before the separator
    EXPECT_EQ(lone.error.FCode, 4);
    EXPECT_EQ(lone.error.FPosition, 7);
}

TEST(MathParserLocale, PointSeparatorReadsACommaAsThePoint) {
    test_support::LocaleGuard point(OLESTR('.'));
    // Even with '.' as the separator, ',' is still accepted as the decimal mark.
    EXPECT_DOUBLE_EQ(Evaluate("1,5").result, 1.5);
    EXPECT_EQ(Evaluate("max(1, 2)").error.FCode, 7);  // "1," is the number 1, then 1*2
}

TEST(MathParserStages, ExponentNotationIsWrittenOut) {
    // The whole "e3" becomes "*10^3", and a sign after the e stays with the power, as in "2*10^-3"
    // below.
    EXPECT_EQ(PrepareExpressionText(OLESTR("1.5E3")), OLESTR("1.5*10^3"));
    EXPECT_EQ(PrepareExpressionText(OLESTR("2e-3+(1)e+2")), OLESTR("2*10^-3+(1)*10^+2"));
    // first or last character, no digit after the sign, a letter before: left as they are
    EXPECT_EQ(PrepareExpressionText(OLESTR("e1+1e")), OLESTR("e1+1e"));
    // "be2" stays as it is because a letter comes before the e. "1e-x" stays because no digit
    // follows the sign.
    EXPECT_EQ(PrepareExpressionText(OLESTR("1e-x+be2")), OLESTR("1e-x+be2"));
}

// Writes the parser's item list, built by SetExpression, as text. Values are cut to integers,
// which is enough for the integer literals used here. Operators and functions appear by name, and
// each function gets "/" plus its argument count.
std::string Postfix(const char *text) {
    TMathParser parser;
    parser.SetExpression(platform::Utf8ToWide(text));
    std::string out;
    for (const TParserItem &i : parser.Items().Items()) {
        if (!out.empty()) out += ' ';
        out += i.FTypeStack == tsValue ? std::to_string(static_cast<int>(i.FValue)) : i.FName;
        if (i.FTypeStack == tsFunction) out += "/" + std::to_string(i.FArgumentsCount);
    }
    return out;
}

TEST(MathParserStages, PostfixOrder) {
    EXPECT_EQ(Postfix("1+2*3"), "1 2 3 * +");
    // The leading minus becomes the neg operator applied to 2 before ^, which is why "-2^2"
    // evaluates to 4.
    EXPECT_EQ(Postfix("-2^2"), "2 neg 2 ^");
    EXPECT_EQ(Postfix("2^-2"), "2 2 neg ^");
    EXPECT_EQ(Postfix("max(1;2+3;4)"), "1 2 3 + 4 max/3");
    // The implicit multiplication between a number and a name is written out as an explicit "*".
    EXPECT_EQ(Postfix("2pi"), "2 pi *");
    EXPECT_EQ(Postfix("max(min(1;2);3)"), "1 2 min/2 3 max/2");
}

// Items by index: 0 max, 1 (, 2 1, 3 ;, 4 (, 5 2, 6 ;, 7 ), 8 ;, 9 3, 10 ).
TEST(MathParserStages, ArgumentCountOfAFunction) {
    TParserStack items;
    for (const char *n : {"max", "(", "1", ";", "(", "2", ";", ")", ";", "3", ")"})
        items.Add(std::string_view(n) == "1" || std::string_view(n) == "2" || std::string_view(n) == "3"
                      ? TParserItem(1.0, 0)
                      : (std::string_view(n) == ";" ? TParserItem(tsSeparator, 0, ";") : TParserItem(n, 0)));
    // For the function at index 0, only the separators at bracket depth one count (indexes 3 and
    // 8), so 2 separators give 3 arguments.
    items.SetArgCount(0);
    EXPECT_EQ(items.ArgCount(0), 3);  // the separator inside the inner brackets does not count
    items.Add(TParserItem("sqrt", 0));
    items.SetArgCount(items.Count() - 1);
    // sqrt is the last item, with nothing after it, so it gets 0 arguments.
    EXPECT_EQ(items.ArgCount(items.Count() - 1), 0);
    // CountType counts every separator, the inner one at index 6 included.
    EXPECT_EQ(items.CountType(tsSeparator), 3);
    EXPECT_EQ(items.First(tsLeftBracket), 1);
    EXPECT_EQ(items.Last(tsRightBracket), 10);
    items.Clear(tsSeparator);
    EXPECT_FALSE(items.Contains(tsSeparator));
}

// tick is a function variable that adds one on each call. An expression using it is calculated
// again on every read: 1*10, then 2*10.
TEST(MathParserResult, CalculatesOnceUnlessVariablesAreUsed) {
    TMathParser parser;
    int calls = 0;
    parser.Variables().Add("tick", [&calls] { return static_cast<double>(++calls); });
    parser.SetExpression(OLESTR("TICK*10"));
    EXPECT_EQ(parser.ParserResult(), 10);
    EXPECT_EQ(parser.ParserResult(), 20);  // a variable is read again on every read
    parser.Variables().Add("x", 4);
    // "3+4" uses no variable, so its result is calculated once and kept.
    parser.SetExpression(OLESTR("3+4"));
    EXPECT_EQ(parser.ParserResult(), 7);
    parser.Variables().Add("tick", 100);  // the list no longer holds a variable: kept result
    EXPECT_EQ(parser.ParserResult(), 7);
    parser.SetExpression(OLESTR("x*2"));
    // x was added earlier with the value 4, so x*2 reads 8.
    EXPECT_EQ(parser.ParserResult(), 8);
}

// Writing identical text leaves the error and the result untouched. Writing new text clears the
// error at once.
TEST(MathParserResult, SameTextChangesNothingAndEmptyTextGivesNoStaleResult) {
    TMathParser parser;
    parser.SetExpression(OLESTR("1/0"));
    EXPECT_EQ(parser.ParserResult(), 0);
    EXPECT_EQ(parser.GetLastError().FCode, 101);
    parser.SetExpression(OLESTR("1/0"));  // same text: the error stays
    EXPECT_EQ(parser.GetLastError().FCode, 101);
    parser.SetExpression(OLESTR("1+2"));
    EXPECT_EQ(parser.GetLastError().FCode, 0);
    EXPECT_EQ(parser.ParserResult(), 3);
    parser.SetExpression(OLESTR(""));
    // Empty text gives code 1 and a result of 0, not the 3 left from "1+2".
    EXPECT_EQ(parser.ParserResult(), 0);
    EXPECT_EQ(parser.GetLastError().FCode, 1);
    EXPECT_EQ(parser.Expression(), OLESTR(""));
}

TEST(MathParserResult, OnErrorReportsEachStageThatFails) {
    TMathParser parser;
    std::vector<std::pair<int, int>> seen;
    // The callback records each report as a pair of code and position.
    parser.OnError = [&seen](TMathParser &, const TError &e) { seen.emplace_back(e.FCode, e.FPosition); };
    // An unclosed bracket is found while writing: code 10 at position 3.
    parser.SetExpression(OLESTR("2*(3"));
    // An unknown name passes writing and is reported only by the ParserResult call that follows.
    parser.SetExpression(OLESTR("y"));
    parser.ParserResult();
    // A valid expression triggers no report, so exactly two pairs are expected.
    parser.SetExpression(OLESTR("2"));
    parser.ParserResult();
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{10, 3}, {3, 1}}));
}

TEST(MathParserVariables, NamesIgnoreCaseAndAFunctionValueCannotBeWritten) {
    TVariables vars;
    vars.Add("Rate", 2.5);
    // Lookup ignores letter case.
    ASSERT_NE(vars.Find("RATE"), nullptr);
    EXPECT_EQ(vars.Find("rate")->Value(), 2.5);
    vars.Find("rate")->SetValue(3);
    EXPECT_EQ(vars.Find("Rate")->Value(), 3);
    // A variable backed by a function cannot be given a value; SetValue on it throws
    // std::logic_error.
    vars.Add("now", [] { return 42.0; });
    try {
        vars.Find("NOW")->SetValue(1);
        FAIL() << "no exception";
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "Fehler: Value is a function");
    }
}

TEST(MathParserOperators, TableOrderAndLookup) {
    const TOperatoren ops = TOperatoren::Standard();
    // The standard table has 39 entries, starting with neg at priority 4. max takes a variable
    // count (-1) and logn takes exactly 2. pi is not in the table, although "2pi" evaluates.
    EXPECT_EQ(ops.Count(), 39);
    EXPECT_EQ(ops[0].FName, "neg");
    EXPECT_EQ(ops[0].FPriority, 4);
    EXPECT_EQ(ops.IndexOfName("^"), 5);
    EXPECT_EQ(ops.GetOp("MAX")->FArguments, -1);
    EXPECT_EQ(ops.GetOp("logn")->FArguments, 2);
    EXPECT_EQ(ops[ops.Count() - 1].FName, "exp");
    EXPECT_FALSE(ops.Contains("pi"));
}

TEST(MathParserErrors, Texts) {
    WideString text = OLESTR("kept");
    // Code 0 clears the text.
    GetErrorText(0, text);
    EXPECT_EQ(text, OLESTR(""));
    GetErrorText(101, text);
    EXPECT_EQ(text, OLESTR("Division by zero"));
    GetErrorText(2, text);
    EXPECT_EQ(text, OLESTR("Invalid car"));
    GetErrorText(104, text);
    EXPECT_EQ(text, OLESTR("Invalid parameter value for tangens-function"));
    // Codes 15 and 6 leave the given text as it was, so the caller's previous text survives.
    text = OLESTR("kept");
    GetErrorText(15, text);
    EXPECT_EQ(text, OLESTR("kept"));
    GetErrorText(6, text);
    EXPECT_EQ(text, OLESTR("kept"));
}

}  // namespace
