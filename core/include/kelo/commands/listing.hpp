#pragma once

// The project folder listing the file commands answer: one level, the tool's folders and hidden
// names left out, folders first, then by lower-cased name.

#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/fs.hpp"
#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"

namespace kelo::commands {

struct DirEntry {
  std::string name;
  std::string rel;  //!< the listed folder's rel + "/" + name, or the bare name at the top
  bool is_dir = false;
  uint64_t size = 0;
};

//! The direct entries of `base`/`rel` ("目录不存在" when that is not a folder). Names starting
//! with ".", the folders dist, build, BackUp, __pycache__ and node_modules, and *.pyc / *.pyo
//! files are left out. Symbolic links count as files of size 0 (they are not followed).
Result<std::vector<DirEntry>> ListProjectDir(Fs& fs, std::string_view base, std::string_view rel);

//! Entries as the results show them: {name, rel, isDir, size}.
Json DirEntriesJson(const std::vector<DirEntry>& entries);

}  // namespace kelo::commands
