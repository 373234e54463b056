// The calls a run makes, read and checked before the first one is made: a run file
// ({"calls": [{"method": "SetSettings", "in": [...], "timeout": 0}, ...]}) or the arguments of
// `kestrel call`. A public method's "in" holds the elements of InData and "timeout" its TimeOut;
// Init takes no inputs (the host passes its own equipment-manager object), Open takes the device
// ID as its one input, Close none. Every fault throws TInputError naming its place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "automation/variant.h"

namespace cli {

struct TPlannedCall {
    std::string method;
    std::vector<Variant> inputs;
    std::int32_t timeout = 0;
    std::string place;  // where the call was written, for messages ("run.json: calls[2]")
};

// Parses JSON text; a syntax error names the source, line and column.
nlohmann::json ParseJsonText(const std::string &text, const std::string &source);
// Reads and parses a file; an unreadable file is bad input too.
nlohmann::json ReadJsonFile(const std::string &path);

// The calls of a run file's document.
std::vector<TPlannedCall> PlanRun(const nlohmann::json &document, const std::string &source);
// One call from a method name and the JSON list of its inputs.
TPlannedCall PlanCall(const std::string &method, const nlohmann::json &inputs, std::int32_t timeout,
                      const std::string &place);

// A command-line argument as a host value: text starting with '{', '[' or '"' must be JSON, as
// must true, false, null and numbers; anything else is a plain string.
nlohmann::json ArgumentToJson(const std::string &argument, const std::string &place);

// A device ID names a folder under the devices folder: letters, digits, '-', '_', '.', not "."
// or "..", at most 64 characters. Throws TInputError otherwise.
void CheckDeviceId(const std::string &id, const std::string &place);

}  // namespace cli
