// One driver object as the host holds it: created in-process, handed the host's own
// equipment-manager object by Init, and called by name through IDispatch only. Makes planned calls
// and reports each one as the JSON object the commands print:
//   {"method": …, "result": true|false, "out": OutData, "description": …}
// with "code" added for a failed public call and "hresult" when Invoke itself failed.
#pragma once

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "call_plan.h"
#include "dispatch_client.h"
#include "progress.h"

namespace cli {

class THostEqManager;

// A setting by ID with the value to give the driver.
using TSettingValues = std::vector<std::pair<std::string, Variant>>;

struct TSessionOptions {
    std::string devicesFolder;   // the host's devices folder (absolute)
    bool showSecrets = false;    // print passwords in GetSettings outputs
    bool quiet = false;          // no progress lines
    std::ostream *progress = &std::cerr;
    TProgressTicker::StateProbe registrarState;  // the registrar's state for progress lines, if known
};

struct TCallReport {
    std::string method;
    bool result = false;
    Variant out;
    std::string description;
    std::optional<std::int32_t> code;  // a failed public call's result code
    HRESULT hr = S_OK;
};

class THostSession {
public:
    // Takes over one reference to the object.
    THostSession(IDispatch *object, TSessionOptions options);
    ~THostSession();
    THostSession(const THostSession &) = delete;
    THostSession &operator=(const THostSession &) = delete;

    // Throws TInputError at the first call whose method the object does not know.
    void CheckNames(const std::vector<TPlannedCall> &calls) const;
    TCallReport Call(const TPlannedCall &call);
    // SetSettings with a two-row table (ID, value) of the given settings.
    TCallReport SetSettings(const TSettingValues &values);
    nlohmann::json ToJson(const TCallReport &report) const;
    const TDispatchClient &Client() const { return client_; }

private:
    TCallReport CallPrivate(const TPlannedCall &call);
    TCallReport CallPublic(const TPlannedCall &call);

    IDispatch *object_;
    TDispatchClient client_;
    THostEqManager *eqManager_;
    TSessionOptions options_;
};

// The ID of a setting whose value is a password ("ConnectPassword", "OperatorPassword").
bool IsSecretSetting(const std::string &id);
// GetSettings output with the value and default of every password row replaced by "***".
nlohmann::json MaskSecrets(nlohmann::json out);
// Every element of a GetSettings output's table as (ID, value) pairs.
TSettingValues SettingsOf(const Variant &getSettingsOut);

}  // namespace cli
