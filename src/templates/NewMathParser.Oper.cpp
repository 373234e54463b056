// The built-in operators and functions of the evaluator as one table (name, priority, argument
// count, result, domain check), and the lists of operators and named constants.
#include "templates/NewMathParser.Oper.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "templates/math_error.h"

namespace templates {

namespace {

constexpr double kPi = std::numbers::pi;
// Degree and radian factors shared by radtodeg, degtorad and the degree-based trigonometric
// entries. A converted right angle such as 90 * kDegToRad equals pi/2 only up to rounding, so the
// degree pole check compares with a tolerance rather than exactly.
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// Gives true for any finite non-integral value. NaN also gives true, because NaN never equals
// itself. Infinities give false, because trunc returns them unchanged.
bool HasFraction(double x) { return x != std::trunc(x); }
// NaN compares false on both sides, so a NaN argument is not reported as outside [-1, 1].
bool OutsideUnit(double x) { return x < -1.0 || x > 1.0; }

// Rounds to the multiple of 10^round(digits), halves to even. Powers of ten are applied by
// dividing or multiplying by the exact integer power, so 1.2345 at -2 gives exactly 1.23.
double RoundTo(double value, double digits) {
    // digits is first rounded to an integer with nearbyint, which rounds halves to even under the
    // default rounding mode. The value is rounded the same way. Example: value 1250 with digits 2
    // gives factor 100 and 12.5, which rounds to 12, so the result is 1200.
    const double d = std::nearbyint(digits);
    if (std::isnan(d)) return std::nan("");
    const double factor = std::pow(10.0, std::fabs(d));
    if (d < 0) {
        const double scaled = value * factor;
        if (!std::isfinite(scaled)) return value;  // finer than the double can hold
        return std::nearbyint(scaled) / factor;
    }
    if (!std::isfinite(factor)) return 0.0;  // every finite value is nearer 0 than 10^400
    return std::nearbyint(value / factor) * factor;
}

// a * 2^round(b); b is clamped to a range beyond which the result overflows or vanishes anyway.
double LdExp(double value, double power) {
    const double d = std::nearbyint(power);
    if (std::isnan(d)) return std::nan("");
    // The clamp comes before the cast, so an infinite or huge power still converts to a defined
    // int.
    return std::ldexp(value, static_cast<int>(std::clamp(d, -5000.0, 5000.0)));
}

// Starts from the first value, or gives 0 for an empty span. A NaN as the first value survives to
// the result, because std::max and std::min keep their first operand when the comparison is false.
// A NaN later in the list is passed over for the same reason.
double Extreme(TArgs a, bool largest) {
    double r = a.empty() ? 0.0 : a[0];
    for (double x : a) r = largest ? std::max(r, x) : std::min(r, x);
    return r;
}

// The checks read a[0] and a[1] directly, so they rely on the calculator passing at least the
// row's declared number of arguments.
int NeedTwoOrMore(TArgs a) { return a.size() < 2 ? meNotEnoughArguments : meNone; }
int NeedOneOnly(TArgs a) { return a.size() >= 2 ? meTooManyArguments : meNone; }
// a[1] is the divisor because arguments arrive in written order: 7/0 gives a = {7, 0}.
int NonZeroDivisor(TArgs a) { return a[1] == 0 ? meDivisionByZero : meNone; }
int UnitDomain(TArgs a) { return OutsideUnit(a[0]) ? meInvalidParameter : meNone; }
int PositiveDomain(TArgs a) { return a[0] <= 0 ? meInvalidParameter : meNone; }

// Tangent poles: radians compared exactly, degrees within 0.0001 rad of 90 and 270 degrees.
int TanPole(TArgs a) { return (a[0] == kPi / 2 || a[0] == 3 * kPi / 2) ? meInvalidTangent : meNone; }
// The tolerance is in radians, about 0.0057 degrees. Example: 89.995 degrees lies 0.005 degrees,
// about 0.0000873 rad, from pi/2, so it is refused as well.
int TanDegPole(TArgs a) {
    const double r = a[0] * kDegToRad;
    return (std::fabs(r - kPi / 2) < 0.0001 || std::fabs(r - 3 * kPi / 2) < 0.0001) ? meInvalidTangent
                                                                                 : meNone;
}

// One built-in entry, copied field by field into a TOperator by Standard. Priority 0 marks a
// function; among operators, neg (4) binds tighter than ^ (3), which binds tighter than * / % (2),
// which bind tighter than + and - (1). An argument count of -1 means any number, and a null check
// accepts every argument value.
struct Row {
    const char *name;
    int priority;
    int arguments;
    TOperatorFunc func;
    TOperatorErrorFunc check;
};

// The order matters: GetOp returns the first match, and the order is part of the public list.
const Row kTable[] = {
    {"neg", 4, 1, [](TArgs a) { return -a[0]; }, nullptr},
    {"+", 1, 2, [](TArgs a) { return a[0] + a[1]; }, nullptr},
    {"-", 1, 2, [](TArgs a) { return a[0] - a[1]; }, nullptr},
    {"*", 2, 2, [](TArgs a) { return a[0] * a[1]; }, nullptr},
    {"/", 2, 2, [](TArgs a) { return a[0] / a[1]; }, NonZeroDivisor},
    {"^", 3, 2, [](TArgs a) { return std::pow(a[0], a[1]); },
     [](TArgs a) -> int { return (HasFraction(a[1]) && a[0] < 0) ? meInvalidPower : meNone; }},
    {"%", 2, 2, [](TArgs a) { return a[0] - a[1] * std::trunc(a[0] / a[1]); }, NonZeroDivisor},
    {"abs", 0, 1, [](TArgs a) { return std::fabs(a[0]); }, NeedOneOnly},
    {"max", 0, -1, [](TArgs a) { return Extreme(a, true); }, NeedTwoOrMore},
    {"min", 0, -1, [](TArgs a) { return Extreme(a, false); }, NeedTwoOrMore},
    {"roundto", 0, 2, [](TArgs a) { return RoundTo(a[0], a[1]); }, nullptr},
    {"sqrt", 0, 1, [](TArgs a) { return std::sqrt(a[0]); },
     [](TArgs a) -> int { return a[0] < 0 ? meInvalidParameter : meNone; }},
    {"sqr", 0, 1, [](TArgs a) { return a[0] * a[0]; }, nullptr},
    {"sum", 0, -1,
     [](TArgs a) {
         // Adds in written order starting from 0. NeedTwoOrMore rejects sum with one argument
         // before this runs.
         double s = 0;
         for (double x : a) s += x;
         return s;
     },
     NeedTwoOrMore},
    {"ceil", 0, 1, [](TArgs a) { return std::ceil(a[0]); }, nullptr},
    {"floor", 0, 1, [](TArgs a) { return std::floor(a[0]); }, nullptr},
    {"sign", 0, 1, [](TArgs a) { return a[0] > 0 ? 1.0 : (a[0] < 0 ? -1.0 : 0.0); }, nullptr},
    {"int", 0, 1, [](TArgs a) { return std::trunc(a[0]); }, nullptr},
    {"frac", 0, 1, [](TArgs a) { return a[0] - std::trunc(a[0]); }, nullptr},
    {"sin", 0, 1, [](TArgs a) { return std::sin(a[0]); }, nullptr},
    {"cos", 0, 1, [](TArgs a) { return std::cos(a[0]); }, nullptr},
    {"tan", 0, 1, [](TArgs a) { return std::tan(a[0]); }, TanPole},
    {"asin", 0, 1, [](TArgs a) { return std::asin(a[0]); }, UnitDomain},
    {"acos", 0, 1, [](TArgs a) { return std::acos(a[0]); }, UnitDomain},
    {"atan", 0, 1, [](TArgs a) { return std::atan(a[0]); }, nullptr},
    {"radtodeg", 0, 1, [](TArgs a) { return a[0] * kRadToDeg; }, nullptr},
    {"degtorad", 0, 1, [](TArgs a) { return a[0] * kDegToRad; }, nullptr},
    {"sind", 0, 1, [](TArgs a) { return std::sin(a[0] * kDegToRad); }, nullptr},
    {"cosd", 0, 1, [](TArgs a) { return std::cos(a[0] * kDegToRad); }, nullptr},
    {"tand", 0, 1, [](TArgs a) { return std::tan(a[0] * kDegToRad); }, TanDegPole},
    {"asind", 0, 1, [](TArgs a) { return std::asin(a[0]) * kRadToDeg; }, UnitDomain},
    {"acosd", 0, 1, [](TArgs a) { return std::acos(a[0]) * kRadToDeg; }, UnitDomain},
    {"atand", 0, 1, [](TArgs a) { return std::atan(a[0]) * kRadToDeg; }, nullptr},
    {"ln", 0, 1, [](TArgs a) { return std::log(a[0]); }, PositiveDomain},
    {"lnxp1", 0, 1, [](TArgs a) { return std::log1p(a[0]); },
     [](TArgs a) -> int { return a[0] <= -1 ? meInvalidParameter : meNone; }},
    {"ldexp", 0, 2, [](TArgs a) { return LdExp(a[0], a[1]); }, nullptr},
    {"log10", 0, 1, [](TArgs a) { return std::log10(a[0]); }, PositiveDomain},
    {"logn", 0, 2, [](TArgs a) { return std::log(a[1]) / std::log(a[0]); },
     [](TArgs a) -> int { return (a[0] <= 0 || a[1] <= 0 || a[0] == 1) ? meInvalidParameter : meNone; }},
    {"exp", 0, 1, [](TArgs a) { return std::exp(a[0]); }, nullptr},
};

// Only a to z change. Every other byte, including each byte of a multi-byte UTF-8 sequence, passes
// through unchanged, so names fold case for Latin letters only.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string AsciiUpperCopy(std::string_view s) {
    std::string r(s);
    for (char &c : r) c = AsciiUpper(c);
    return r;
}

// The sizes are compared first, so names of different length never match. "Sin" and "SIN" match.
bool SameNameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

TOperatoren TOperatoren::Standard() {
    // The table is turned into a list once, on the first call; the language guarantees that a
    // local static is initialised only once. Each call returns a copy, so Add on one parser's list
    // never reaches the shared list or other parsers.
    static const TOperatoren standard = [] {
        TOperatoren list;
        list.FItems.reserve(std::size(kTable));
        for (const Row &r : kTable) list.Add({r.name, r.priority, r.arguments, r.func, r.check});
        return list;
    }();
    return standard;
}

// Linear search with a case-insensitive comparison; with duplicate names, the earlier entry wins.
int TOperatoren::IndexOfName(std::string_view name) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (SameNameAscii(FItems[i].FName, name)) return static_cast<int>(i);
    return -1;
}

const TOperator *TOperatoren::GetOp(std::string_view name) const {
    const int i = IndexOfName(name);
    // The pointer refers into FItems, so a later Add that reallocates the vector leaves it
    // dangling.
    return i < 0 ? nullptr : &FItems[static_cast<size_t>(i)];
}

void TVar::SetValue(double value) {
    // A function-backed variable yields its value from the function on every read, so a stored
    // value would be ignored; the call refuses instead.
    if (FValueFunc) throw std::logic_error("Fehler: Value is a function");
    FValue = value;
}

void TVariables::Put(TVar var) {
    // The whole TVar is overwritten in place. A name keeps its position, and a function can
    // replace a fixed value or the reverse.
    if (TVar *existing = Find(var.Name())) {
        *existing = std::move(var);
        return;
    }
    FItems.push_back(std::move(var));
}

// Names are stored in upper case, so adding "x" after "X" replaces the first entry rather than
// adding a second.
void TVariables::Add(std::string_view name, double value) { Put(TVar(AsciiUpperCopy(name), value)); }

void TVariables::Add(std::string_view name, std::function<double()> func) {
    Put(TVar(AsciiUpperCopy(name), std::move(func)));
}

// Linear search with the first match returned. The pointer becomes invalid after an Add that
// appends and reallocates.
TVar *TVariables::Find(std::string_view name) {
    for (TVar &v : FItems)
        if (SameNameAscii(v.Name(), name)) return &v;
    return nullptr;
}

const TVar *TVariables::Find(std::string_view name) const {
    // The mutable overload only reads, so forwarding to it from the const overload changes no
    // state.
    return const_cast<TVariables *>(this)->Find(name);
}

}  // namespace templates
