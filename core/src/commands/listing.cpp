/*
 * Lists one folder of the project for browsing. Hidden names, build, backup and cache folders, and
 * compiled Python files are skipped. Links appear as plain files of size 0 and are not followed.
 * Folders come first, then entries by case-insensitive name, each with a path relative to the
 * project base. DirEntriesJson turns the list into JSON rows.
 */
#include "kelo/common/ascii.hpp"
#include "kelo/commands/listing.hpp"

#include <algorithm>
#include <cctype>

namespace kelo::commands {
namespace {

bool Skipped(const FsEntry& entry) {
  if (entry.name.empty() || entry.name[0] == '.') return true;
  if (entry.is_dir) {
    for (std::string_view folder : {"dist", "build", "BackUp", "__pycache__", "node_modules"}) {
      if (entry.name == folder) return true;
    }
    return false;
  }
  return entry.name.ends_with(".pyc") || entry.name.ends_with(".pyo");
}

}  // namespace

// Trailing slashes on `rel` are dropped, so "src/" and "src" both give child paths like
// "src/a.py". A missing folder is an error.
Result<std::vector<DirEntry>> ListProjectDir(Fs& fs, std::string_view base, std::string_view rel) {
  std::string prefix(rel);
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  const std::string folder = prefix.empty() ? std::string(base) : JoinPath(base, prefix);
  if (!fs.IsDir(folder)) return Error("目录不存在");
  std::vector<DirEntry> out;
  auto entries = fs.List(folder);
  if (!entries) return out;  // an unreadable folder lists as empty
  for (FsEntry entry : *entries) {
    // A link is shown as a file and not followed: what it points to may lie outside the project.
    if (entry.is_link) {
      entry.is_dir = false;
      entry.size = 0;
    }
    if (Skipped(entry)) continue;
    out.push_back({entry.name, prefix.empty() ? entry.name : prefix + "/" + entry.name, entry.is_dir,
                   entry.is_dir ? 0 : entry.size});
  }
  // Folders sort before files. stable_sort keeps the listing order for names that are equal
  // ignoring case.
  std::stable_sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) {
    if (a.is_dir != b.is_dir) return a.is_dir;
    return ascii::Lower(a.name) < ascii::Lower(b.name);
  });
  return out;
}

Json DirEntriesJson(const std::vector<DirEntry>& entries) {
  Json list = Json::array();
  for (const DirEntry& entry : entries) {
    list.push_back(Json{{"name", entry.name}, {"rel", entry.rel}, {"isDir", entry.is_dir}, {"size", entry.size}});
  }
  return list;
}

}  // namespace kelo::commands
