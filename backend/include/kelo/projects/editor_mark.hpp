#pragma once

#include <optional>
#include <string>

namespace kelo::projects {

//! The file in a project folder that says an editor process has the project open.
inline constexpr const char* kEditorMarkFile = ".kelo/editor.json";

//! Marks a project folder as open in this process's editor for as long as the object lives, so
//! that the command line and `kelo mcp` can warn that their changes meet unsaved work there. A
//! folder that takes no writes simply stays unmarked; a mark left by a process that ended (a
//! crash, or a window closed without cleanup) is ignored by `EditorHolding`.
class EditorMark {
 public:
  explicit EditorMark(std::string dir);
  ~EditorMark();
  EditorMark(const EditorMark&) = delete;
  EditorMark& operator=(const EditorMark&) = delete;

 private:
  std::string dir_;
};

//! The process id of another running process whose editor has `dir` open, or none.
std::optional<long> EditorHolding(const std::string& dir);

}  // namespace kelo::projects
