#pragma once

// Host commands of the project file family. Each answers the JSON the UI expects or one error
// string; the rules live in project_files.hpp, safe_path.hpp and platform/desktop.hpp.

#include "kelo/host/command.hpp"

namespace kelo::files {

//! path_exists {path} → bool.
Result<Json> PathExistsCommand(host::CommandContext& ctx, const Json& args);
//! project_file_exists {base, rel} → bool (false for a rel that would leave the base).
Result<Json> ProjectFileExistsCommand(host::CommandContext& ctx, const Json& args);
//! make_dir {path}, ensure_dir {path} → null: the folder and its missing parents.
Result<Json> MakeDirCommand(host::CommandContext& ctx, const Json& args);
//! read_text {path} → str, invalid UTF-8 replaced by U+FFFD.
Result<Json> ReadTextCommand(host::CommandContext& ctx, const Json& args);
//! write_text {path, content} → null: parents created, file created or truncated.
Result<Json> WriteTextCommand(host::CommandContext& ctx, const Json& args);
//! read_file_bytes {path} → [byte].
Result<Json> ReadFileBytesCommand(host::CommandContext& ctx, const Json& args);
//! write_file_bytes {path, data} → null.
Result<Json> WriteFileBytesCommand(host::CommandContext& ctx, const Json& args);
//! write_project {base, files: [{rel, content} | [rel, content]]} → null.
Result<Json> WriteProjectCommand(host::CommandContext& ctx, const Json& args);
//! list_dir {base, rel} → [{name, rel, isDir, size}].
Result<Json> ListDirCommand(host::CommandContext& ctx, const Json& args);
//! remove_path {path} → null.
Result<Json> RemovePathCommand(host::CommandContext& ctx, const Json& args);
//! rename_path {old, new} → null.
Result<Json> RenamePathCommand(host::CommandContext& ctx, const Json& args);
//! copy_project_tree {src, dst} → bytes copied.
Result<Json> CopyProjectTreeCommand(host::CommandContext& ctx, const Json& args);
//! import_assets {dir, files} → ["Resources/name"].
Result<Json> ImportAssetsCommand(host::CommandContext& ctx, const Json& args);
//! import_files_to {dir, files} → [name].
Result<Json> ImportFilesToCommand(host::CommandContext& ctx, const Json& args);
//! list_assets {dir} → [{name, rel, size}].
Result<Json> ListAssetsCommand(host::CommandContext& ctx, const Json& args);
//! my_functions {dir, op: "list"|"save"|"remove", name?, code?}: the project's saved snippets in
//! dir/.kelo/functions.json, after saving or removing one → [{name, code}].
Result<Json> MyFunctionsCommand(host::CommandContext& ctx, const Json& args);
//! delete_asset {dir, rel} → null.
Result<Json> DeleteAssetCommand(host::CommandContext& ctx, const Json& args);
//! open_path {path} → null: the associated program, not awaited.
Result<Json> OpenPathCommand(host::CommandContext& ctx, const Json& args);
//! open_in_explorer {path} → null: the nearest existing folder in the file manager.
Result<Json> OpenInExplorerCommand(host::CommandContext& ctx, const Json& args);
//! open_url {url} → null: http(s) links only.
Result<Json> OpenUrlCommand(host::CommandContext& ctx, const Json& args);
//! pick_directory {title} → str or null (null without a window: the UI asks for a typed path).
Result<Json> PickDirectoryCommand(host::CommandContext& ctx, const Json& args);
//! pick_files {title, filters?: [{name, extensions}], multiple?} → str or null, or [str] when
//! `multiple` (empty when cancelled); null without a window.
Result<Json> PickFilesCommand(host::CommandContext& ctx, const Json& args);

}  // namespace kelo::files
