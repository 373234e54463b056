// Document template benchmarks.
//   OneShot/Kestrel, OneShot/muParser: the same expressions evaluated the way templates use the
//     evaluator, a new parser for every value (construct, set the expression, read the result).
//   RenderTemplate/100Rows: a header, 100 item lines (a wrapping name, a quantity and a computed
//     sum) and a footer rendered to 48 columns, from building the model to the text.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "automation/variant.h"
#include "platform/locale.h"
#include "templates/NewMathParser.h"
#include "templates/uTemplateObj.h"

#ifdef KESTREL_BENCH_MUPARSER
#include <muParser.h>
#endif

namespace {

// Each expression is held in two spellings that differ only in the argument separator.
struct Expression {
    const char *ours;      // ";" between arguments
    const char *muparser;  // "," between arguments
};

// The ten entries cover operator precedence, parentheses, power, unary minus, exponent notation
// and functions with varying argument counts. SameResults checks that both evaluators agree on
// each one.
const Expression kExpressions[] = {
    {"3.14159*2", "3.14159*2"},
    {"12.5*3+1", "12.5*3+1"},
    {"(100-15)/4", "(100-15)/4"},
    {"2^10-1", "2^10-1"},
    {"max(1;5;3)", "max(1,5,3)"},
    {"sqrt(16)+abs(-2)", "sqrt(16)+abs(-2)"},
    {"-2.5*4+10/3", "-2.5*4+10/3"},
    {"1.5e3/2", "1.5e3/2"},
    {"sin(0.5)*cos(0.5)", "sin(0.5)*cos(0.5)"},
    {"min(12.5;3*4)+sum(1;2;3)", "min(12.5,3*4)+sum(1,2,3)"},
};

// The decimal separator is fixed to '.', so literals such as "12.5" read the same whatever the
// process locale is. Every benchmark path sets it before parsing.
void FixPointLocale() {
    platform::LocaleFormat f;
    f.decimalSeparator = OLESTR('.');
    platform::SetLocaleForTests(f);
}

// A parser is built, given its text and read once per expression per iteration, so construction is
// timed too. The sum passes through DoNotOptimize so the results are used. Items are iterations
// times the ten expressions.
void OneShotKestrel(benchmark::State &state) {
    FixPointLocale();
    std::vector<WideString> texts;
    for (const Expression &e : kExpressions) texts.push_back(platform::Utf8ToWide(e.ours));
    double sum = 0;
    for (auto _ : state) {
        for (const WideString &t : texts) {
            templates::TMathParser parser;
            parser.SetExpression(t);
            sum += parser.ParserResult();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(OneShotKestrel)->Name("OneShot/Kestrel");

#ifdef KESTREL_BENCH_MUPARSER
// Both evaluators must agree on every expression before their speed is compared.
bool SameResults() {
    FixPointLocale();
    for (const Expression &e : kExpressions) {
        templates::TMathParser ours;
        ours.SetExpression(platform::Utf8ToWide(e.ours));
        mu::Parser theirs;
        theirs.SetExpr(e.muparser);
        const double a = ours.ParserResult(), b = theirs.Eval();
        // The tolerance is relative to the expected value but never below 1e-12. For b = 1023 it
        // is about 1.02e-9. A nonzero error code from our parser also counts as disagreement.
        if (ours.GetLastError().FCode != 0 || std::fabs(a - b) > 1e-12 * std::fmax(1.0, std::fabs(b))) return false;
    }
    return true;
}

// The locale is set inside SameResults, which runs before any timing. A single disagreement skips
// this benchmark entirely.
void OneShotMuParser(benchmark::State &state) {
    if (!SameResults()) {
        state.SkipWithError("the evaluators disagree on an expression");
        return;
    }
    std::vector<std::string> texts;
    for (const Expression &e : kExpressions) texts.emplace_back(e.muparser);
    double sum = 0;
    for (auto _ : state) {
        for (const std::string &t : texts) {
            mu::Parser parser;
            parser.SetExpr(t);
            sum += parser.Eval();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(OneShotMuParser)->Name("OneShot/muParser");
#endif

// ---- a template of about a hundred rows --------------------------------------------------------

Variant Str(const std::string &s) { return Variant::Str(platform::Utf8ToWide(s)); }

// Each inner vector is one row (second index) and its cells fill columns from 0 (first index). A
// row shorter than columns leaves its remaining cells unset, and Table({}, 2) has no rows.
Variant Table(const std::vector<std::vector<Variant>> &cells, int columns) {
    VariantArray a = VariantArray::Table(static_cast<ULONG>(columns), static_cast<ULONG>(cells.size()));
    for (size_t e = 0; e < cells.size(); ++e)
        for (size_t c = 0; c < cells[e].size(); ++c) a.Put(static_cast<LONG>(c), static_cast<LONG>(e), cells[e][c]);
    return a.ToVariant();
}

// Builds one row of nine cells. The sixth cell is true exactly when name is non-empty, and fixed
// goes in the last cell.
Variant Field(const std::string &name, int type, const std::string &format, const std::string &fixed) {
    return Table({{Str(name), Variant::Bool(false), Variant::Bool(false), Variant::Int(type), Str(format),
                   Variant::Bool(!name.empty()), Str(""), Str(""), Str(fixed)}},
                 9);
}

// The thirteen cells match the width that String gives its columns table, and fields sits in the
// twelfth cell.
std::vector<Variant> Column(bool resizable, int length, int align, int placement, Variant fields) {
    return {Variant::Bool(false), Variant::Bool(resizable), Variant::Int(length), Variant::Int(align), Variant::Int(0),
            Variant::Int(placement), Variant::Bool(false), Variant::Bool(false), Variant::Bool(false),
            Variant::Bool(false), Variant::Bool(false), std::move(fields), Variant::Int(0)};
}

// Builds one row of five cells, with the columns wrapped as a thirteen-column table in the fourth
// cell.
Variant String(std::vector<std::vector<Variant>> columns) {
    return Table({{Variant::Bool(false), Variant::Int(1), Variant::Int(3), Table(columns, 13), Variant::Bool(false)}},
                 5);
}

// The three rows are named Header, Item and Footer, which are the names that HundredRowData uses
// for its sections.
Variant HundredRowTemplate() {
    const Variant header = String({Column(true, 1, 2, 1, Field("", 0, "", "ТОВАРНЫЙ ЧЕК"))});
    const Variant item = String({Column(true, 1, 0, 0, Field("Name", 0, "", "")),
                                 Column(false, 8, 1, 1, Field("Qty", 1, "ND=8;NFD=3", "")),
                                 Column(false, 10, 1, 1, Field("Price", 1, "EXPR=V*1.2;ND=10;NFD=2", ""))});
    const Variant footer = String({Column(true, 1, 1, 1, Field("Total", 1, "NFD=2", ""))});
    return Table({{Str("Header"), Variant::Bool(false), Variant::Bool(false), header},
                  {Str("Item"), Variant::Bool(false), Variant::Bool(false), item},
                  {Str("Footer"), Variant::Bool(false), Variant::Bool(false), footer}},
                 4);
}

// Produces 102 rows: one Header with an empty two-column table, 100 Item rows and one Footer. Item
// i has Qty 1 + i % 7 (cycling 1 to 7) and Price 10.5 + i. For example, i = 9 gives "Товар номер
// 10", Qty 3 and Price 19.5.
Variant HundredRowData() {
    std::vector<std::vector<Variant>> sections;
    sections.push_back({Str("Header"), Table({}, 2)});
    for (int i = 0; i < 100; ++i) {
        // The UTF-8 text takes 22 bytes before the number, so three digits and the terminator fit
        // in 32. snprintf would truncate anything longer.
        char name[32];
        std::snprintf(name, sizeof name, "Товар номер %d", i + 1);
        sections.push_back({Str("Item"), Table({{Str("Name"), Str(name)},
                                                {Str("Qty"), Variant::Double(1 + i % 7)},
                                                {Str("Price"), Variant::Double(10.5 + i)}},
                                               2)});
    }
    sections.push_back({Str("Footer"), Table({{Str("Total"), Variant::Double(12345.678)}}, 2)});
    return Table(sections, 2);
}

// The template and data are built before the loop, so only RenderTemplate at 48 columns is timed.
// The summed lengths keep the output in use.
void RenderHundredRows(benchmark::State &state) {
    FixPointLocale();
    const Variant t = HundredRowTemplate();
    const Variant d = HundredRowData();
    size_t length = 0;
    for (auto _ : state) length += templates::RenderTemplate(t.get(), d.get(), 48).size();
    benchmark::DoNotOptimize(length);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RenderHundredRows)->Name("RenderTemplate/100Rows")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
