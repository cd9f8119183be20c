/*
 * DiskFs implements a file-system interface over the real disk, taking UTF-8 path text and
 * converting it through PathFromUtf8. Existence and directory queries use error_code overloads, so
 * a failure reads as false. File writes go through platform::WriteFileAtomic, with cache writes
 * using the NoWait sync mode; project writes and containment checks delegate to the files helpers.
 * CanWrite tests a folder by actually creating a file in it.
 */
#include "kelo/files/disk_fs.hpp"

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "kelo/files/project_files.hpp"
#include "kelo/files/safe_path.hpp"
#include "kelo/platform/files.hpp"

namespace kelo::files {
namespace fs = std::filesystem;

bool DiskFs::Exists(std::string_view path) {
  std::error_code ec;
  return fs::exists(PathFromUtf8(path), ec);
}

bool DiskFs::IsDir(std::string_view path) {
  std::error_code ec;
  return fs::is_directory(PathFromUtf8(path), ec);
}

Result<std::string> DiskFs::ReadFile(std::string_view path) { return platform::ReadFile(PathFromUtf8(path)); }

bool DiskFs::HasContent(std::string_view path, std::string_view content) {
  return platform::FileHasContent(PathFromUtf8(path), content);
}

Result<void> DiskFs::WriteFile(std::string_view path, std::string_view content) {
  return platform::WriteFileAtomic(PathFromUtf8(path), content);
}

Result<void> DiskFs::WriteCacheFile(std::string_view path, std::string_view content) {
  // The same atomic write as WriteFile, but with normal access and FileSync::NoWait, for files
  // that can be rebuilt.
  return platform::WriteFileAtomic(PathFromUtf8(path), content, platform::FileAccess::Normal,
                                   platform::FileSync::NoWait);
}

Result<void> DiskFs::WriteProject(std::string_view base, std::span<const OutFile> files) {
  return files::WriteProject(base, files);
}

Result<void> DiskFs::MakeDirs(std::string_view path) {
  std::error_code ec;
  fs::create_directories(PathFromUtf8(path), ec);
  if (ec) return Error(ec.message());
  return Ok();
}

Result<void> DiskFs::Remove(std::string_view path) {
  std::error_code ec;
  // remove_all deletes a folder with everything inside it. A path that does not exist is not an
  // error.
  fs::remove_all(PathFromUtf8(path), ec);
  if (ec) return Error(ec.message());
  return Ok();
}

Result<std::vector<FsEntry>> DiskFs::List(std::string_view path) {
  std::error_code ec;
  fs::directory_iterator it(PathFromUtf8(path), ec);
  if (ec) return Error(ec.message());
  std::vector<FsEntry> entries;
  // Errors from advancing the iterator are kept in ec and reported after the loop, which discards
  // the entries gathered so far.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code entry_ec;
    FsEntry entry;
    entry.name = PathToUtf8(it->path().filename());
    // Per-entry errors go to entry_ec, so one unreadable entry does not fail the whole listing. A
    // size that cannot be read becomes 0, and directories keep the default size.
    entry.is_dir = it->is_directory(entry_ec);
    entry.is_link = it->is_symlink(entry_ec);
    if (!entry.is_dir) {
      uint64_t size = it->file_size(entry_ec);
      entry.size = entry_ec ? 0 : size;
    }
    entries.push_back(std::move(entry));
  }
  if (ec) return Error(ec.message());
  return entries;
}

bool DiskFs::ResolvesInside(std::string_view base, std::string_view path) {
  return files::ResolvesInside(PathFromUtf8(base), PathFromUtf8(path));
}

int DiskFs::RemoveStaleWriteTemps(std::string_view folder) {
  return platform::RemoveStaleWriteTemps(PathFromUtf8(folder));
}

bool DiskFs::CanWrite(std::string_view folder) {
  std::random_device random;
  // The random suffix, 0..999999, makes collisions between probes unlikely. True means a file
  // could be created in the folder; errors while removing the probe are ignored.
  const fs::path probe = PathFromUtf8(folder) / (".kelo-write-probe-" + std::to_string(random() % 1000000));
  {
    std::ofstream file(probe, std::ios::binary | std::ios::trunc);
    if (!file) return false;
  }
  std::error_code ec;
  fs::remove(probe, ec);
  return true;
}

}  // namespace kelo::files
