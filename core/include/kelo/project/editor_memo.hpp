#pragma once

// The editor's per-project view memo, .kelo-ui.json beside the project file: which view and
// which code position were open. Not part of the document; never generated.

#include <optional>
#include <string>
#include <string_view>

#include "kelo/common/fs.hpp"
#include "kelo/common/result.hpp"

namespace kelo::project {

inline constexpr std::string_view kEditorMemoFile = ".kelo-ui.json";

//! Where the user dragged the lesson tip panel, in pixels.
struct LessonTipPosition {
  double left = 0;
  double top = 0;

  bool operator==(const LessonTipPosition&) const = default;
};

struct EditorMemo {
  std::string view = "design";  //!< "design" or "code"
  std::string file;             //!< project-relative path open in the code view, or empty
  std::optional<int64_t> line;
  std::optional<int64_t> col;
  std::optional<LessonTipPosition> lesson;

  bool operator==(const EditorMemo&) const = default;
};

//! The memo in a file's text; nullopt for an empty text, text that is not JSON, or JSON that is
//! not an object. Members of the wrong type are left at their defaults.
std::optional<EditorMemo> ParseEditorMemo(std::string_view text);

//! Compact JSON of the memo; optional members only when set.
std::string SerializeEditorMemo(const EditorMemo& memo);

//! The memo of the project in `dir`; nullopt when the file is missing or unreadable.
std::optional<EditorMemo> ReadEditorMemo(Fs& fs, std::string_view dir);

//! Writes the memo of the project in `dir`; nullopt writes an empty file (no memo).
Result<void> WriteEditorMemo(Fs& fs, std::string_view dir, const std::optional<EditorMemo>& memo);

}  // namespace kelo::project
