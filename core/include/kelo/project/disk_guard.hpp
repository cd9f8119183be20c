#pragma once

// What the editor knows of its project on disk, and how it decides that another writer (the
// command line, a second Kelo, a text editor) changed it since. A save that would write over
// such a change is refused until the user chooses to reload or to overwrite.
//
// What counts: the project file, compared by content with what the store last read or wrote (a
// file touched but not changed is not a change), and each handler file the code view holds
// unsaved edits of, compared with the text those edits started from. A handler file changed on
// disk without edits here loses nothing: a save keeps the disk's text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::project {

//! Failure codes of a save or a generation that wrote nothing.
inline constexpr std::string_view kDiskChanged = "DISK_CHANGED";  //!< another writer changed the project
inline constexpr std::string_view kFolderGone = "FOLDER_GONE";    //!< the project folder no longer exists
inline constexpr std::string_view kReadOnly = "READ_ONLY";        //!< the project folder takes no writes

//! A 64-bit content hash of a file's bytes (its fingerprint; kept in memory only).
uint64_t ContentHash(std::string_view bytes);

//! An unsaved edit of a user file: its path below the project and the text it started from.
struct CodeEdit {
  std::string rel;
  std::string base;
};

//! One edited file as found on disk now (`now` empty: the file is missing).
struct EditOnDisk {
  std::string rel;
  std::string base;
  std::optional<std::string> now;
  //! It exists but could not be read: writing over it could lose what it holds.
  bool unreadable = false;
  //! For a handler file: the text the code view would show for it now (the disk's text with the
  //! stubs of handlers bound since). An edit that started from it started from the disk's text.
  std::optional<std::string> shown_now;
};

//! What was found on disk, for `JudgeDisk`.
struct DiskObservation {
  bool folder_exists = true;
  //! Hash of the project file as last read or written; empty when the store never did either
  //! (a project being created), so there is nothing to compare.
  std::optional<uint64_t> known_project;
  //! The project file's text now; empty when it is missing.
  std::optional<std::string> project_now;
  std::vector<EditOnDisk> edits;
};

//! The verdict: whether the folder is gone, and which files changed behind the editor
//! (project-relative, the project file first).
struct DiskReport {
  bool folder_gone = false;
  std::vector<std::string> changed;
  bool Clear() const { return !folder_gone && changed.empty(); }
};

//! Decides from an observation. A missing folder says only that. The project file counts when
//! it is missing or its content hash differs; an edited file counts when its text differs from
//! the edit's starting text and from what the code view would show for it now (a file that is
//! missing now holds nobody's text, so it does not; one that cannot be read does).
DiskReport JudgeDisk(const DiskObservation& seen);

}  // namespace kelo::project
