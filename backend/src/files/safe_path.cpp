#include "kelo/files/safe_path.hpp"

#include <algorithm>
#include <system_error>
#include <vector>

namespace kelo::files {
namespace fs = std::filesystem;

namespace {

// The path with every symbolic link on it followed, the last component and dangling links
// included (their targets are taken as written: writing there would create them); missing names
// are joined as they stand. Answers an empty path for a loop of links.
fs::path ResolveLinks(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) absolute = path;
  std::vector<fs::path> pending;  // components still to walk, the next one last
  for (const fs::path& part : absolute.relative_path()) pending.push_back(part);
  std::reverse(pending.begin(), pending.end());
  fs::path resolved = absolute.root_path();
  int hops = 0;
  while (!pending.empty()) {
    const fs::path part = pending.back();
    pending.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      resolved = resolved.parent_path();
      continue;
    }
    fs::path next = resolved / part;
    if (fs::is_symlink(fs::symlink_status(next, ec))) {
      if (++hops > 40) return fs::path();
      const fs::path target = fs::read_symlink(next, ec);
      if (ec) return fs::path();
      if (target.is_absolute()) resolved = target.root_path();
      const fs::path relative = target.relative_path();
      std::vector<fs::path> parts(relative.begin(), relative.end());
      for (auto it = parts.rbegin(); it != parts.rend(); ++it) pending.push_back(*it);
      continue;
    }
    resolved = std::move(next);
  }
  return resolved;
}

bool IsPrefix(const fs::path& base, const fs::path& path) {
  auto b = base.begin();
  auto p = path.begin();
  for (; b != base.end(); ++b, ++p) {
    if (b->empty()) continue;  // the empty last element of a base that ends in a separator
    if (p == path.end() || *b != *p) return false;
  }
  return true;
}

}  // namespace

fs::path PathFromUtf8(std::string_view text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

std::string PathToUtf8(const fs::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

bool ResolvesInside(const fs::path& base, const fs::path& path) {
  const fs::path root = ResolveLinks(base);
  const fs::path resolved = ResolveLinks(path);
  return !root.empty() && !resolved.empty() && IsPrefix(root, resolved);
}

JoinedPath SafeJoin(const fs::path& base, std::string_view rel, paths::DotDot dot_dot) {
  JoinedPath out;
  paths::RelPath checked = paths::CheckRel(rel, dot_dot);
  if (!checked) {
    out.fault = checked.fault;
    return out;
  }
  out.path = checked.rel.empty() ? base : base / PathFromUtf8(checked.rel);
  if (!ResolvesInside(base, out.path)) {
    out.fault = paths::PathFault::Outside;
    out.path.clear();
  }
  return out;
}

}  // namespace kelo::files
