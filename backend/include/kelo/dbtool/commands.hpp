#pragma once

#include "kelo/host/command.hpp"

namespace kelo::dbtool {

Result<Json> SqliteExecCommand(host::CommandContext& ctx, const Json& args);
Result<Json> DbExecCommand(host::CommandContext& ctx, const Json& args);
Result<Json> DbTestCommand(host::CommandContext& ctx, const Json& args);
Result<Json> DbDatabasesCommand(host::CommandContext& ctx, const Json& args);
Result<Json> DbDriversCommand(host::CommandContext& ctx, const Json& args);
Result<Json> DbInstallDriversCommand(host::CommandContext& ctx, const Json& args);

}  // namespace kelo::dbtool
