// The demonstration's calls: a shift opened, cash taken in, a fiscal receipt of three items under
// two taxes with a discount on one line and two payments (card, then cash with change), a
// non-fiscal receipt of the same shape printed as text, a delivery slip uploaded as a document
// template and printed from an order's data, the X report, the Z report closing the shift, and the
// counters.
#include "demo_run.h"

#include "demo_slip.h"
#include "host_json.h"

namespace cli {

using nlohmann::json;

namespace {

json Cy(const char *amount) { return json{{"cy", amount}}; }

// One ItemTable row (22 columns): name, department, price, quantity, discount, sum, tax code.
json Item(const char *name, const char *price, double quantity, const char *discount, const char *sum, int taxCode) {
    return json::array({name, "", "", 1, Cy(price), quantity, "", Cy(discount), Cy("0"), Cy(sum), -1, Cy("0"), Cy("0"),
                        -1, Cy("0"), Cy("0"), "", "", "", taxCode, 1, 4});
}

// One PaymentTable row (5 columns): payment type (0 cash, 1 card), sum, name.
json Payment(int type, const char *sum, const char *name) { return json::array({type, Cy(sum), "", name, ""}); }

// CommonParameters (23 entries): receipt kind, fiscal or not, total, header, footer, cashier.
json Common(bool fiscal, const char *total, const char *header, const char *footer) {
    return json::array({0, fiscal, 0, Cy("0"), Cy(total), "", header, footer, 1, 2, 0, nullptr, "Кассир Иванова",
                        "", 0, "", "", "", "", "", false, -1, false});
}

json SettingsTable(const std::string &deviceId, const TSettingValues &connection) {
    json rows = json::array();
    for (const auto &[id, value] : connection) rows.push_back(json::array({id, VariantToJson(value)}));
    rows.push_back(json::array({"HeaderText", "Магазин «Пекарня» (" + deviceId + ")"}));
    rows.push_back(json::array({"FooterText", "Спасибо за покупку!"}));
    return JsonTable(2, rows);
}

}  // namespace

json DemoRun(const std::string &deviceId, const TSettingValues &connection) {
    json fiscalReceipt = json::array({
        JsonTable(22, json::array({Item("Хлеб бородинский", "45.50", 2.0, "0", "91", 2),
                               Item("Молоко 3,2% 1 л", "80", 1.0, "5", "75", 1),
                               Item("Шоколад горький", "120", 1.0, "0", "120", 1)})),
        JsonTable(5, json::array({Payment(1, "100", "Карта"), Payment(0, "200", "Наличные")})),
        Common(true, "286", "", "Спасибо за покупку!"),
    });
    json nonFiscal = json::array({
        JsonTable(22, json::array({Item("Доставка по городу", "150", 1.0, "0", "150", 1)})),
        JsonTable(5, json::array({Payment(0, "150", "Наличные")})),
        Common(false, "150", "Товарный чек", "Не фискальный документ"),
    });
    json calls = json::array({
        {{"method", "Init"}},
        {{"method", "Open"}, {"in", {deviceId}}},
        {{"method", "SetSettings"}, {"in", {SettingsTable(deviceId, connection)}}},
        {{"method", "Enable"}},
        {{"method", "OpenDay"}, {"in", {"1", "Кассир Иванова"}}},
        {{"method", "Encash"}, {"in", {1, Cy("1000")}}},
        {{"method", "PrintReceipt"}, {"in", fiscalReceipt}},
        {{"method", "PrintReceipt"}, {"in", nonFiscal}},
        {{"method", "UploadTemplate"}, {"in", {kSlipTemplateNumber, kSlipTemplateDescription, SlipTemplate()}}},
        {{"method", "PrintTemplateDocument"}, {"in", {SlipData(), kSlipTemplateNumber, 0, false}}},
        {{"method", "PrintXReport"}, {"in", {nullptr, "Кассир Иванова"}}},
        {{"method", "PrintZReport"}, {"in", {nullptr, "Кассир Иванова"}}},
        {{"method", "GetCountersInfo"}},
        {{"method", "Disable"}},
        {{"method", "Close"}},
    });
    return json{{"calls", calls}};
}

}  // namespace cli
