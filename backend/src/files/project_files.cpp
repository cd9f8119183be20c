/*
 * Carries out the project file operations that the host commands reach: writing a set of project
 * files, listing a folder, removing, renaming and copying paths, and importing, listing and
 * deleting files in a project's Resources folder. Paths arrive as UTF-8 text and become fs::path
 * through PathFromUtf8. Names relative to a project base go through SafeJoin, which refuses a
 * result that resolves outside the base, while whole paths given to RemovePath and RenamePath are
 * only screened by paths::HasDotDot. The filesystem calls here pass std::error_code, so failures
 * come back as Result errors instead of exceptions, and the functions keep no state between calls.
 */
#include "kelo/files/project_files.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

#include "kelo/common/paths.hpp"
#include "kelo/files/safe_path.hpp"
#include "kelo/platform/files.hpp"

namespace kelo::files {
namespace fs = std::filesystem;

namespace {

// Name of the asset folder under a project; ImportFiles, ListAssets and DeleteAsset join it to the
// project and also put it in front of the relative names they answer, e.g. "Resources/logo.png".
constexpr std::string_view kResources = "Resources";
// Shared error text for any path refused by SafeJoin or by the HasDotDot check.
const char* const kIllegalPath = "非法路径";

// Turns '\' into '/', so "src\main.py" becomes "src/main.py"; used for relative names in listings
// and error texts and before DeleteAsset looks for the last component.
std::string Slashed(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// Strips ASCII whitespace from both ends; empty or all-blank text returns "" at the npos check
// before find_last_not_of is needed.
std::string Trim(std::string_view text) {
  const char* space = " \t\r\n\v\f";
  size_t begin = text.find_first_not_of(space);
  if (begin == std::string_view::npos) return "";
  size_t end = text.find_last_not_of(space);
  return std::string(text.substr(begin, end - begin + 1));
}

// Folder names that ListDir hides; the match is exact and case-sensitive, so "Build" is still
// listed.
bool IsSkippedFolder(const std::string& name) {
  return name == "dist" || name == "build" || name == "BackUp" || name == "__pycache__" ||
         name == "node_modules";
}

// The size test comes first so a name shorter than the suffix, such as "pyc", gives false instead
// of an out-of-range compare.
bool EndsWith(const std::string& text, std::string_view tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A path is a root when it has nothing below its root ("/", "C:\"), or nothing at all.
bool HasNoParent(const fs::path& path) { return !path.has_relative_path(); }

// The first component of a path: "/" for absolute POSIX paths, the drive for Windows ones, the
// first folder name for relative ones.
fs::path FirstComponent(const fs::path& path) {
  // An empty path has no components, so a default path is returned instead of dereferencing end().
  return path.begin() == path.end() ? fs::path() : *path.begin();
}

// Swallows errors, so a path whose status cannot be read counts as missing; it follows links, so a
// dangling link gives false.
bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// True when anything, a dangling link included, has that name.
bool NameTaken(const fs::path& path) {
  std::error_code ec;
  // symlink_status does not follow the link, so a link whose target is gone still blocks the name
  // and is never overwritten.
  return fs::exists(fs::symlink_status(path, ec));
}

// Copies one regular file; the target must not exist yet.
Result<uint64_t> CopyFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  // copy_options::none makes copy_file fail when the target exists, so nothing is overwritten; the
  // system's message becomes the Result error.
  if (!fs::copy_file(from, to, fs::copy_options::none, ec)) return Error(ec.message());
  uint64_t size = fs::file_size(to, ec);
  // A copy that succeeded but whose size cannot be read counts as 0 bytes instead of failing.
  return ec ? 0 : size;
}

// Recursively copies the folders and regular files of from into to and answers the total bytes
// copied. The folder equivalent to skip is not entered. The first failure stops the walk, and
// whatever was already copied stays on disk.
Result<uint64_t> CopyTree(const fs::path& from, const fs::path& to, const fs::path& skip) {
  std::error_code ec;
  // create_directory reports no error when the folder already exists, which CopyProjectTree
  // depends on because it creates the top folder itself before calling here.
  fs::create_directory(to, ec);
  if (ec) return Error(ec.message());
  uint64_t total = 0;
  fs::directory_iterator it(from, ec);
  if (ec) return Error(ec.message());
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path source = it->path();
    fs::file_status status = it->symlink_status(ec);
    if (ec) return Error(ec.message());
    // Links are neither followed nor copied, so a link back up the tree cannot make the walk loop;
    // entries that are neither folders nor regular files, such as sockets, are passed over as
    // well.
    if (fs::is_symlink(status)) continue;
    if (fs::is_directory(status)) {
      // equivalent compares the real files, so the skip folder is found however its path is
      // spelled; an empty skip turns the test off.
      if (!skip.empty() && fs::equivalent(source, skip, ec)) continue;
      auto copied = CopyTree(source, to / source.filename(), skip);
      if (!copied) return copied;
      total += *copied;
    } else if (fs::is_regular_file(status)) {
      auto copied = CopyFile(source, to / source.filename());
      if (!copied) return copied;
      total += *copied;
    }
  }
  // Reports a failure of the last increment; failures inside the loop have already returned.
  if (ec) return Error(ec.message());
  return total;
}

// The name a copy gets in `folder`: the source's name, or stem_2.ext, stem_3.ext, … when taken.
std::string FreeName(const fs::path& folder, const fs::path& source) {
  // The source's own name is kept when nothing in the folder has it yet.
  std::string name = PathToUtf8(source.filename());
  if (!NameTaken(folder / PathFromUtf8(name))) return name;
  // A source with no stem falls back to "file" as the base of the numbered names.
  std::string stem = source.has_stem() ? PathToUtf8(source.stem()) : "file";
  std::string ext = source.has_extension() ? PathToUtf8(source.extension()) : "";
  // Counting from 2, the first free number wins: with photo.png and photo_2.png taken, the next
  // import becomes photo_3.png. The loop only ends on a free name.
  for (int n = 2;; ++n) {
    std::string candidate = stem + "_" + std::to_string(n) + ext;
    if (!NameTaken(folder / PathFromUtf8(candidate))) return candidate;
  }
}

}  // namespace

// Lower-cases UTF-8 text code point by code point with utf8proc, for case-insensitive name
// sorting; "ÄBC" gives "äbc". Bytes that are not valid UTF-8 are copied through one at a time, so
// bad input never stops the conversion.
std::string LowerName(std::string_view name) {
  std::string out;
  size_t i = 0;
  while (i < name.size()) {
    utf8proc_int32_t cp = -1;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(name.data() + i),
                              static_cast<utf8proc_ssize_t>(name.size() - i), &cp);
    // n <= 0 means the bytes at i do not form a valid sequence, e.g. a lone 0xFF or a sequence cut
    // off at the end; that one byte is copied and the walk advances by one.
    if (n <= 0) {
      out += name[i++];
      continue;
    }
    // Four bytes hold the longest UTF-8 encoding of a single code point.
    utf8proc_uint8_t buffer[4];
    auto len = utf8proc_encode_char(utf8proc_tolower(cp), buffer);
    out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(len));
    i += static_cast<size_t>(n);
  }
  return out;
}

// Writes each OutFile's content at its rel path under base, creating base first; each rel must
// pass SafeJoin or the run stops with kIllegalPath.
Result<void> WriteProject(std::string_view base, std::span<const OutFile> files) {
  const fs::path root = PathFromUtf8(base);
  std::error_code ec;
  fs::create_directories(root, ec);
  if (ec) return Error(ec.message());
  // Every file is written beside its target first and all of them go to the disk together; then
  // they are renamed into place in order. A failure puts the files before it in place, as a
  // file-by-file write would have, and none after it.
  std::vector<platform::PendingReplace> pending;
  pending.reserve(files.size());
  // pending[i] belongs to files[i] because every file is either staged or ends the loop, so the
  // indexes stay aligned and the first failing commit is reported with that file's rel.
  auto commit_pending = [&]() -> Result<void> {
    for (size_t i = 0; i < pending.size(); ++i) {
      if (auto done = pending[i].Commit(); !done) return Error(Slashed(files[i].rel) + ": " + done.error());
    }
    return Ok();
  };
  for (const OutFile& file : files) {
    JoinedPath target = SafeJoin(root, file.rel);
    if (!target) {
      // The files staged so far are committed before the bad path is reported; an error from that
      // commit replaces the path error.
      if (auto earlier = commit_pending(); !earlier) return earlier;
      return Error(std::string(kIllegalPath) + ": " + file.rel);
    }
    auto begun = platform::PendingReplace::Begin(target.path, file.content);
    // A file that cannot be staged is handled like a bad path: earlier files are committed first.
    if (!begun) {
      if (auto earlier = commit_pending(); !earlier) return earlier;
      return Error(Slashed(file.rel) + ": " + begun.error());
    }
    pending.push_back(std::move(*begun));
  }
  return commit_pending();
}

// Lists the folder rel under base: one DirEntry per visible entry with its name, its '/'-separated
// path relative to base, whether it is a folder, its size and its write time in milliseconds since
// the Unix epoch.
Result<std::vector<DirEntry>> ListDir(std::string_view base, std::string_view rel) {
  const std::string clean = Slashed(Trim(rel));
  JoinedPath folder = SafeJoin(PathFromUtf8(base), clean);
  if (!folder) return Error(kIllegalPath);
  std::error_code ec;
  // A missing folder, or a file, is an error; a folder that exists but cannot be opened gives an
  // empty list below instead.
  if (!fs::is_directory(folder.path, ec)) return Error("目录不存在");
  // Trailing slashes are cut and one is put back: rel "src//" gives prefix "src/" and child
  // main.py gets "src/main.py"; an empty rel gives no prefix.
  std::string prefix = clean;
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  if (!prefix.empty()) prefix += '/';

  std::vector<DirEntry> entries;
  fs::directory_iterator it(folder.path, ec);
  if (ec) return entries;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = PathToUtf8(it->path().filename());
    // Dot-named entries are hidden, as are the skipped folders and .pyc/.pyo files below.
    if (name.empty() || name[0] == '.') continue;
    // symlink_status reports a link as a link, so a link to a folder is listed as a file of size
    // 0; an entry whose status cannot be read is also treated as a file.
    fs::file_status status = it->symlink_status(ec);
    const bool is_dir = !ec && fs::is_directory(status);
    if (is_dir && IsSkippedFolder(name)) continue;
    if (!is_dir && (EndsWith(name, ".pyc") || EndsWith(name, ".pyo"))) continue;
    uint64_t size = 0;
    if (!is_dir && fs::is_regular_file(status)) {
      std::error_code size_ec;
      size = fs::file_size(it->path(), size_ec);
      if (size_ec) size = 0;
    }
    int64_t mtime_ms = 0;
    std::error_code time_ec;
    // last_write_time follows links; when it fails the time stays 0.
    const auto written = fs::last_write_time(it->path(), time_ec);
    if (!time_ec) {
      // file_clock is converted to system_clock first so the count is measured from the Unix
      // epoch.
      mtime_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::file_clock::to_sys(written).time_since_epoch())
                     .count();
    }
    entries.push_back({name, prefix + name, is_dir, size, mtime_ms});
  }
  // Folders come first, then names compare in lower case, so "b.py" sorts before "C.py";
  // stable_sort keeps directory order for names equal apart from case.
  std::stable_sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) {
    if (a.is_dir != b.is_dir) return a.is_dir;
    return LowerName(a.name) < LowerName(b.name);
  });
  return entries;
}

bool IsDiskRoot(std::string_view path) {
  // Empty text is never a root; otherwise a path with nothing below its root, such as "/", is one.
  return !path.empty() && HasNoParent(PathFromUtf8(path));
}

// Deletes a file, a link or a whole folder tree; a path that does not exist counts as already
// done.
Result<void> RemovePath(std::string_view path) {
  // Text flagged by paths::HasDotDot is refused before anything on disk is looked at.
  if (paths::HasDotDot(path)) return Error(kIllegalPath);
  const fs::path target = PathFromUtf8(path);
  std::error_code ec;
  // symlink_status keeps links from being followed, so a link to a folder is removed as one entry
  // and its target stays.
  fs::file_status status = fs::symlink_status(target, ec);
  if (!fs::exists(status)) return Ok();
  if (fs::is_directory(status)) {
    // Only folders are tested against disk roots, so remove_all is not run on a root such as "/".
    if (IsDiskRoot(path)) return Error("不能删除磁盘根目录");
    fs::remove_all(target, ec);
  } else {
    fs::remove(target, ec);
  }
  if (ec) return Error(ec.message());
  return Ok();
}

// Moves old_path to new_path on the same drive, refusing a missing source, a taken target name (a
// dangling link included), a root on either side, or a missing target folder.
Result<void> RenamePath(std::string_view old_path, std::string_view new_path) {
  if (paths::HasDotDot(old_path) || paths::HasDotDot(new_path)) return Error(kIllegalPath);
  const fs::path from = PathFromUtf8(old_path);
  const fs::path to = PathFromUtf8(new_path);
  if (!Exists(from)) return Error("原文件不存在");
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) return Error("同名文件已存在");
  // Roots have no parent to inspect, so they are refused before parent_path is used.
  if (HasNoParent(from) || HasNoParent(to)) return Error(kIllegalPath);
  const fs::path from_parent = from.parent_path();
  const fs::path to_parent = to.parent_path();
  // A one-part relative path such as "a.txt" has an empty parent, which does not exist, so it is
  // refused here.
  if (!Exists(from_parent)) return Error("原目录不存在");
  if (!fs::is_directory(to_parent, ec)) return Error("目标目录不存在");
  // Compares the root or first folder of both parents: "C:\a" and "D:\b" differ and are refused,
  // while two absolute POSIX paths both start with "/" and pass.
  if (FirstComponent(from_parent) != FirstComponent(to_parent)) return Error("不能跨磁盘重命名");
  fs::rename(from, to, ec);
  if (ec) return Error(ec.message());
  return Ok();
}

// Copies the folder src into a new folder dst, creating dst's parents, and answers the bytes
// copied; dst must not exist in any form.
Result<uint64_t> CopyProjectTree(std::string_view src, std::string_view dst) {
  const fs::path from = PathFromUtf8(src);
  const fs::path to = PathFromUtf8(dst);
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return Error("源目录不存在");
  // symlink_status makes even a dangling link at dst count as taken.
  if (fs::exists(fs::symlink_status(to, ec))) return Error("目标目录已存在");
  if (!to.parent_path().empty()) {
    fs::create_directories(to.parent_path(), ec);
    if (ec) return Error(ec.message());
  }
  fs::create_directory(to, ec);
  if (ec) return Error(ec.message());
  // When the copy goes inside the source, the walk must not descend into it, or it would copy
  // its own output until the disk is full.
  return CopyTree(from, to, to);
}

// Copies each source file into dir, or into its Resources folder, under a free name and answers
// the names given, with "Resources/" in front for the Resources target. The first failed copy ends
// the call; files copied before it stay.
Result<std::vector<std::string>> ImportFiles(std::string_view dir, std::span<const std::string> sources,
                                             ImportTarget target) {
  fs::path folder = PathFromUtf8(dir);
  if (target == ImportTarget::Resources) {
    // SafeJoin guards Resources too, so a Resources link that leads out of dir is refused.
    JoinedPath resources = SafeJoin(folder, kResources);
    if (!resources) return Error(kIllegalPath);
    folder = resources.path;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return Error(ec.message());
  std::vector<std::string> answered;
  for (const std::string& source_text : sources) {
    const fs::path source = PathFromUtf8(source_text);
    // A source that does not exist, or ends in a separator and so has no file name, is skipped and
    // left out of the answer.
    if (!Exists(source) || !source.has_filename()) continue;
    std::string name = FreeName(folder, source);
    // A folder given as source reaches copy_file and fails here with the system's error.
    auto copied = CopyFile(source, folder / PathFromUtf8(name));
    if (!copied) return Error(name + ": " + copied.error());
    answered.push_back(target == ImportTarget::Resources ? std::string(kResources) + "/" + name : name);
  }
  return answered;
}

// Lists the regular files directly inside the project's Resources folder with their sizes, sorted
// case-insensitively; a missing or unreadable Resources folder gives an empty list, not an error.
Result<std::vector<AssetEntry>> ListAssets(std::string_view dir) {
  std::vector<AssetEntry> assets;
  const fs::path project = PathFromUtf8(dir);
  JoinedPath resources = SafeJoin(project, kResources);
  if (!resources) return Error(kIllegalPath);
  const fs::path& folder = resources.path;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return assets;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code file_ec;
    // is_regular_file follows links, so folders and dangling links are left out here.
    if (!fs::is_regular_file(it->path(), file_ec)) continue;
    // A link to a file is kept only when it resolves inside the project itself, not just inside
    // Resources.
    if (it->is_symlink(file_ec) && !ResolvesInside(project, it->path())) continue;
    std::string name = PathToUtf8(it->path().filename());
    // A size that cannot be read is shown as 0.
    uint64_t size = fs::file_size(it->path(), file_ec);
    assets.push_back({name, std::string(kResources) + "/" + name, file_ec ? 0 : size});
  }
  std::stable_sort(assets.begin(), assets.end(), [](const AssetEntry& a, const AssetEntry& b) {
    return LowerName(a.name) < LowerName(b.name);
  });
  return assets;
}

// Deletes one file from the project's Resources folder; only the last component of rel is used, so
// "Resources/logo.png", "x\logo.png" and "logo.png" all name Resources/logo.png.
Result<void> DeleteAsset(std::string_view dir, std::string_view rel) {
  std::string slashed = Slashed(rel);
  while (!slashed.empty() && slashed.back() == '/') slashed.pop_back();
  // After trailing slashes are cut, the text after the last '/' is the name, so "img/" yields
  // "img".
  const size_t slash = slashed.find_last_of('/');
  const std::string name = slash == std::string::npos ? slashed : slashed.substr(slash + 1);
  // Blank text, '..' parts and a name that is empty or "." are refused; "/" alone trims to an
  // empty name.
  if (Trim(rel).empty() || paths::HasDotDot(rel) || name.empty() || name == ".") {
    return Error("非法文件名");
  }
  JoinedPath target = SafeJoin(PathFromUtf8(dir), std::string(kResources) + "/" + name);
  if (!target) return Error("非法文件名");
  std::error_code ec;
  fs::file_status status = fs::symlink_status(target.path, ec);
  // A missing file counts as already deleted.
  if (!fs::exists(status)) return Ok();
  // Folders are refused with the system's is-a-directory message; a link is removed itself, not
  // its target.
  if (fs::is_directory(status)) return Error(std::make_error_code(std::errc::is_a_directory).message());
  fs::remove(target.path, ec);
  if (ec) return Error(ec.message());
  return Ok();
}

}  // namespace kelo::files
