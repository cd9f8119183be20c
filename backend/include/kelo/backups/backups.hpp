#pragma once

// Project backups: zip snapshots of a project folder kept in its "BackUp" folder. Older versions
// kept plain folders there, which are still listed, restored, renamed and pruned.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/result.hpp"

namespace kelo::backups {

//! The folder inside a project that holds the backups.
inline constexpr std::string_view kBackupFolder = "BackUp";

//! One file to back up: its path below the project with "/" separators, and where it is.
struct ProjectFile {
  std::string rel;
  std::filesystem::path source;
};

//! dir/BackUp, or "非法路径" when a symbolic link carries it (or dir/BackUp/{name}, when a name
//! is given) out of the project: backups are read, written and pruned only inside it.
Result<std::filesystem::path> BackupFolder(const std::filesystem::path& dir, std::string_view name = {});

//! True for folder names that are never backed up, at any depth ("dist", ".git", "venv",
//! ".venv", "build", ".kelo", "BackUp", "backup", "__pycache__", "node_modules").
bool IsExcludedFolder(std::string_view name);

//! Every regular file below `root`, depth first in name order, minus excluded folders, the
//! editor memo ".kelo-ui.json", temporary files of interrupted writes (`paths::WriteTempName`)
//! and symbolic links (never followed). Errors carry the system's message.
Result<std::vector<ProjectFile>> CollectProjectFiles(const std::filesystem::path& root);

//! One backup as the backup list shows it.
struct BackupInfo {
  std::string name;
  uint64_t time = 0;   //!< last-modified time, whole seconds since 1970 (UTC)
  uint64_t files = 0;  //!< entries of the archive or files of the folder; 0 when unreadable
};

//! Writes dir/BackUp/{name}.zip through {name}.zip.tmp, then prunes timestamp-named backups
//! to the newest `keep` when keep > 0. Answers the archive's path.
Result<std::filesystem::path> BackupProject(const std::filesystem::path& dir, std::string_view name,
                                            int64_t keep);

//! The backups of a project, newest first (ties by name, descending); a zip wins over a folder
//! of the same name. A project without a BackUp folder has none; links in it are no backups.
Result<std::vector<BackupInfo>> ListBackups(const std::filesystem::path& dir);

//! Deletes all but the newest `keep` timestamp-named backups (zip and folder alike); named
//! backups are never touched. Only regular zip files and real folders inside the project's own
//! BackUp folder go, and a folder's links are removed, never followed. Deletion failures are
//! ignored.
void PruneBackups(const std::filesystem::path& dir, int64_t keep);

//! Restores a backup over the project: files are created or overwritten, never deleted. The
//! whole archive is read and checked before anything is written; entries that are folders,
//! empty, absolute, carry a drive letter, would leave the project or would be written through
//! a symbolic link are skipped.
Result<void> RestoreBackup(const std::filesystem::path& dir, std::string_view name);

//! Renames a backup (its zip, its folder, or both).
Result<void> RenameBackup(const std::filesystem::path& dir, std::string_view old_name,
                          std::string_view new_name);

}  // namespace kelo::backups
