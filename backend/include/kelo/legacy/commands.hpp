#pragma once

#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"
#include "kelo/host/command.hpp"

namespace kelo::legacy {

//! probe_project {dir} → the probe record.
Result<Json> ProbeProjectCommand(host::CommandContext& ctx, const Json& args);

}  // namespace kelo::legacy
