// The operators, functions and named constants of the expression evaluator: TOperator and its
// owning list TOperatoren (the built-in table with priorities, argument counts, results and domain
// checks), TVar and TVariables. Nothing here parses or orders an expression; that is the stages'
// work (math_stages.h).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace templates {

// The argument values of one operator or function call, in the order written.
using TArgs = std::span<const double>;
using TOperatorFunc = double (*)(TArgs);
// 0 when the arguments are in the domain, else the evaluator's error code.
using TOperatorErrorFunc = int (*)(TArgs);

struct TOperator {
    std::string FName;       // compared without regard to case
    int FPriority = 0;       // 0 for functions
    int FArguments = 0;      // -1: any number
    TOperatorFunc FFunc = nullptr;
    TOperatorErrorFunc FErrorFunc = nullptr;  // optional
};

class TOperatoren {
public:
    // The built-in table, in its fixed order.
    static TOperatoren Standard();

    void Add(TOperator op) { FItems.push_back(std::move(op)); }
    // The first operator whose name matches, or null.
    const TOperator *GetOp(std::string_view name) const;
    int IndexOfName(std::string_view name) const;
    bool Contains(std::string_view name) const { return IndexOfName(name) >= 0; }
    const TOperator &operator[](int index) const { return FItems[static_cast<size_t>(index)]; }
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    std::vector<TOperator> FItems;
};

// One named constant: a fixed value or a function that yields it on every read.
class TVar {
public:
    TVar(std::string name, double value) : FName(std::move(name)), FValue(value) {}
    TVar(std::string name, std::function<double()> func)
        : FName(std::move(name)), FValueFunc(std::move(func)) {}

    const std::string &Name() const { return FName; }
    double Value() const { return FValueFunc ? FValueFunc() : FValue; }
    // Throws std::logic_error "Fehler: Value is a function" for a variable backed by a function.
    void SetValue(double value);

private:
    std::string FName;
    double FValue = 0;
    std::function<double()> FValueFunc;
};

// Named constants; names are stored and looked up in upper case, so they ignore case.
class TVariables {
public:
    // Adds the variable or, when the name exists, replaces it.
    void Add(std::string_view name, double value);
    void Add(std::string_view name, std::function<double()> func);
    TVar *Find(std::string_view name);
    const TVar *Find(std::string_view name) const;

private:
    void Put(TVar var);
    std::vector<TVar> FItems;
};

// ASCII letters folded to upper / lower case.
std::string AsciiUpperCopy(std::string_view s);
bool SameNameAscii(std::string_view a, std::string_view b);

}  // namespace templates
