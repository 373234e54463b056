// The delivery slip's template and data. Every level of a template is a table whose rows are the
// level's elements: sections (4 columns), composite strings (5), composite fields (13) and fields
// (9); the data is a table of sections (name, parameters), each parameter table (name, value).
#include "demo_slip.h"

#include <string>

#include "host_json.h"

namespace cli {

using nlohmann::json;

namespace {

enum THorizontalAlign { kLeft = 0, kRight = 1, kCentre = 2 };
enum TTextPlacement { kWrap = 0, kOneRow = 1 };
enum TFieldType { kText = 0, kNumber = 1 };

// A field (9 columns): Name, Fixed, Predefined, Type, Format, IsParameter, Prefix, Postfix, Value.
json FixedText(const std::string &text) { return json::array({"", false, false, kText, "", false, "", "", text}); }

json Parameter(const std::string &name, TFieldType type = kText, const std::string &format = "",
               const std::string &prefix = "", const std::string &postfix = "") {
    return json::array({name, false, false, type, format, true, prefix, postfix, ""});
}

// A composite field, one column of a row (13 columns): Fixed, Resizable, Length, HorizontalAlign,
// VerticalAlign, TextPlacement, FontSize, Bold, Italic, Underline, Inversion, Fields, DisplayType.
// A resizable column of Length 1 takes what the fixed columns leave of the row.
json Column(const json &field, int length, THorizontalAlign align = kLeft, TTextPlacement placement = kOneRow) {
    return json::array({false, false, length, align, 0, placement, false, false, false, false, false,
                        JsonTable(9, json::array({field})), 0});
}

json RestOfRow(const json &field, THorizontalAlign align = kLeft, TTextPlacement placement = kOneRow) {
    json column = Column(field, 1, align, placement);
    column[1] = true;
    return column;
}

// A composite string (5 columns): Fixed, MinRows, MaxRows, CompositeFields, PrintEmptyData.
json Line(const json &columns, int maxRows = 1) { return json::array({false, 1, maxRows, JsonTable(13, columns), false}); }

// A section (4 columns): Name, Fixed, Predefined, CompositeStrings.
json Section(const std::string &name, const json &lines) {
    return json::array({name, false, false, JsonTable(5, lines)});
}

// Money with two decimals and a point, whatever the system's separator.
constexpr const char *kMoney = "NFD=2;NDS=.";

json Parameters(const json &pairs) { return JsonTable(2, pairs); }

}  // namespace

json SlipTemplate() {
    json heading = Section("Шапка", json::array({
        Line(json::array({RestOfRow(FixedText("СЛИП ДОСТАВКИ"), kCentre)})),
        Line(json::array({Column(FixedText("Заказ"), 10), RestOfRow(Parameter("Order"), kRight)})),
    }));
    json item = Section("Позиция", json::array({
        Line(json::array({RestOfRow(Parameter("Name"), kLeft, kWrap),
                          Column(Parameter("Quantity", kNumber, "NFD=0", "", " шт"), 6, kRight),
                          Column(Parameter("Sum", kNumber, kMoney), 10, kRight)}),
             2),
    }));
    json total = Section("Итог", json::array({
        Line(json::array({Column(FixedText("ИТОГО"), 10), RestOfRow(Parameter("Total", kNumber, kMoney), kRight)})),
        Line(json::array({Column(FixedText("в т.ч. НДС 20%"), 16),
                          RestOfRow(Parameter("Total", kNumber, std::string("EXPR=V*20/120;") + kMoney), kRight)})),
    }));
    json footer = Section("Подвал", json::array({
        Line(json::array({RestOfRow(Parameter("Address", kText, "", "Адрес: "), kLeft, kWrap)}), 3),
        Line(json::array({RestOfRow(Parameter("Courier", kText, "", "Курьер: "))})),
        Line(json::array({Column(FixedText("Подпись"), 10), RestOfRow(FixedText(std::string(48, '_')))})),
    }));
    return JsonTable(4, json::array({heading, item, total, footer}));
}

json SlipData() {
    auto money = [](const char *amount) { return json{{"cy", amount}}; };
    return JsonTable(2, json::array({
        json::array({"Шапка", Parameters(json::array({json::array({"Order", "Д-1027"})}))}),
        json::array({"Позиция", Parameters(json::array({json::array({"Name", "Пицца Маргарита 30 см"}),
                                                         json::array({"Quantity", 1}),
                                                         json::array({"Sum", money("650")})}))}),
        json::array({"Позиция", Parameters(json::array({json::array({"Name", "Морс клюквенный"}),
                                                         json::array({"Quantity", 2}),
                                                         json::array({"Sum", money("300")})}))}),
        json::array({"Итог", Parameters(json::array({json::array({"Total", money("950")})}))}),
        json::array({"Подвал", Parameters(json::array({json::array({"Address", "ул. Садовая, д. 5, кв. 12"}),
                                                        json::array({"Courier", "Петров"})}))}),
    }));
}

}  // namespace cli
