#include "kelo/files/safe_path.hpp"

#include <system_error>

namespace kelo::files {
namespace fs = std::filesystem;

namespace {

// Resolves links of the existing part and normalises the rest; drops a trailing separator so
// that "/p/" and "/p" compare alike.
fs::path Resolve(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) absolute = path;
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  if (ec) resolved = absolute.lexically_normal();
  if (!resolved.has_filename() && resolved.has_relative_path()) resolved = resolved.parent_path();
  return resolved;
}

bool IsPrefix(const fs::path& base, const fs::path& path) {
  auto b = base.begin();
  auto p = path.begin();
  for (; b != base.end(); ++b, ++p) {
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
  const fs::path root = Resolve(base);
  if (!IsPrefix(root, Resolve(path))) return false;
  // weakly_canonical treats a dangling link as a plain missing name; follow it by hand.
  std::error_code ec;
  fs::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    if (!fs::is_symlink(fs::symlink_status(current, ec))) return true;
    fs::path target = fs::read_symlink(current, ec);
    if (ec) return false;
    if (target.is_relative()) target = current.parent_path() / target;
    if (!IsPrefix(root, Resolve(target))) return false;
    current = target;
  }
  return false;  // a loop of links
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
