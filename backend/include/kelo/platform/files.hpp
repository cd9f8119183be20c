#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "kelo/common/result.hpp"

namespace kelo::platform {

enum class FileAccess { Normal, OwnerOnly };
//! `Wait`: the text is on the disk before the rename. `NoWait` is for files the program can make
//! again (caches): after a crash they may hold the old text or none.
enum class FileSync { Wait, NoWait };

//! Writes `content` to `path` through a temporary file beside it and a rename, so that a crash or
//! a full disk leaves either the old file or the new one, never a truncated one. `OwnerOnly`
//! creates the file readable by its owner only (files that hold secrets). Missing parent
//! folders are created. Errors carry the system's message.
Result<void> WriteFileAtomic(const std::filesystem::path& path, std::string_view content,
                             FileAccess access = FileAccess::Normal, FileSync sync = FileSync::Wait);

//! `WriteFileAtomic` in two steps, so that several files can be written first and reach the disk
//! together: `Begin` writes the temporary file and lets the system start putting it on disk;
//! `Commit` waits for that and renames it into place. Destroyed without a commit (or after a
//! failed one), the temporary file is removed and the target is untouched.
class PendingReplace {
 public:
  static Result<PendingReplace> Begin(const std::filesystem::path& path, std::string_view content,
                                      FileAccess access = FileAccess::Normal, FileSync sync = FileSync::Wait);
  Result<void> Commit();

  PendingReplace(PendingReplace&& other) noexcept;
  PendingReplace& operator=(PendingReplace&& other) noexcept;
  PendingReplace(const PendingReplace&) = delete;
  PendingReplace& operator=(const PendingReplace&) = delete;
  ~PendingReplace();

 private:
  PendingReplace() = default;
  void Discard();

  std::filesystem::path path_;
  std::filesystem::path temp_;
  int fd_ = -1;
  FileSync sync_ = FileSync::Wait;
};

//! Removes from `folder` (not below it) the temporary files that `WriteFileAtomic` and
//! `PendingReplace` leave behind when their process is killed mid-write: regular files named by
//! `paths::WriteTempName` whose process is no longer running. Answers how many went.
int RemoveStaleWriteTemps(const std::filesystem::path& folder);

//! Reads a whole file; errors carry the system's message.
Result<std::string> ReadFile(const std::filesystem::path& path);

//! True when `path` is a regular file holding exactly `content`. Compares piece by piece and
//! stops at the first difference, without reading the whole file into memory.
bool FileHasContent(const std::filesystem::path& path, std::string_view content);

//! The system's text for an errno value.
std::string SystemMessage(int error_number);

}  // namespace kelo::platform
