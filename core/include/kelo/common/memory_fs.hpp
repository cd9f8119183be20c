#pragma once

#include <map>
#include <set>
#include <string>

#include "kelo/common/fs.hpp"

namespace kelo {

//! A file system held in memory, for tests and previews. Paths are normalised ("\" to "/",
//! empty and "." segments dropped, ".." taken lexically), so "a//b" and "a/./b" name one file.
//! A write under a path that is a file fails, as on disk. Symbolic links behave as on disk:
//! reads, listings and folders are followed through them; a write replaces a link at the last
//! place of its path (writes go through a temporary file and a rename), and removing one
//! removes the link itself.
class MemoryFs : public Fs {
 public:
  bool Exists(std::string_view path) override;
  bool IsDir(std::string_view path) override;
  Result<std::string> ReadFile(std::string_view path) override;
  Result<void> WriteFile(std::string_view path, std::string_view content) override;
  Result<void> WriteProject(std::string_view base, std::span<const OutFile> files) override;
  Result<void> MakeDirs(std::string_view path) override;
  Result<void> Remove(std::string_view path) override;
  Result<std::vector<FsEntry>> List(std::string_view path) override;
  bool ResolvesInside(std::string_view base, std::string_view path) override;
  int RemoveStaleWriteTemps(std::string_view folder) override;

  //! Makes a symbolic link at `path` to `target` (absolute, or relative to the link's folder),
  //! replacing whatever was there; the target need not exist.
  void AddLink(std::string_view path, std::string_view target);
  //! Marks a process as running: temporary files of its writes are not stale.
  void MarkLive(long pid) { live_pids_.insert(pid); }

  //! Every file with its content, by normalised path (for assertions).
  const std::map<std::string, std::string>& files() const { return files_; }
  //! Number of completed file writes (WriteFile and each file of WriteProject).
  int write_count() const { return write_count_; }

 private:
  //! The path with every link on it followed (the last one only with `follow_last`).
  std::string Resolve(std::string_view path, bool follow_last) const;

  std::map<std::string, std::string> files_;
  std::set<std::string> dirs_;
  std::map<std::string, std::string> links_;  //!< link path → target as written
  std::set<long> live_pids_;
  int write_count_ = 0;
};

}  // namespace kelo
