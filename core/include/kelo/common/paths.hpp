#pragma once

// The one safe join for project-relative paths. Every command that takes a `rel` (or an entry
// name from an archive or a legacy folder) passes it through `CheckRel` before joining it to a
// folder; the joined path must then, with symbolic links resolved, still lie inside the folder.
// Core asks that of its `Fs` (`JoinInside`); the backend's `files::SafeJoin` is the same join
// over std::filesystem paths, with the same resolver behind both.

#include <optional>
#include <string>
#include <string_view>

namespace kelo {
class Fs;
}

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

//! A project-relative path joined to its folder by `JoinInside`, or the reason it was refused.
struct JoinedRel {
  std::string path;  //!< the folder joined with `rel` (the folder itself for an empty `rel`)
  std::string rel;   //!< the checked path in "/" form
  PathFault fault = PathFault::None;

  explicit operator bool() const { return fault == PathFault::None; }
};

//! The safe join of core: `CheckRel`, then the join, refused as `Outside` when the file system
//! reports that the result, through symbolic links, leaves `base` (`Fs::ResolvesInside`).
JoinedRel JoinInside(Fs& fs, std::string_view base, std::string_view rel, DotDot dot_dot = DotDot::Anywhere);

//! The name of the temporary file through which a write replaces the file `name` (the write
//! puts the text there first, then renames it over `name`): "{name}.tmp{pid}-{n}".
std::string WriteTempName(std::string_view name, long pid, unsigned n);

//! The process that made a name of `WriteTempName`'s form; none for any other name. Such files
//! are left behind only by a write that was killed; they belong in no backup or package.
std::optional<long> WriteTempOwner(std::string_view name);

//! True when `path` holds ".." anywhere (the guard of commands that take whole paths).
bool HasDotDot(std::string_view path);

//! A short English name of the fault, for logs and test messages.
std::string_view PathFaultName(PathFault fault);

}  // namespace kelo::paths
