// Restoring a backup over a project. The archive is read and checked in full before anything is
// written; each file is then streamed to a temporary file beside its target and renamed over it,
// so a large archive never sits in memory and a failed write never leaves a half-written file.
#include <zip.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>

#include "kelo/backups/backups.hpp"
#include "kelo/common/names.hpp"
#include "kelo/common/paths.hpp"
#include "kelo/files/safe_path.hpp"

namespace kelo::backups {
namespace fs = std::filesystem;

namespace {

constexpr size_t kChunk = 64 * 1024;

//! Reads the next chunk into `buffer`; answers the byte count (0 at the end) or an error.
using ChunkReader = std::function<Result<size_t>(char* buffer, size_t size)>;

//! The place of `entry` inside `root`, or nullopt when the entry must be skipped: a name that is
//! empty, absolute, carries a drive letter or leads out of the project (the safe join), or a
//! path through a symbolic link of any kind (restore never writes through one). Missing parent
//! folders are created on the way; errors carry the system's message.
Result<std::optional<fs::path>> PrepareTarget(const fs::path& root, std::string_view entry) {
  const files::JoinedPath joined = files::SafeJoin(root, entry, paths::DotDot::Segment);
  if (!joined || joined.path == root) return std::optional<fs::path>();
  const fs::path relative = joined.path.lexically_relative(root);
  fs::path current = root;
  for (auto it = relative.begin(); it != relative.end(); ++it) {
    current /= *it;
    if (std::next(it) == relative.end()) break;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(current, ec);
    if (fs::is_symlink(status)) return std::optional<fs::path>();
    if (fs::is_directory(status)) continue;
    fs::create_directory(current, ec);
    if (ec) return Error(ec.message());
  }
  return std::optional<fs::path>(current);
}

//! Streams `read` into a temporary file beside `target`, then renames it over the target (a
//! symbolic link at the target is replaced, never followed).
Result<void> WriteThroughTemp(const fs::path& target, const ChunkReader& read) {
  fs::path temp = target;
  temp += ".restore.tmp";
  std::error_code ec;
  fs::remove(temp, ec);
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  if (!out) return Error(std::strerror(errno));
  std::array<char, kChunk> buffer;
  while (true) {
    auto got = read(buffer.data(), buffer.size());
    if (!got) {
      out.close();
      fs::remove(temp, ec);
      return Error(got.error());
    }
    if (*got == 0) break;
    out.write(buffer.data(), static_cast<std::streamsize>(*got));
    if (!out) {
      const int err = errno;
      out.close();
      fs::remove(temp, ec);
      return Error(std::strerror(err));
    }
  }
  out.close();
  if (!out) {
    const int err = errno;
    fs::remove(temp, ec);
    return Error(std::strerror(err));
  }
  const fs::file_status old = fs::symlink_status(target, ec);
  if (fs::is_regular_file(old)) fs::permissions(temp, old.permissions(), ec);
  fs::rename(temp, target, ec);
  if (ec) {
    const std::string message = ec.message();
    fs::remove(temp, ec);
    return Error(message);
  }
  return Ok();
}

ChunkReader ZipEntryReader(zip_file_t* file) {
  return [file](char* buffer, size_t size) -> Result<size_t> {
    const zip_int64_t n = zip_fread(file, buffer, size);
    if (n < 0) return Error(zip_file_strerror(file));
    return static_cast<size_t>(n);
  };
}

bool IsFolderEntry(std::string_view name) {
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

//! Opens an archive, telling a file that cannot be read from one that is not a sound zip.
Result<zip_t*> OpenArchive(const fs::path& path) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (archive != nullptr) return archive;
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  const std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  const bool cannot_read = code == ZIP_ER_OPEN || code == ZIP_ER_READ || code == ZIP_ER_NOENT ||
                           code == ZIP_ER_SEEK || code == ZIP_ER_MEMORY;
  return Error((cannot_read ? "打开备份失败: " : "备份压缩包已损坏: ") + text);
}

//! Decompresses every entry once, discarding the bytes: a damaged entry (a bad checksum or a
//! broken stream) fails here, before the project is touched.
Result<void> VerifyArchive(zip_t* archive) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0) return Error("读取备份失败: " + std::string(zip_strerror(archive)));
  std::array<char, kChunk> buffer;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (name == nullptr) return Error("读取备份失败: " + std::string(zip_strerror(archive)));
    if (IsFolderEntry(name)) continue;
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    if (file == nullptr) {
      return Error("读取 " + std::string(name) + " 失败: " + zip_strerror(archive));
    }
    zip_int64_t n = 0;
    while ((n = zip_fread(file, buffer.data(), buffer.size())) > 0) {
    }
    if (n < 0) {
      const std::string text = "读取 " + std::string(name) + " 失败: " + zip_file_strerror(file);
      zip_fclose(file);
      return Error(text);
    }
    zip_fclose(file);
  }
  return Ok();
}

Result<void> RestoreFromZip(const fs::path& root, const fs::path& path) {
  auto opened = OpenArchive(path);
  if (!opened) return Error(opened.error());
  zip_t* archive = *opened;
  std::unique_ptr<zip_t, void (*)(zip_t*)> guard(archive, [](zip_t* z) { zip_discard(z); });
  if (auto verified = VerifyArchive(archive); !verified) return verified;

  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const std::string name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (IsFolderEntry(name)) continue;
    auto target = PrepareTarget(root, name);
    if (!target) return Error("恢复失败: " + target.error());
    if (!target->has_value()) continue;
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    if (file == nullptr) return Error("恢复 " + name + " 失败: " + zip_strerror(archive));
    auto written = WriteThroughTemp(**target, ZipEntryReader(file));
    zip_fclose(file);
    if (!written) return Error("恢复 " + name + " 失败: " + written.error());
  }
  return Ok();
}

Result<void> RestoreFromFolder(const fs::path& root, const fs::path& folder) {
  auto files = CollectProjectFiles(folder);
  if (!files) return Error("恢复失败: " + files.error());
  for (const ProjectFile& file : *files) {
    auto target = PrepareTarget(root, file.rel);
    if (!target) return Error("恢复失败: " + target.error());
    if (!target->has_value()) continue;
    std::ifstream in(file.source, std::ios::binary);
    if (!in) return Error("恢复失败: " + std::string(std::strerror(errno)));
    auto written = WriteThroughTemp(**target, [&in](char* buffer, size_t size) -> Result<size_t> {
      in.read(buffer, static_cast<std::streamsize>(size));
      if (in.bad()) return Error(std::strerror(errno));
      return static_cast<size_t>(in.gcount());
    });
    if (!written) return Error("恢复失败: " + written.error());
  }
  return Ok();
}

}  // namespace

Result<void> RestoreBackup(const fs::path& dir, std::string_view name) {
  auto checked = names::CheckBackupName(name);
  if (!checked) return Error(checked.error());
  // The archive or folder must lie inside the project, links resolved: a link there would make
  // restore read a file from anywhere.
  auto zip_path = BackupFolder(dir, *checked + ".zip");
  if (!zip_path) return Error(zip_path.error());
  std::error_code ec;
  if (fs::is_regular_file(*zip_path, ec)) return RestoreFromZip(dir, *zip_path);
  auto folder_path = BackupFolder(dir, *checked);
  if (!folder_path) return Error(folder_path.error());
  if (fs::is_directory(fs::symlink_status(*folder_path, ec))) return RestoreFromFolder(dir, *folder_path);
  // A backup that is not there must not be reported as restored.
  return Error("打开备份失败: " + std::make_error_code(std::errc::no_such_file_or_directory).message());
}

}  // namespace kelo::backups
