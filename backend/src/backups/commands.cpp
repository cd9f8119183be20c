/*
 * Adapts the backup operations to JSON commands. Each handler reads the project folder from "dir",
 * passes its other arguments to the matching backup function, and turns a failure into an Error.
 * On success, creating a backup answers with the archive path as UTF-8 text, listing answers with
 * an array of name/time/files objects, and restore and rename answer null.
 */
#include "kelo/backups/commands.hpp"

#include "kelo/backups/backups.hpp"
#include "kelo/files/safe_path.hpp"

namespace kelo::backups {
namespace {

// The "dir" text is converted through PathFromUtf8 rather than built directly into a path, so the
// folder is read as UTF-8.
std::filesystem::path DirArg(const Json& args) {
  return files::PathFromUtf8(args["dir"].get<std::string>());
}

}  // namespace

Result<Json> BackupProjectCommand(host::CommandContext&, const Json& args) {
  auto archive = BackupProject(DirArg(args), args["name"].get<std::string>(),
                               args["keep"].get<int64_t>());
  if (!archive) return Error(archive.error());
  return Json(files::PathToUtf8(*archive));
}

Result<Json> ListBackupsCommand(host::CommandContext&, const Json& args) {
  auto backups = ListBackups(DirArg(args));
  if (!backups) return Error(backups.error());
  Json list = Json::array();
  for (const BackupInfo& info : *backups) {
    // Each backup becomes one object with the keys name, time and files, kept in the order
    // ListBackups returned them.
    list.push_back({{"name", info.name}, {"time", info.time}, {"files", info.files}});
  }
  return list;
}

Result<Json> RestoreBackupCommand(host::CommandContext&, const Json& args) {
  auto restored = RestoreBackup(DirArg(args), args["name"].get<std::string>());
  if (!restored) return Error(restored.error());
  return Json(nullptr);
}

Result<Json> RenameBackupCommand(host::CommandContext&, const Json& args) {
  auto renamed = RenameBackup(DirArg(args), args["old"].get<std::string>(),
                              args["new"].get<std::string>());
  if (!renamed) return Error(renamed.error());
  return Json(nullptr);
}

}  // namespace kelo::backups
