#pragma once

#include "kelo/host/command.hpp"

namespace kelo::dbtool {

Result<Json> SqliteExecCommand(host::CommandContext& ctx, const Json& args);
Result<Json> DbExecCommand(host::CommandContext& ctx, const Json& args);
Result<Json> DbTestCommand(host::CommandContext& ctx, const Json& args);
Result<Json> DbDatabasesCommand(host::CommandContext& ctx, const Json& args);
//! The column names of one table ({ok, cols ["column"], rows [[name] …]}); SQLite files are
//! opened read-only, servers asked through information_schema with the name as a parameter.
Result<Json> DbColumnsCommand(host::CommandContext& ctx, const Json& args);
Result<Json> DbDriversCommand(host::CommandContext& ctx, const Json& args);
Result<Json> DbInstallDriversCommand(host::CommandContext& ctx, const Json& args);

}  // namespace kelo::dbtool
