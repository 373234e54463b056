// The calls of `kestrel demo`, written as a run file would write them: the host's life cycle
// around a shift's work on the virtual registrar.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "host_session.h"

namespace cli {

// The run document; connection holds the settings that point the driver at the registrar.
nlohmann::json DemoRun(const std::string &deviceId, const TSettingValues &connection);

}  // namespace cli
