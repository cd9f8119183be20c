/*
 * Declares four backup host commands, each matching the CommandHandler signature, so a command
 * table row can hold it.
 */
#pragma once

#include "kelo/host/command.hpp"

namespace kelo::backups {

Result<Json> BackupProjectCommand(host::CommandContext& ctx, const Json& args);
Result<Json> ListBackupsCommand(host::CommandContext& ctx, const Json& args);
Result<Json> RestoreBackupCommand(host::CommandContext& ctx, const Json& args);
Result<Json> RenameBackupCommand(host::CommandContext& ctx, const Json& args);

}  // namespace kelo::backups
