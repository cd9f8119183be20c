#pragma once

// The project file operations behind the file commands: writing a generated project in one
// call, listing a folder for the file tree, removing, renaming and copying, and the resource
// folder. Paths are UTF-8 text as the UI has them ("/" or "\" separators); every `rel` goes
// through the safe join. Errors are the strings the UI shows.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/fs.hpp"
#include "kelo/common/result.hpp"

namespace kelo::files {

//! One entry of a folder listing for the file tree.
struct DirEntry {
  std::string name;
  std::string rel;  //!< the listed folder's rel + "/" + name, or the bare name at the base
  bool is_dir = false;
  uint64_t size = 0;  //!< bytes; 0 for folders
  int64_t mtime_ms = 0;  //!< last change, milliseconds since 1970 (0 when unknown)
};

//! One file of the resource folder.
struct AssetEntry {
  std::string name;
  std::string rel;  //!< "Resources/" + name
  uint64_t size = 0;
};

//! Creates `base`, then writes each file below it in order, each through a temporary file and a
//! rename (a crash never leaves a half-written file). A `rel` with "..", a leading separator, a
//! drive letter, a UNC prefix or NUL, or one that leads outside through a link, stops with
//! "非法路径: {rel}" (as received); a failed write stops with "{rel}: {message}" ("/" form).
//! Earlier files stay written.
Result<void> WriteProject(std::string_view base, std::span<const OutFile> files);

//! The direct entries of base/rel (an empty rel: the base), folders first, then by lower-cased
//! name. Hidden names, the folders dist, build, BackUp, __pycache__ and node_modules, and
//! .pyc/.pyo files are left out; links count as files. "非法路径" for a rel that leaves the base,
//! "目录不存在" when there is no such folder; an unreadable folder lists as empty.
Result<std::vector<DirEntry>> ListDir(std::string_view base, std::string_view rel);

//! Deletes a file, or a folder with everything in it (a link is removed, not followed); a
//! missing path is fine. "非法路径" for ".." in the path, "不能删除磁盘根目录" for a root.
Result<void> RemovePath(std::string_view path);

//! True for a path that names a disk root ("/", "C:\\"): a folder without a parent, which
//! `RemovePath` refuses to delete.
bool IsDiskRoot(std::string_view path);

//! Renames or moves within one disk, checking in order: "非法路径" (".."), "原文件不存在",
//! "同名文件已存在", "非法路径" (no parent), "原目录不存在", "目标目录不存在", "不能跨磁盘重命名".
Result<void> RenamePath(std::string_view old_path, std::string_view new_path);

//! Copies the folder tree `src` to the new folder `dst` (links skipped; nothing overwritten)
//! and answers the bytes copied. "源目录不存在", "目标目录已存在"; the first failure stops the copy
//! and what was copied stays. A `dst` inside `src` is not copied into itself.
Result<uint64_t> CopyProjectTree(std::string_view src, std::string_view dst);

//! Where `ImportFiles` puts the copies.
enum class ImportTarget { Resources, Folder };

//! Copies each existing source file into dir/Resources (answering "Resources/" + final name)
//! or into dir (answering the final name). A taken name becomes stem_2.ext, stem_3.ext, …
//! (a link of that name counts as taken); missing sources are skipped; a failed copy stops with
//! "{name}: {message}". A Resources folder that a link carries out of dir: "非法路径".
Result<std::vector<std::string>> ImportFiles(std::string_view dir, std::span<const std::string> sources,
                                             ImportTarget target);

//! The files directly in dir/Resources by lower-cased name; none when there is no such folder.
//! "非法路径" when a link carries Resources out of dir; a link in it to a file outside dir is
//! left out.
Result<std::vector<AssetEntry>> ListAssets(std::string_view dir);

//! Deletes dir/Resources/{final name of rel} when it exists. "非法文件名" for a blank rel, one
//! with "..", or one without a file name.
Result<void> DeleteAsset(std::string_view dir, std::string_view rel);

//! Sort key of the listings: the name lower-cased (Unicode simple case mapping).
std::string LowerName(std::string_view name);

}  // namespace kelo::files
