#pragma once

#include "kelo/common/fs.hpp"

namespace kelo::files {

//! The real file system behind core's `Fs`. Writes go through a temporary file and a rename;
//! `WriteProject` is the file command's own (safe join included).
class DiskFs : public Fs {
 public:
  bool Exists(std::string_view path) override;
  bool IsDir(std::string_view path) override;
  Result<std::string> ReadFile(std::string_view path) override;
  bool HasContent(std::string_view path, std::string_view content) override;
  Result<void> WriteFile(std::string_view path, std::string_view content) override;
  Result<void> WriteCacheFile(std::string_view path, std::string_view content) override;
  Result<void> WriteProject(std::string_view base, std::span<const OutFile> files) override;
  Result<void> MakeDirs(std::string_view path) override;
  Result<void> Remove(std::string_view path) override;
  Result<std::vector<FsEntry>> List(std::string_view path) override;
  bool ResolvesInside(std::string_view base, std::string_view path) override;
  int RemoveStaleWriteTemps(std::string_view folder) override;
  //! Creates and removes a probe file: permission bits alone do not tell (root ignores them;
  //! a read-only mount or an immutable folder refuses everyone).
  bool CanWrite(std::string_view folder) override;
};

}  // namespace kelo::files
