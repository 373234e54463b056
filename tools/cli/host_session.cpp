// Making the host's calls: the private shape with the host's own equipment-manager object and a
// description variable, the public shape with InData built from the planned inputs; the report of
// each call, with passwords masked in what is printed.
#include "host_session.h"

#include <cstdio>

#include "automation/array_readers.h"
#include "automation/variant_convert.h"
#include "host_eq_manager.h"
#include "host_json.h"
#include "platform/wide_string.h"

namespace cli {

using nlohmann::json;

namespace {

// Widens the UTF-8 name and compares it with the wide name through platform::SameTextAscii.
bool SameName(const std::string &a, const OLECHAR *b) { return platform::SameTextAscii(platform::Utf8ToWide(a), b); }

std::string Utf8(const WideString &w) { return platform::WideToUtf8(w); }

std::string HresultText(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

// A result that should be a Boolean; anything that does not convert counts as False.
bool ResultIsTrue(const Variant &result) {
    try {
        return VarToBool(result);
    } catch (const std::exception &) {
        return false;
    }
}

}  // namespace

// Members are set up in declaration order, so eqManager_ reads options.devicesFolder before
// options_ moves it away; placing options_ earlier would create the manager from a moved-from
// string.
THostSession::THostSession(IDispatch *object, TSessionOptions options)
    : object_(object), client_(object),
      eqManager_(THostEqManager::Create(platform::Utf8ToWide(options.devicesFolder))), options_(std::move(options)) {}

// Gives back the manager's reference from Create and the object reference the constructor took
// over.
THostSession::~THostSession() {
    eqManager_->Release();
    object_->Release();
}

void THostSession::CheckNames(const std::vector<TPlannedCall> &calls) const {
    for (const TPlannedCall &c : calls)
        if (!client_.IdOf(c.method)) FailAt(c.place + ".method", "unknown method \"" + c.method + "\"");
}

TCallReport THostSession::Call(const TPlannedCall &call) {
    std::optional<TProgressTicker> ticker;
    // The ticker lives only for this call and is destroyed on every return path; quiet runs skip
    // it, and options_.progress must point to a live stream.
    if (!options_.quiet) ticker.emplace(*options_.progress, call.method, options_.registrarState);
    return IsPrivateMethod(call.method) ? CallPrivate(call) : CallPublic(call);
}

TCallReport THostSession::CallPrivate(const TPlannedCall &call) {
    std::vector<THostArgument> arguments;
    // Init is given the host's own equipment-manager object ahead of the planned inputs.
    if (SameName(call.method, OLESTR("Init")))
        arguments.push_back({Variant::Dispatch(eqManager_), false});
    for (const Variant &v : call.inputs) arguments.push_back({v, false});
    // A description variable is added last only when there are other arguments, so a private call
    // with no inputs gets none.
    bool withDescription = !arguments.empty();
    if (withDescription) arguments.push_back({Variant(), true});
    TInvokeOutcome o = client_.Invoke(call.method, std::move(arguments));
    // The call counts as succeeded only if Invoke succeeded and its result converts to True.
    TCallReport r{call.method, SUCCEEDED(o.hr) && ResultIsTrue(o.result), {}, {}, {}, o.hr};
    if (FAILED(o.hr)) {
        r.description = o.exceptionText.empty() ? "Invoke failed with " + HresultText(o.hr) : o.exceptionText;
        return r;
    }
    if (withDescription) {
        // The description variable is the last argument; a value that does not convert to text
        // leaves the description empty.
        r.out = o.arguments.back();
        try {
            r.description = Utf8(VarToStr(r.out));
        } catch (const std::exception &) {
        }
    }
    return r;
}

TCallReport THostSession::CallPublic(const TPlannedCall &call) {
    VariantArray in(static_cast<ULONG>(call.inputs.size()));
    for (std::size_t i = 0; i < call.inputs.size(); ++i) in.Put(static_cast<LONG>(i), call.inputs[i]);
    TInvokeOutcome o = client_.CallPublic(call.method, in.ToVariant(), call.timeout);
    TCallReport r{call.method, SUCCEEDED(o.hr) && ResultIsTrue(o.result), {}, {}, {}, o.hr};
    if (FAILED(o.hr)) {
        r.description = o.exceptionText.empty() ? "Invoke failed with " + HresultText(o.hr) : o.exceptionText;
        return r;
    }
    // OutData is read from argument 1 of the public call.
    r.out = o.arguments[1];
    if (!r.result) {
        // Without an error code in the output, the code is -1 and the description empty.
        r.code = ArrayGetInt(r.out, 0, -1);
        r.description = Utf8(ArrayGetStr(r.out, 1, {}));
    }
    return r;
}

TCallReport THostSession::SetSettings(const TSettingValues &values) {
    // Two columns (ID, value) and one row per setting; column 0 is the first index, as in
    // MakeTable.
    VariantArray table = VariantArray::Table(2, static_cast<ULONG>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        table.Put(0, static_cast<LONG>(i), Variant::Str(platform::Utf8ToWide(values[i].first)));
        table.Put(1, static_cast<LONG>(i), values[i].second);
    }
    TPlannedCall call{"SetSettings", {}, 0, "settings"};
    call.inputs.push_back(table.ToVariant());
    return Call(call);
}

json THostSession::ToJson(const TCallReport &report) const {
    json out = VariantToJson(report.out);
    // Only GetSettings outputs are masked, unless --show-secrets was given.
    if (!options_.showSecrets && SameName(report.method, OLESTR("GetSettings"))) out = MaskSecrets(std::move(out));
    json j = {{"method", report.method}, {"result", report.result}, {"out", out}, {"description", report.description}};
    if (report.code) j["code"] = *report.code;
    if (FAILED(report.hr)) j["hresult"] = HresultText(report.hr);
    return j;
}

// Case-insensitive suffix test: "ConnectPassword" matches, "Password" alone matches, and anything
// shorter than eight characters never does.
bool IsSecretSetting(const std::string &id) {
    static const std::string kSuffix = "password";
    if (id.size() < kSuffix.size()) return false;
    for (std::size_t i = 0; i < kSuffix.size(); ++i) {
        char c = id[id.size() - kSuffix.size() + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != kSuffix[i]) return false;
    }
    return true;
}

json MaskSecrets(json out) {
    // Expects a list whose first element is a table; any other shape is returned unchanged.
    if (!out.is_array() || out.empty() || !out[0].is_object() || !out[0].contains("cells")) return out;
    for (json &row : out[0]["cells"]) {
        if (!row.is_array() || row.empty() || !row[0].contains("bstr")) continue;
        if (!IsSecretSetting(row[0]["bstr"].get<std::string>())) continue;
        // Columns 1 and 3 of a password row are masked, except that an empty string stays empty,
        // so an unset password still shows as unset.
        for (std::size_t column : {1u, 3u})
            if (column < row.size() && !(row[column].contains("bstr") && row[column]["bstr"] == ""))
                row[column] = json{{"bstr", "***"}};
    }
    return out;
}

TSettingValues SettingsOf(const Variant &getSettingsOut) {
    TSettingValues values;
    SAFEARRAY *outer = getSettingsOut.Array();
    if (!outer || ArrayView(outer).Count(1) < 1) return values;
    // The table is the outer array's first element, found by its lower bound and not by index 0.
    Variant tableValue = ArrayView(outer).Get(ArrayView(outer).Lower(1));
    ArrayView table(tableValue.Array());
    if (!table.Valid() || table.Dims() != 2 || table.Count(1) < 2) return values;
    for (LONG r = table.Lower(2); table.Count(2) > 0 && r <= table.Upper(2); ++r)
        values.emplace_back(Utf8(VarToStr(table.Get(table.Lower(1), r))), table.Get(table.Lower(1) + 1, r));
    return values;
}

}  // namespace cli
