/*
 * Reads and writes the small editor-state file in a project folder: current view, open file,
 * cursor line and column, and where the lesson tip sits. Parsing is forgiving, since text that is
 * not a JSON object gives nullopt and each bad field is simply dropped. Writing the absent memo
 * empties the file, which reads back as nullopt.
 */
#include "kelo/project/editor_memo.hpp"

#include <cmath>

#include "kelo/common/json.hpp"
#include "kelo/common/json_text.hpp"
#include "kelo/project/geometry.hpp"

namespace kelo::project {
namespace {

std::optional<double> FiniteNumber(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return std::nullopt;
  double v = it->get<double>();
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// The bound of 9e15 stays below 2^53, where doubles still hold whole numbers exactly. Fractions
// are cut toward zero: 3.9 becomes 3 and -2.5 becomes -2.
std::optional<int64_t> WholeNumber(const Json& object, const char* key) {
  auto v = FiniteNumber(object, key);
  if (!v || std::fabs(*v) > 9e15) return std::nullopt;
  return static_cast<int64_t>(std::trunc(*v));
}

}  // namespace

std::optional<EditorMemo> ParseEditorMemo(std::string_view text) {
  // Parses without exceptions; bad text, an empty file included, comes back as discarded.
  Json data = Json::parse(text.begin(), text.end(), nullptr, false);
  if (data.is_discarded() || !data.is_object()) return std::nullopt;
  EditorMemo memo;
  if (auto view = data.find("view"); view != data.end() && view->is_string()) {
    memo.view = view->get<std::string>();
  }
  if (auto file = data.find("file"); file != data.end() && file->is_string()) {
    memo.file = file->get<std::string>();
  }
  memo.line = WholeNumber(data, "line");
  memo.col = WholeNumber(data, "col");
  if (auto lesson = data.find("lesson"); lesson != data.end() && lesson->is_object()) {
    auto left = FiniteNumber(*lesson, "left");
    auto top = FiniteNumber(*lesson, "top");
    // The position is kept only when both left and top are finite numbers.
    if (left && top) memo.lesson = LessonTipPosition{*left, *top};
  }
  return memo;
}

// view and file are always written, even when empty; line, col and lesson only when set.
std::string SerializeEditorMemo(const EditorMemo& memo) {
  Json data = Json::object();
  data["view"] = memo.view;
  data["file"] = memo.file;
  if (memo.line) data["line"] = *memo.line;
  if (memo.col) data["col"] = *memo.col;
  if (memo.lesson) {
    data["lesson"] = {{"left", NumberValue(memo.lesson->left)}, {"top", NumberValue(memo.lesson->top)}};
  }
  return WriteJsJson(data, 0);
}

std::optional<EditorMemo> ReadEditorMemo(Fs& fs, std::string_view dir) {
  auto text = fs.ReadFile(JoinPath(dir, kEditorMemoFile));
  if (!text) return std::nullopt;
  return ParseEditorMemo(*text);
}

Result<void> WriteEditorMemo(Fs& fs, std::string_view dir, const std::optional<EditorMemo>& memo) {
  // An absent memo writes an empty file rather than deleting it.
  return fs.WriteFile(JoinPath(dir, kEditorMemoFile), memo ? SerializeEditorMemo(*memo) : "");
}

}  // namespace kelo::project
