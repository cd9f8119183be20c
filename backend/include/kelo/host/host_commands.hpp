#pragma once

#include <optional>
#include <string>

#include "kelo/host/command.hpp"

namespace kelo::host {

//! The address under which this machine is reached from others, or nullopt without a network
//! or when only a loopback address is found. No datagram is sent.
std::optional<std::string> LanIp();

Result<Json> LanIpCommand(CommandContext& ctx, const Json& args);
Result<Json> RevealWindowCommand(CommandContext& ctx, const Json& args);
Result<Json> WindowSetSizeCommand(CommandContext& ctx, const Json& args);
Result<Json> WindowSetMinSizeCommand(CommandContext& ctx, const Json& args);
Result<Json> WindowCenterCommand(CommandContext& ctx, const Json& args);
Result<Json> WindowSetTitleCommand(CommandContext& ctx, const Json& args);
//! {width, height, scale} of the window's monitor, or null when unknown (no window).
//! window_guard_close {on}: closing the window asks the page first ("window:close-request").
Result<Json> WindowGuardCloseCommand(CommandContext& ctx, const Json& args);
//! window_close {}: closes the window for good.
Result<Json> WindowCloseCommand(CommandContext& ctx, const Json& args);
//! cli_path {} → the `kelo` command line beside this executable (for outside tools' settings).
Result<Json> CliPathCommand(CommandContext& ctx, const Json& args);
//! startup_project {} → the folder named on the command line (absolute), or null.
Result<Json> StartupProjectCommand(CommandContext& ctx, const Json& args);
Result<Json> WindowMonitorCommand(CommandContext& ctx, const Json& args);

}  // namespace kelo::host
