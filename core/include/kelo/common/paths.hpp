#pragma once

// The lexical half of the one safe join for project-relative paths. Every command that takes a
// `rel` (or an entry name from an archive or a legacy folder) passes it through `CheckRel` before
// joining it to a folder; the backend's `files::SafeJoin` adds the file-system half (the
// canonical result must stay inside the folder).

#include <string>
#include <string_view>

namespace kelo::paths {

//! Why a relative path was refused; `None` when it was accepted.
enum class PathFault {
  None,
  Nul,          //!< holds a NUL character
  Parent,       //!< holds ".." (see `DotDot`)
  Absolute,     //!< starts with "/" or "\"
  Unc,          //!< starts with "//" or "\\" (a network share or a device path)
  DriveLetter,  //!< starts with a drive letter and ":" ("C:", "c:foo")
  Outside,      //!< resolves, through links, to a place outside the folder (file-system check)
};

//! How ".." is recognised. The project file commands refuse it anywhere in the text
//! ("a..b" included), which is what their callers have always been told; archive entries and
//! other names from outside only need whole ".." segments refused.
enum class DotDot { Anywhere, Segment };

//! The outcome of a check: the path in "/" form without empty or "." segments (an empty text
//! for the folder itself), or the fault.
struct RelPath {
  std::string rel;
  PathFault fault = PathFault::None;

  explicit operator bool() const { return fault == PathFault::None; }
};

//! Checks a project-relative path without touching the disk. "\" counts as "/". Refuses NUL,
//! "..", a leading separator (UNC and device paths included) and a leading drive letter; an
//! empty text, or one made only of "." and separators, is accepted as the folder itself.
RelPath CheckRel(std::string_view rel, DotDot dot_dot = DotDot::Anywhere);

//! True when `path` holds ".." anywhere (the guard of commands that take whole paths).
bool HasDotDot(std::string_view path);

//! A short English name of the fault, for logs and test messages.
std::string_view PathFaultName(PathFault fault);

}  // namespace kelo::paths
