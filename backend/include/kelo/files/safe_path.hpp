#pragma once

// The file-system half of the one safe join: the lexical check of `paths::CheckRel`, then a check
// that the joined path, with symbolic links resolved as far as it exists, is still inside the
// base folder (a link inside a project that points elsewhere does not carry writes out of it).

#include <filesystem>
#include <string>
#include <string_view>

#include "kelo/common/paths.hpp"

namespace kelo::files {

//! A joined path, or the reason it was refused.
struct JoinedPath {
  std::filesystem::path path;
  paths::PathFault fault = paths::PathFault::None;

  explicit operator bool() const { return fault == paths::PathFault::None; }
};

//! Joins `rel` to `base` after `paths::CheckRel`, refusing a result that resolves outside
//! `base`. An empty `rel` answers `base` itself. The answered path is the lexical join (not the
//! resolved one), so that callers act on the names the user sees.
JoinedPath SafeJoin(const std::filesystem::path& base, std::string_view rel,
                    paths::DotDot dot_dot = paths::DotDot::Anywhere);

//! True when `path`, resolved through existing links, is `base` or lies below it (`base`
//! resolved the same way). A last component that is a link is followed even when its target
//! does not exist yet, since writing to it would create that target.
bool ResolvesInside(const std::filesystem::path& base, const std::filesystem::path& path);

//! A path from UTF-8 text, and back (paths cross the command table as UTF-8 strings).
std::filesystem::path PathFromUtf8(std::string_view text);
std::string PathToUtf8(const std::filesystem::path& path);

}  // namespace kelo::files
