// Taking a backup: collecting the project's files and writing them into one zip archive.
#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>

#include "kelo/backups/backups.hpp"
#include "kelo/common/names.hpp"
#include "kelo/common/paths.hpp"
#include "kelo/files/safe_path.hpp"
#include "kelo/project/document.hpp"
#include "kelo/project/editor_memo.hpp"

namespace kelo::backups {
namespace fs = std::filesystem;

namespace {

// Matched exactly and case-sensitively at any depth: "Dist" is kept, which is why both "BackUp"
// and "backup" are listed.
constexpr std::array<std::string_view, 10> kExcludedFolders = {
    "dist", ".git", "venv", ".venv", "build", ".kelo", "BackUp", "backup", "__pycache__",
    "node_modules"};


// Depth-first walk that appends files under "/"-joined relative names. Each folder's entries are
// sorted by filename first, so the archive's order is the same on every run. Links to files and to
// folders are both skipped. Any listing or status error aborts the whole collection.
Result<void> Walk(const fs::path& folder, const std::string& prefix, std::vector<ProjectFile>& out) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    entries.push_back(*it);
  }
  if (ec) return Error(ec.message());
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const fs::directory_entry& entry : entries) {
    const std::string name = files::PathToUtf8(entry.path().filename());
    const fs::file_status status = entry.symlink_status(ec);
    if (ec) return Error(ec.message());
    if (fs::is_symlink(status)) continue;
    const std::string rel = prefix.empty() ? name : prefix + "/" + name;
    if (fs::is_directory(status)) {
      if (IsExcludedFolder(name)) continue;
      if (auto walked = Walk(entry.path(), rel, out); !walked) return walked;
    } else if (fs::is_regular_file(status)) {
      // The editor memo and the build record belong to this machine, not to the project.
      if (name == project::kEditorMemoFile || name == project::kBuildRecordFile) continue;
      // What a killed write left behind is no part of the project.
      if (paths::WriteTempOwner(name)) continue;
      out.push_back({rel, entry.path()});
    }
  }
  return Ok();
}

//! Reads one project file for libzip, remembering which file failed and why, so that the
//! error of the whole archive can name it.
struct FileSource {
  // `file` and `failure` point at data owned by WriteArchive; both must stay alive until
  // zip_close, which is when libzip reads the file.
  const ProjectFile* file = nullptr;
  std::string* failure = nullptr;
  std::ifstream in;
  zip_error_t error{};
  // Gathered before the archive is written and handed back on ZIP_SOURCE_STAT.
  time_t mtime = 0;
  uint64_t size = 0;
};

// Only the first failure is kept, so the archive's error names the file that broke first. An errno
// of 0 is reported as EIO.
void Fail(FileSource& source, int zip_code) {
  const int err = errno;
  zip_error_set(&source.error, zip_code, err);
  if (source.failure->empty()) {
    *source.failure = source.file->rel + ": " + std::strerror(err != 0 ? err : EIO);
  }
}

// libzip calls this once per command. The FileSource is heap-allocated and deletes itself on
// ZIP_SOURCE_FREE, after which `user` must not be touched again.
zip_int64_t FileSourceCallback(void* user, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto& source = *static_cast<FileSource*>(user);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      // errno is cleared so that Fail reports this call's error, not one left over from earlier.
      errno = 0;
      source.in.open(source.file->source, std::ios::binary);
      if (!source.in) {
        Fail(source, ZIP_ER_OPEN);
        return -1;
      }
      return 0;
    case ZIP_SOURCE_READ: {
      errno = 0;
      source.in.read(static_cast<char*>(data), static_cast<std::streamsize>(len));
      // Only bad() counts as a failure. A short read at the end of the file still answers gcount
      // bytes, and a count of 0 tells libzip the data has ended.
      if (source.in.bad()) {
        Fail(source, ZIP_ER_READ);
        return -1;
      }
      return static_cast<zip_int64_t>(source.in.gcount());
    }
    case ZIP_SOURCE_CLOSE:
      source.in.close();
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->mtime = source.mtime;
      st->size = source.size;
      st->valid |= ZIP_STAT_MTIME | ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    // Copies the error recorded by Fail or the default case into libzip's buffer.
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&source.error, data, len);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&source.error);
      delete &source;
      return 0;
    // Declares the commands this source answers; the -1 ends the list.
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                            ZIP_SOURCE_SUPPORTS, -1);
    default:
      zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// The file time goes through the system clock's duration, because to_time_t takes a system_clock
// time point.
time_t ToTimeT(fs::file_time_type time) {
  return std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(
          std::chrono::file_clock::to_sys(time)));
}

std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

//! A zip archive without entries: libzip writes none at all for an empty archive.
Result<void> WriteEmptyZip(const fs::path& path) {
  static constexpr char kEndOfCentralDirectory[22] = {'P', 'K', 5, 6};
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return Error(std::strerror(errno));
  out.write(kEndOfCentralDirectory, sizeof(kEndOfCentralDirectory));
  out.close();
  // Checked after close so that a failed final flush is also reported.
  if (!out) return Error(std::strerror(errno));
  return Ok();
}

Result<void> WriteArchive(const fs::path& path, const std::vector<ProjectFile>& files) {
  // An empty file list takes the hand-written path; any other list goes through libzip.
  if (files.empty()) return WriteEmptyZip(path);
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (archive == nullptr) return Error(ZipErrorText(code));
  std::string failure;
  for (const ProjectFile& file : files) {
    auto* source = new FileSource;
    source->file = &file;
    source->failure = &failure;
    zip_error_init(&source->error);
    std::error_code ec;
    source->size = fs::file_size(file.source, ec);
    const auto mtime = fs::last_write_time(file.source, ec);
    // If the time cannot be read, the current time is used instead.
    source->mtime = ec ? time(nullptr) : ToTimeT(mtime);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* zs = zip_source_function_create(&FileSourceCallback, source, &error);
    // No source took ownership, so the FileSource is freed here before the archive is discarded.
    if (zs == nullptr) {
      zip_error_fini(&source->error);
      delete source;
      std::string text = zip_error_strerror(&error);
      zip_error_fini(&error);
      zip_discard(archive);
      return Error(text);
    }
    zip_error_fini(&error);
    // ZIP_FL_OVERWRITE lets a repeated name replace the earlier entry. On failure the source still
    // belongs to this code, and zip_source_free runs its FREE command, which deletes the
    // FileSource.
    if (zip_file_add(archive, file.rel.c_str(), zs, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(zs);
      std::string text = file.rel + ": " + zip_strerror(archive);
      zip_discard(archive);
      return Error(text);
    }
  }
  // zip_close is where every file is actually read and compressed. A read failure that Fail
  // recorded wins over libzip's generic message, so the error names the file.
  if (zip_close(archive) != 0) {
    std::string text = failure.empty() ? std::string(zip_strerror(archive)) : failure;
    zip_discard(archive);
    return Error(text);
  }
  return Ok();
}

}  // namespace

bool IsExcludedFolder(std::string_view name) {
  return std::find(kExcludedFolders.begin(), kExcludedFolders.end(), name) !=
         kExcludedFolders.end();
}

// The returned names are relative to `root` and use "/" separators.
Result<std::vector<ProjectFile>> CollectProjectFiles(const fs::path& root) {
  std::vector<ProjectFile> files;
  if (auto walked = Walk(root, "", files); !walked) return Error(walked.error());
  return files;
}

// The order of steps is: check the name, check that `dir` exists, and resolve all three paths
// through the safe join before anything is created. Then create the folder, write a temporary
// archive, rename it over any archive of the same name, and prune last.
Result<fs::path> BackupProject(const fs::path& dir, std::string_view name, int64_t keep) {
  auto checked = names::CheckBackupName(name);
  if (!checked) return Error(checked.error());
  const std::string& backup_name = *checked;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return Error("工程目录不存在");
  // A BackUp folder, archive or temporary file that a link carries out of the project is
  // refused before anything is written: backups stay inside the project.
  auto folder = BackupFolder(dir);
  if (!folder) return Error(folder.error());
  auto archive_at = BackupFolder(dir, backup_name + ".zip");
  if (!archive_at) return Error(archive_at.error());
  auto temp_at = BackupFolder(dir, backup_name + ".zip.tmp");
  if (!temp_at) return Error(temp_at.error());
  const fs::path& archive = *archive_at;
  const fs::path& temp = *temp_at;
  fs::create_directories(*folder, ec);
  if (ec) return Error("备份失败: " + ec.message());
  // A temporary archive left by a killed earlier run is removed first; an error here is ignored.
  fs::remove(temp, ec);

  // The walk skips BackUp, so the temporary archive being written never ends up inside itself.
  auto files = CollectProjectFiles(dir);
  if (!files) return Error("备份失败: " + files.error());
  if (auto written = WriteArchive(temp, *files); !written) {
    fs::remove(temp, ec);
    return Error("备份失败: " + written.error());
  }
  // The rename is the only step that makes the archive visible under its final name, so a failed
  // write never leaves a half-written archive there.
  fs::rename(temp, archive, ec);
  if (ec) {
    fs::remove(temp, ec);
    return Error("备份失败: " + ec.message());
  }
  // Pruning runs only after a successful backup, and its failures do not change the result.
  if (keep > 0) PruneBackups(dir, keep);
  return archive;
}

}  // namespace kelo::backups
