#pragma once

// Host commands of the project files panel (beyond the plain file commands).

#include "kelo/host/command.hpp"

namespace kelo::panel {

//! files_guard {rel, isDir, action: "delete"|"rename", lang?} → {allowed, message, confirm,
//! remove, deleteFormId}: what the open project's rules say about the request.
Result<Json> FilesGuardCommand(host::CommandContext& ctx, const Json& args);
//! files_delete {rel, isDir, lang?} → {removed, deletedForm}: carries out a confirmed delete by
//! the same rules (a form's UI file takes the form's files and the form with it).
Result<Json> FilesDeleteCommand(host::CommandContext& ctx, const Json& args);
//! files_check_name {typed, old, isDir, lang?} → the checked name.
Result<Json> FilesCheckNameCommand(host::CommandContext& ctx, const Json& args);
//! new_folder {base, folder, name, lang?} → rel.
Result<Json> NewFolderCommand(host::CommandContext& ctx, const Json& args);
//! new_file {base, folder, name, lang?} → rel.
Result<Json> NewFileCommand(host::CommandContext& ctx, const Json& args);
//! new_database {base, folder, name, python, lang?} → {rel, name, dbPy}: the database made with
//! the _kelo_meta table through the database bridge, and db.py written when there was none.
Result<Json> NewDatabaseCommand(host::CommandContext& ctx, const Json& args);
//! project_notes {} → rel: writes the open project's notes file (项目说明.md) at its root.
Result<Json> ProjectNotesCommand(host::CommandContext& ctx, const Json& args);
//! clean_project {base, confirmBuild?} → {removed, needsConfirm, errors}.
Result<Json> CleanProjectCommand(host::CommandContext& ctx, const Json& args);

}  // namespace kelo::panel
