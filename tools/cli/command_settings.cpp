// `kestrel settings`: the device's settings as the driver reports them (GetSettings after the
// stored ones were given back), as a table with passwords masked; with --set ID=VALUE the values
// are read as each setting's type, given to the driver and the driver's full set stored.
#include <iomanip>
#include <sstream>

#include "app_context.h"
#include "automation/variant_convert.h"
#include "device_store.h"
#include "host_json.h"
#include "platform/wide_string.h"

namespace cli {

namespace {

// One row of the driver's settings table: ID, type and name as UTF-8 text, and the value kept as
// the variant the driver returned, so it can be shown by its own variant type or stored unchanged.
struct TSettingRow {
    std::string id, type, name;
    Variant value;
};

// Throws when GetSettings fails. Element 0 of the output array is a two-dimensional table read as
// columns by rows: column 0 is the ID, 1 the value, 2 the type and 5 the name. No output, or a
// table of the wrong shape, gives no rows rather than an error.
std::vector<TSettingRow> ReadRows(THostSession &session) {
    TCallReport report = session.Call({"GetSettings", {}, 0, "settings"});
    if (!report.result) throw std::runtime_error("GetSettings failed: " + report.description);
    std::vector<TSettingRow> rows;
    SAFEARRAY *outer = report.out.Array();
    if (!outer) return rows;
    Variant tableValue = ArrayView(outer).Get(0);
    ArrayView table(tableValue.Array());
    // Count(1) is the column count; fewer than six columns would make Get(5, r) read past the
    // table.
    if (!table.Valid() || table.Dims() != 2 || table.Count(1) < 6) return rows;
    for (LONG r = 0; r < table.Count(2); ++r)
        rows.push_back({platform::WideToUtf8(VarToStr(table.Get(0, r))), platform::WideToUtf8(VarToStr(table.Get(2, r))),
                        platform::WideToUtf8(VarToStr(table.Get(5, r))), table.Get(1, r)});
    return rows;
}

// Changes ASCII letters only, so bytes of multi-byte UTF-8 characters pass through unchanged.
// Setting IDs are compared through it, so "tcpport" finds "TCPPort".
std::string Lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The value text of --set ID=VALUE read as the setting's type.
Variant ReadSettingValue(const TSettingRow &row, const std::string &text, const std::string &place) {
    // Only the type names String, Boolean and Date are recognised; every other type is read as a
    // number.
    if (row.type == "String") return Variant::Str(platform::Utf8ToWide(text));
    if (row.type == "Boolean") {
        // Boolean text is matched case-insensitively: "TRUE" and "1" give true, "False" and "0"
        // give false, and anything else goes to FailAt.
        std::string t = Lower(text);
        if (t == "true" || t == "1") return Variant::Bool(true);
        if (t == "false" || t == "0") return Variant::Bool(false);
        FailAt(place, "\"" + row.id + "\" is a Boolean: true or false");
    }
    // The date text is wrapped as {"date": text}, so its format is judged by JsonToVariant's date
    // rule.
    if (row.type == "Date") return JsonToVariant(nlohmann::json{{"date", text}}, place);
    // Parsing with exceptions off gives a discarded value on bad text instead of throwing. "12.5"
    // and "1e3" pass, while "abc" and "\"5\"" are rejected.
    nlohmann::json number = nlohmann::json::parse(text, nullptr, false);
    if (number.is_discarded() || !number.is_number()) FailAt(place, "\"" + row.id + "\" is a Number, not \"" + text + "\"");
    return JsonToVariant(number, place);
}

// Turns a value into table text. A secret setting shows "***" unless showSecrets is set, but an
// empty string stays empty so an unset password can still be seen. Booleans, dates and currency
// get their own text, and any other value is converted by VarToStr, falling back to its JSON form
// when VarToStr throws.
std::string DisplayText(const TSettingRow &row, bool showSecrets) {
    const VARIANT &v = row.value.get();
    if (IsSecretSetting(row.id) && !showSecrets) return v.vt == VT_BSTR && SysStringLen(v.bstrVal) == 0 ? "" : "***";
    if (v.vt == VT_BOOL) return v.boolVal ? "true" : "false";
    if (v.vt == VT_DATE) return DateText(v.date);
    if (v.vt == VT_CY) return CurrencyText(v.cyVal.int64);
    try {
        return platform::WideToUtf8(VarToStr(row.value));
    } catch (const std::exception &) {
        return VariantToJson(row.value).dump();
    }
}

// Display width of UTF-8 text: one column per code point.
std::size_t Width(const std::string &s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Pads the first three columns and leaves Name, the last one, unpadded. A column's width is its
// widest cell, header included, capped at 40.
void PrintTable(std::ostream &out, const std::vector<TSettingRow> &rows, bool showSecrets) {
    std::vector<std::vector<std::string>> lines{{"ID", "Value", "Type", "Name"}};
    for (const TSettingRow &r : rows) lines.push_back({r.id, DisplayText(r, showSecrets), r.type, r.name});
    std::size_t widths[3] = {};
    for (const auto &l : lines)
        for (std::size_t c = 0; c < 3; ++c) widths[c] = std::max(widths[c], std::min<std::size_t>(Width(l[c]), 40));
    for (const auto &l : lines) {
        // The padding is width + 2 - min(cell, width + 1). With width 10, a 4-column cell gets 8
        // spaces, while a 55-column cell in a width-40 column gets 42 - 41 = 1, so an over-long
        // cell still keeps one space before the next column.
        for (std::size_t c = 0; c < 3; ++c) out << l[c] << std::string(widths[c] + 2 - std::min(Width(l[c]), widths[c] + 1), ' ');
        out << l[3] << "\n";
    }
}

}  // namespace

// Gives the stored settings back first, so GetSettings reports the device as it was configured.
// Each --set is then matched to a row, read as that row's type, and all of them are sent in one
// SetSettings. Afterwards the table is read again and stored whole.
int CommandSettings(const TAppContext &context, const std::vector<std::string> &assignments) {
    const TAppOptions &o = context.options;
    THostedDevice device = OpenHostedDevice(context);
    THostSession &session = *device.session;
    TSettingValues stored = LoadStoredSettings(o.devicesFolder, o.deviceId);
    // With no stored file the driver keeps its own defaults and SetSettings is not called.
    if (!stored.empty()) {
        TCallReport r = session.SetSettings(stored);
        if (!r.result) throw std::runtime_error("SetSettings failed: " + r.description);
    }
    std::vector<TSettingRow> rows = ReadRows(session);
    if (!assignments.empty()) {
        TSettingValues changes;
        for (const std::string &a : assignments) {
            std::string place = "--set " + a;
            std::size_t eq = a.find('=');
            // An empty ID ("=5") is rejected, but an empty value ("ID=") is passed on as empty
            // text.
            if (eq == std::string::npos || eq == 0) FailAt(place, "write ID=VALUE");
            std::string id = a.substr(0, eq);
            const TSettingRow *row = nullptr;
            for (const TSettingRow &r : rows)
                if (Lower(r.id) == Lower(id)) row = &r;
            if (!row) FailAt(place, "the driver has no setting \"" + id + "\"");
            // The value is everything after the first '=', so a value may itself contain '='.
            changes.emplace_back(row->id, ReadSettingValue(*row, a.substr(eq + 1), place));
        }
        TCallReport r = session.SetSettings(changes);
        if (!r.result) throw std::runtime_error("SetSettings failed: " + r.description);
        // Read again so the file and the printed table hold what the driver now reports, not the
        // text the user typed.
        rows = ReadRows(session);
        TSettingValues all;
        for (const TSettingRow &row : rows) all.emplace_back(row.id, row.value);
        StoreSettings(o.devicesFolder, o.deviceId, all);
        Note(context, "kestrel: settings of " + o.deviceId + " stored in " +
                          DeviceSettingsFile(o.devicesFolder, o.deviceId).string());
    }
    PrintTable(context.out, rows, o.showSecrets);
    return kExitSuccess;
}

}  // namespace cli
