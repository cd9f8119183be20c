/*
 * Keeps a whole file tree in memory: a map from file paths to contents, a set of directory paths
 * and a map from link paths to their targets, all keyed by normalized paths with "/" separators.
 * Each operation first passes its path through Resolve, which normalizes it and follows links
 * through every component, or through all but the last. Writes create missing parent folders and
 * are counted in write_count_. Removal takes a whole subtree out of all three collections at once.
 * The empty path and "/" always count as directories.
 */
#include "kelo/common/memory_fs.hpp"

#include <algorithm>

#include "kelo/common/paths.hpp"

namespace kelo {
namespace {

// Splits on both "/" and "\", drops empty and "." parts, and lets ".." remove the previous part,
// or nothing at the top. Example: "/a/./b/../c" gives "/a/c", and "a\..\..\b" gives "b". Only a
// leading separator makes the result start with "/".
std::string Normalize(std::string_view path) {
  const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
  std::vector<std::string> parts;
  size_t start = 0;
  // Using <= lets the part after the last separator be handled; start then passes the end and the
  // loop stops.
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    start = end + 1;
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

// "/a/b" gives "/a", "/a" gives "/", and a path with no "/" gives "", the relative top.
std::string Parent(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Requiring "/" right after the prefix keeps "/ab" from counting as below "/a". Under folder ""
// every non-empty path is below; under "/" every other absolute path is.
bool IsBelow(const std::string& path, const std::string& folder) {
  if (folder.empty() || folder == "/") return path != folder && (folder.empty() || path[0] == '/');
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

}  // namespace

// Separators at the seam are merged, so JoinPath("/p", "/x") and JoinPath("/p/", "x") both give
// "/p/x". An empty side returns the other side unchanged.
std::string JoinPath(std::string_view base, std::string_view rel) {
  if (base.empty()) return std::string(rel);
  if (rel.empty()) return std::string(base);
  std::string out(base);
  if (out.back() != '/' && out.back() != '\\') out += '/';
  size_t skip = 0;
  while (skip < rel.size() && (rel[skip] == '/' || rel[skip] == '\\')) ++skip;
  out += rel.substr(skip);
  return out;
}

std::string MemoryFs::Resolve(std::string_view path, bool follow_last) const {
  std::string p = Normalize(path);
  // Each round follows the first link on the path; a loop of links stops after 40 rounds.
  for (int hops = 0; hops < 40 && !links_.empty(); ++hops) {
    bool followed = false;
    // Prefixes are tried shortest first, ending at each "/" and at the path's end, so the link
    // nearest the top is followed first. A relative target is read from the link's folder: with
    // link "/d/l" pointing to "x", "/d/l/f" becomes "/d/x/f".
    for (size_t i = 1; i <= p.size(); ++i) {
      if (i < p.size() && p[i] != '/') continue;
      if (i == p.size() && !follow_last) break;
      auto link = links_.find(p.substr(0, i));
      if (link == links_.end()) continue;
      const std::string& target = link->second;
      const bool absolute = !target.empty() && (target[0] == '/' || target[0] == '\\');
      const std::string parent = Parent(link->first);
      const std::string next = absolute || parent.empty() ? target : parent + "/" + target;
      p = Normalize(next + p.substr(i));
      followed = true;
      break;
    }
    if (!followed) break;
  }
  return p;
}

// The target is stored as given, not normalized. Remove runs first, so a file, folder or older
// link at that place is replaced, and then the parent folders are made.
void MemoryFs::AddLink(std::string_view path, std::string_view target) {
  const std::string p = Normalize(path);
  (void)Remove(p);
  (void)MakeDirs(Parent(p));
  links_[p] = std::string(target);
}

bool MemoryFs::Exists(std::string_view path) {
  std::string p = Resolve(path, true);
  return files_.count(p) > 0 || IsDir(p);
}

bool MemoryFs::IsDir(std::string_view path) {
  std::string p = Resolve(path, true);
  return p.empty() || p == "/" || dirs_.count(p) > 0;
}

Result<std::string> MemoryFs::ReadFile(std::string_view path) {
  auto it = files_.find(Resolve(path, true));
  if (it == files_.end()) return Error("No such file or directory");
  return it->second;
}

Result<void> MemoryFs::MakeDirs(std::string_view path) {
  std::string p = Resolve(path, true);
  std::vector<std::string> chain;
  for (std::string at = p; !at.empty() && at != "/"; at = Parent(at)) chain.push_back(at);
  for (const std::string& dir : chain) {
    // Every place on the chain is checked before any is added, so a file or link in the way leaves
    // dirs_ unchanged. An empty path has no chain and succeeds.
    if (files_.count(dir) || links_.count(dir)) return Error("File exists");
  }
  dirs_.insert(chain.begin(), chain.end());
  return Ok();
}

Result<void> MemoryFs::WriteFile(std::string_view path, std::string_view content) {
  // The folders on the way are followed; a link in the last place is replaced, as the rename
  // of a write through a temporary file does on disk.
  std::string p = Resolve(path, false);
  // A directory, the empty path or "/" in the last place is refused before any folder is made.
  if (p.empty() || p == "/" || dirs_.count(p)) return Error("Is a directory");
  if (auto made = MakeDirs(Parent(p)); !made) return made;
  // Dropping a link at p makes the file take its place instead of writing through it.
  links_.erase(p);
  files_[p] = std::string(content);
  ++write_count_;
  return Ok();
}

Result<void> MemoryFs::WriteProject(std::string_view base, std::span<const OutFile> files) {
  if (auto made = MakeDirs(base); !made) return made;
  // Each relative path is checked against base by JoinInside, so a path that leaves base through
  // ".." or a link is refused. The first failure stops the loop, and files already written stay.
  for (const OutFile& file : files) {
    std::string slashed = file.rel;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    paths::JoinedRel target = paths::JoinInside(*this, base, file.rel);
    if (!target) return Error("非法路径: " + file.rel);
    if (auto written = WriteFile(target.path, file.content); !written) {
      return Error(slashed + ": " + written.error());
    }
  }
  return Ok();
}

Result<void> MemoryFs::Remove(std::string_view path) {
  std::string p = Resolve(path, false);
  if (links_.erase(p)) return Ok();  // the link goes, not what it points to
  files_.erase(p);
  dirs_.erase(p);
  // Everything below the removed place goes as well, links included. Removing a place that does
  // not exist still succeeds.
  std::erase_if(files_, [&](const auto& entry) { return IsBelow(entry.first, p); });
  std::erase_if(dirs_, [&](const std::string& dir) { return IsBelow(dir, p); });
  std::erase_if(links_, [&](const auto& entry) { return IsBelow(entry.first, p); });
  return Ok();
}

Result<std::vector<FsEntry>> MemoryFs::List(std::string_view path) {
  std::string p = Resolve(path, true);
  if (!IsDir(p)) return Error("No such file or directory");
  std::vector<FsEntry> out;
  // A direct child lies below p and has p as its parent, so "/a/b/c" is not listed for "/a".
  auto direct = [&](const std::string& child) { return IsBelow(child, p) && Parent(child) == p; };
  auto name_of = [](const std::string& child) { return child.substr(child.rfind('/') + 1); };
  for (const std::string& dir : dirs_) {
    if (direct(dir)) out.push_back({name_of(dir), true, 0});
  }
  for (const auto& [file, content] : files_) {
    if (direct(file)) out.push_back({name_of(file), false, content.size()});
  }
  for (const auto& [link, target] : links_) {
    if (!direct(link)) continue;
    // Links are marked by the last field. Whether a link counts as a folder, and its size, come
    // from what it resolves to; the size stays 0 unless that is a file.
    FsEntry entry{name_of(link), IsDir(link), 0, true};
    if (auto it = files_.find(Resolve(link, true)); it != files_.end()) entry.size = it->second.size();
    out.push_back(std::move(entry));
  }
  return out;
}

bool MemoryFs::ResolvesInside(std::string_view base, std::string_view path) {
  const std::string root = Resolve(base, true);
  const std::string resolved = Resolve(path, true);
  // With links followed to the end, Resolve can only land on a link when its 40 rounds run out, so
  // that case is refused instead of being judged by its text.
  if (links_.count(resolved) || links_.count(root)) return false;  // a loop of links
  return resolved == root || IsBelow(resolved, root);
}

int MemoryFs::RemoveStaleWriteTemps(std::string_view folder) {
  const std::string p = Resolve(folder, true);
  const size_t before = files_.size();
  // Only direct children of folder are candidates. A name counts when WriteTempOwner reads a
  // process id from it (for example, "a.json.tmp77-3" belongs to 77), and it is removed when that
  // id is not in live_pids_. The count removed is returned.
  std::erase_if(files_, [&](const auto& entry) {
    if (!IsBelow(entry.first, p) || Parent(entry.first) != p) return false;
    auto owner = paths::WriteTempOwner(entry.first.substr(entry.first.rfind('/') + 1));
    return owner && !live_pids_.count(*owner);
  });
  return static_cast<int>(before - files_.size());
}

}  // namespace kelo
