/*
 * Checks relative paths before they are joined to a folder, and names the temporary files used for
 * writes. CheckRel judges a path by its text and normalizes it into "/"-separated segments.
 * JoinInside then joins it to a base and asks the file system whether the result, with links
 * followed, still lies inside that base. WriteTempName and WriteTempOwner build and parse the same
 * "<name>.tmp<pid>-<n>" pattern.
 */
#include "kelo/common/paths.hpp"

#include "kelo/common/fs.hpp"

namespace kelo::paths {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

bool HasDotDot(std::string_view path) { return path.find("..") != std::string_view::npos; }

// Checks run in order and the first hit gives the fault: NUL, two leading separators, one leading
// separator, a drive letter, then "..". DotDot::Anywhere refuses ".." even inside a name such as
// "a..b"; otherwise only a whole ".." segment is refused.
RelPath CheckRel(std::string_view rel, DotDot dot_dot) {
  RelPath out;
  if (rel.find('\0') != std::string_view::npos) {
    out.fault = PathFault::Nul;
    return out;
  }
  if (rel.size() >= 2 && IsSeparator(rel[0]) && IsSeparator(rel[1])) {
    out.fault = PathFault::Unc;
    return out;
  }
  if (!rel.empty() && IsSeparator(rel[0])) {
    out.fault = PathFault::Absolute;
    return out;
  }
  if (rel.size() >= 2 && IsAsciiLetter(rel[0]) && rel[1] == ':') {
    out.fault = PathFault::DriveLetter;
    return out;
  }
  if (dot_dot == DotDot::Anywhere && HasDotDot(rel)) {
    out.fault = PathFault::Parent;
    return out;
  }
  size_t start = 0;
  while (start <= rel.size()) {
    size_t end = start;
    while (end < rel.size() && !IsSeparator(rel[end])) ++end;
    std::string_view segment = rel.substr(start, end - start);
    if (segment == "..") {
      out.fault = PathFault::Parent;
      out.rel.clear();
      return out;
    }
    // Empty and "." segments are dropped, so "a\.\b//c" gives "a/b/c" and "." alone gives an empty
    // rel.
    if (!segment.empty() && segment != ".") {
      if (!out.rel.empty()) out.rel += '/';
      out.rel += segment;
    }
    start = end + 1;
  }
  return out;
}

JoinedRel JoinInside(Fs& fs, std::string_view base, std::string_view rel, DotDot dot_dot) {
  JoinedRel out;
  RelPath checked = CheckRel(rel, dot_dot);
  if (!checked) {
    out.fault = checked.fault;
    return out;
  }
  // An empty rel stands for the base itself.
  std::string path = checked.rel.empty() ? std::string(base) : JoinPath(base, checked.rel);
  // The text check cannot see links, so the joined path is checked again after resolution.
  if (!fs.ResolvesInside(base, path)) {
    out.fault = PathFault::Outside;
    return out;
  }
  out.path = std::move(path);
  out.rel = std::move(checked.rel);
  return out;
}

std::string WriteTempName(std::string_view name, long pid, unsigned n) {
  return std::string(name) + ".tmp" + std::to_string(pid) + "-" + std::to_string(n);
}

std::optional<long> WriteTempOwner(std::string_view name) {
  auto digits = [](std::string_view text) {
    return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // Example: "a.json.tmp77-3" gives 77. Both numbers must have 1 to 10 digits, and ".tmp" must not
  // start the name.
  const size_t dash = name.rfind('-');
  if (dash == std::string_view::npos || !digits(name.substr(dash + 1))) return std::nullopt;
  const size_t mark = name.rfind(".tmp", dash);
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  const std::string_view pid = name.substr(mark + 4, dash - mark - 4);
  if (!digits(pid)) return std::nullopt;
  return std::stol(std::string(pid));
}

std::string_view PathFaultName(PathFault fault) {
  switch (fault) {
    case PathFault::None: return "none";
    case PathFault::Nul: return "nul";
    case PathFault::Parent: return "parent";
    case PathFault::Absolute: return "absolute";
    case PathFault::Unc: return "unc";
    case PathFault::DriveLetter: return "drive-letter";
    case PathFault::Outside: return "outside";
  }
  // Reached only for a value outside the listed faults.
  return "unknown";
}

}  // namespace kelo::paths
