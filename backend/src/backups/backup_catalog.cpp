// The backup folder as a list: listing, pruning and renaming backups.
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "kelo/backups/backups.hpp"
#include "kelo/common/names.hpp"
#include "kelo/files/safe_path.hpp"

namespace kelo::backups {
namespace fs = std::filesystem;

namespace {

// Converts a file time to whole seconds since the system clock's epoch; a time before that epoch
// gives 0 instead of wrapping around in the unsigned result.
uint64_t Seconds(fs::file_time_type time) {
  const auto since_epoch = std::chrono::file_clock::to_sys(time).time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  return seconds > 0 ? static_cast<uint64_t>(seconds) : 0;
}

// The extension is lowered byte by byte before the comparison, so "Old.ZIP" counts as an archive
// just like "old.zip".
bool IsZipName(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".zip";
}

// An archive libzip cannot open, or a negative entry count, reports 0 instead of failing the whole
// listing; zip_discard closes it without writing anything back.
uint64_t ZipEntryCount(const fs::path& path) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (archive == nullptr) return 0;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  zip_discard(archive);
  return count > 0 ? static_cast<uint64_t>(count) : 0;
}

// Counts regular files at every depth; any iteration error turns the whole count into 0 rather
// than a partial number.
uint64_t FolderFileCount(const fs::path& folder) {
  uint64_t count = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) ++count;
  }
  return ec ? 0 : count;
}

// Uses symlink_status, so a dangling link still counts as existing; an error reading the status
// gives false.
bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

// Without a name this answers the backup folder itself. With a name it answers a path inside that
// folder. The safe join refuses a name that leads out of `dir`.
Result<fs::path> BackupFolder(const fs::path& dir, std::string_view name) {
  std::string rel(kBackupFolder);
  if (!name.empty()) rel += "/" + std::string(name);
  const files::JoinedPath joined = files::SafeJoin(dir, rel);
  if (!joined) return Error("非法路径");
  return joined.path;
}

Result<std::vector<BackupInfo>> ListBackups(const fs::path& dir) {
  auto folder = BackupFolder(dir);
  if (!folder) return Error(folder.error());
  // Keyed by name, so a listing never holds duplicates; an archive "a.zip" beside a folder "a"
  // appears once, as the archive, through the contains() check below.
  std::map<std::string, BackupInfo> zips;
  std::map<std::string, BackupInfo> folders;
  std::error_code ec;
  // An iteration error ends the loop quietly; the list then holds what was read before it.
  for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    std::error_code item_ec;
    // A link is no backup: what it points to may lie anywhere.
    const fs::file_status status = it->symlink_status(item_ec);
    const auto written = fs::last_write_time(path, item_ec);
    // A write time that cannot be read becomes 0, which sorts the entry after every other one.
    const uint64_t time = item_ec ? 0 : Seconds(written);
    if (fs::is_regular_file(status) && IsZipName(path)) {
      const std::string name = files::PathToUtf8(path.stem());
      zips[name] = {name, time, ZipEntryCount(path)};
    } else if (fs::is_directory(status)) {
      const std::string name = files::PathToUtf8(path.filename());
      folders[name] = {name, time, FolderFileCount(path)};
    }
  }
  std::vector<BackupInfo> list;
  for (auto& [name, info] : zips) list.push_back(info);
  for (auto& [name, info] : folders) {
    if (!zips.contains(name)) list.push_back(info);
  }
  // Newest first; equal times fall back to descending name, so two calls give the same order.
  std::sort(list.begin(), list.end(), [](const BackupInfo& a, const BackupInfo& b) {
    if (a.time != b.time) return a.time > b.time;
    return a.name > b.name;
  });
  return list;
}

// A keep of zero or less prunes nothing. Only names IsTimestampBackupName accepts are candidates.
// They are sorted ascending and the first `excess` are removed: 7 candidates with keep 5 remove
// the first 2 in sort order. Failures are ignored.
void PruneBackups(const fs::path& dir, int64_t keep) {
  if (keep <= 0) return;
  auto listed = ListBackups(dir);
  if (!listed) return;
  std::vector<std::string> stamped;
  for (const BackupInfo& info : *listed) {
    if (names::IsTimestampBackupName(info.name)) stamped.push_back(info.name);
  }
  if (stamped.size() <= static_cast<uint64_t>(keep)) return;
  std::sort(stamped.begin(), stamped.end());
  const size_t excess = stamped.size() - static_cast<size_t>(keep);
  for (size_t i = 0; i < excess; ++i) {
    std::error_code ec;
    // The archive and the folder of a name are each removed only when the entry itself is of that
    // kind, checked without following links.
    if (auto zip = BackupFolder(dir, stamped[i] + ".zip"); zip && fs::is_regular_file(fs::symlink_status(*zip, ec))) {
      fs::remove(*zip, ec);
    }
    // remove_all takes a link inside the folder away as a link; it never follows one.
    if (auto folder = BackupFolder(dir, stamped[i]); folder && fs::is_directory(fs::symlink_status(*folder, ec))) {
      fs::remove_all(*folder, ec);
    }
  }
}

// Both names must pass the backup name check. If the new name already exists as an archive or a
// folder (even as a dangling link), the call fails, so a rename never overwrites anything.
Result<void> RenameBackup(const fs::path& dir, std::string_view old_name,
                          std::string_view new_name) {
  auto from = names::CheckBackupName(old_name);
  if (!from) return Error(from.error());
  auto to = names::CheckBackupName(new_name);
  if (!to) return Error(to.error());
  auto backups = BackupFolder(dir);
  if (!backups) return Error(backups.error());
  const fs::path& folder = *backups;
  if (Exists(folder / files::PathFromUtf8(*to + ".zip")) || Exists(folder / files::PathFromUtf8(*to))) {
    return Error("备份 " + *to + " 已存在");
  }
  const fs::path old_zip = folder / files::PathFromUtf8(*from + ".zip");
  const fs::path old_folder = folder / files::PathFromUtf8(*from);
  std::error_code ec;
  // Both checks look at the entry itself, so a link named like the backup is not renamed as if it
  // were one.
  const bool has_zip = fs::is_regular_file(fs::symlink_status(old_zip, ec));
  const bool has_folder = fs::is_directory(fs::symlink_status(old_folder, ec));
  if (!has_zip && !has_folder) {
    // Nothing to rename must not look like success to the user.
    return Error("重命名失败: " + std::make_error_code(std::errc::no_such_file_or_directory).message());
  }
  if (has_zip) {
    fs::rename(old_zip, folder / files::PathFromUtf8(*to + ".zip"), ec);
    if (ec) return Error("重命名失败: " + ec.message());
  }
  if (has_folder) {
    fs::rename(old_folder, folder / files::PathFromUtf8(*to), ec);
    if (ec) return Error("重命名失败: " + ec.message());
  }
  return Ok();
}

}  // namespace kelo::backups
