#pragma once

// The files panel's rules for what it may do to a project's files: core files are never deleted
// or renamed, reserved folders never renamed, a form's files are deleted together with the form
// (never the last one) and renamed only by renaming the form. New names (rename, new folder,
// file or database) follow one set of rules.

#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"
#include "kelo/common/text.hpp"

namespace kelo::project {

//! What a project-relative path is to the project.
enum class FileRole {
  Plain,
  Core,            //!< project.kelo.json, .kelo-ui.json at the root (any case)
  ReservedFolder,  //!< Resources, events, BackUp at the root (any case)
  FormUi,          //!< a form's UI module, its page template, its web module, or events/<module>_cmd.py
  FormEvent,       //!< a form's handler module elsewhere
};

struct FileOwner {
  FileRole role = FileRole::Plain;
  std::string form_id;
  std::string form_name;
  bool entry_form = false;
  //! Every file of the form (UI module, handler modules, page template, web module).
  std::vector<std::string> artifacts;
};

//! Classifies `rel` ("/" or "\" separators) against the project document.
FileOwner ClassifyProjectPath(const Json& project, std::string_view rel, bool is_dir);

//! What the panel does about a delete or rename request.
struct FileGuard {
  bool allowed = false;
  std::string message;               //!< the refusal, when not allowed
  std::string confirm;               //!< the confirmation text, when allowed
  std::vector<std::string> remove;   //!< paths to remove after confirming
  std::string delete_form_id;        //!< the form the store deletes after confirming, or empty
};

//! A delete request: refused for core files and for the last form's UI file; otherwise the
//! confirmation to show and what goes.
FileGuard CheckDelete(const Json& project, std::string_view rel, bool is_dir, text::Lang lang);

//! A rename request: refused for core files, form files and reserved folders.
FileGuard CheckRename(const Json& project, std::string_view rel, bool is_dir, text::Lang lang);

//! A typed new name checked by the rename rules: trimmed; empty, one of \ / : * ? " < > |, "..",
//! or a leading or trailing "." is refused ("名字里不能有 \ / : * ? " < > | 这些字符" /
//! "Invalid characters in name"; an empty answer gives an empty message). A file name without a
//! dot takes `old_name`'s extension.
Result<std::string> CheckNewName(std::string_view typed, std::string_view old_name, bool is_dir, text::Lang lang);

//! A new database's file name: the name rules, then ".db" unless it ends in .db or .sqlite.
Result<std::string> DatabaseFileName(std::string_view typed, text::Lang lang);

}  // namespace kelo::project
