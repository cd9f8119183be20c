#pragma once

// File operations of the project files panel that go beyond the plain file commands: new
// folders, files and SQLite databases (with the db.py helper) under names checked by the rename
// rules, and cleaning temporary files. Every project-relative path goes through the safe join.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"
#include "kelo/common/text.hpp"

namespace kelo::panel {

//! Creates folder `typed` inside `folder` (project-relative) and answers its rel;
//! "「{name}」已经存在了" when the name is taken.
Result<std::string> NewFolder(const std::filesystem::path& base, std::string_view folder, std::string_view typed,
                              text::Lang lang);

//! Creates the empty file `typed` inside `folder` and answers its rel (an existing one is
//! refused, never truncated).
Result<std::string> NewFile(const std::filesystem::path& base, std::string_view folder, std::string_view typed,
                            text::Lang lang);

//! db.py's text for a database at `db_rel` (relative to the project folder, where db.py lies).
Result<std::string> DbHelperText(std::string_view db_rel);

//! Writes db.py at the project root unless one exists; true when it was written.
Result<bool> WriteDbHelper(const std::filesystem::path& base, std::string_view db_rel);

//! What cleaning found or did.
struct CleanReport {
  int removed = 0;
  //! Entries left because they need the user's word (a build folder holding files the tool
  //! does not make).
  std::vector<std::string> needs_confirm;
  std::vector<std::string> errors;
};

//! Removes __pycache__/, build/ and .kelo/ at the project root. A build/ holding anything
//! but the packagers' work folders is removed only with `confirm_build`. Files moved out of a
//! build by the secret check (.kelo/_moved_*) are the user's and stay.
CleanReport CleanProject(const std::filesystem::path& base, bool confirm_build);

}  // namespace kelo::panel
