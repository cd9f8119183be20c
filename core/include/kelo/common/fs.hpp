#pragma once

// The small file-system interface through which core reads and writes projects. Paths are UTF-8
// strings with "/" separators (the backend also accepts "\"). The backend implements it over the
// disk (files::DiskFs); tests use MemoryFs.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/result.hpp"

namespace kelo {

//! One direct entry of a folder.
struct FsEntry {
  std::string name;
  bool is_dir = false;
  uint64_t size = 0;  //!< bytes; 0 for folders
  //! A symbolic link (`is_dir` and `size` describe what it points to).
  bool is_link = false;
};

//! One file of a project write: a path below the project folder ("/" or "\" separators) and
//! its content.
struct OutFile {
  std::string rel;
  std::string content;
};

class Fs {
 public:
  virtual ~Fs() = default;

  //! True when a file or folder exists there.
  virtual bool Exists(std::string_view path) = 0;
  virtual bool IsDir(std::string_view path) = 0;
  //! The whole file as bytes.
  virtual Result<std::string> ReadFile(std::string_view path) = 0;
  //! True when a file exists there holding exactly `content`; false otherwise, also when it
  //! cannot be read.
  virtual bool HasContent(std::string_view path, std::string_view content) {
    auto current = ReadFile(path);
    return current && *current == content;
  }
  //! Creates the parent folders, then replaces the file through a temporary file and a rename.
  virtual Result<void> WriteFile(std::string_view path, std::string_view content) = 0;
  //! `WriteFile` for a file the program can make again at any time (a record, a cache), without
  //! waiting for the disk: after a crash it may hold its old text, or none.
  virtual Result<void> WriteCacheFile(std::string_view path, std::string_view content) {
    return WriteFile(path, content);
  }
  //! Writes a whole project in one call: creates `base`, then writes each file in order below
  //! it. A `rel` that leaves the folder stops with "非法路径: {rel}" (as received); a failed
  //! write stops with "{rel}: {message}" ("/" form). Files before the failure stay written.
  virtual Result<void> WriteProject(std::string_view base, std::span<const OutFile> files) = 0;
  //! Creates the folder and its missing parents; an existing folder is fine.
  virtual Result<void> MakeDirs(std::string_view path) = 0;
  //! Removes a file, or a folder with everything in it; a missing path is fine.
  virtual Result<void> Remove(std::string_view path) = 0;
  //! The direct entries of a folder, in no particular order.
  virtual Result<std::vector<FsEntry>> List(std::string_view path) = 0;
  //! True when `path`, with symbolic links resolved as far as they exist (a dangling last one
  //! included: writing there would create its target), is `base` or lies below it. The
  //! file-system half of `paths::JoinInside`.
  virtual bool ResolvesInside(std::string_view base, std::string_view path) = 0;
  //! Removes from `folder` (not below it) the temporary files of writes whose process has
  //! ended (names of `paths::WriteTempName`'s form); answers how many went.
  virtual int RemoveStaleWriteTemps(std::string_view folder) = 0;
  //! True when a file can be created in `folder` now (asked after a failed write, to tell a
  //! read-only folder from other failures).
  virtual bool CanWrite(std::string_view folder) {
    (void)folder;
    return true;
  }
};

//! `base` + "/" + `rel` (no doubled separator; an empty side gives the other).
std::string JoinPath(std::string_view base, std::string_view rel);

}  // namespace kelo
