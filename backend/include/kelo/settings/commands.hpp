#pragma once

#include "kelo/host/command.hpp"

namespace kelo::settings {

//! load_config: the record held in the settings slot.
Result<Json> LoadConfigCommand(host::CommandContext& ctx, const Json& args);
//! save_config {cfg}: writes the files, then replaces the settings slot.
Result<Json> SaveConfigCommand(host::CommandContext& ctx, const Json& args);

}  // namespace kelo::settings
