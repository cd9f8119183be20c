#pragma once

#include <map>
#include <set>
#include <string>

#include "kelo/common/fs.hpp"

namespace kelo {

//! A file system held in memory, for tests and previews. Paths are normalised ("\" to "/",
//! empty and "." segments dropped, ".." taken lexically), so "a//b" and "a/./b" name one file.
//! A write under a path that is a file fails, as on disk.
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

  //! Every file with its content, by normalised path (for assertions).
  const std::map<std::string, std::string>& files() const { return files_; }
  //! Number of completed file writes (WriteFile and each file of WriteProject).
  int write_count() const { return write_count_; }

 private:
  std::map<std::string, std::string> files_;
  std::set<std::string> dirs_;
  int write_count_ = 0;
};

}  // namespace kelo
