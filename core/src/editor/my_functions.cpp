/*
 * Stores the user's named code snippets as a JSON array of {name, code} objects in the project's
 * functions file. ReadMyFunctions reads and checks that file. SaveMyFunction and RemoveMyFunction
 * read the current list, change it and rewrite the whole file through Write, returning the list as
 * written.
 */
#include "kelo/editor/my_functions.hpp"

#include "kelo/common/json_text.hpp"
#include "kelo/common/paths.hpp"

namespace kelo::editor {
namespace {

// The depth limit passed to the JSON reader; a file nested deeper than this is reported as broken.
constexpr int kMaxDepth = 8;
constexpr std::string_view kBroken = "我的函数文件 .kelo/functions.json 格式有误，请先修好或删掉它：";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

Result<std::string> ListPath(Fs& fs, std::string_view project_dir) {
  // When paths::JoinInside rejects the relative path, an error is returned instead of a path.
  const paths::JoinedRel joined = paths::JoinInside(fs, project_dir, kMyFunctionsRel);
  if (!joined) return Error("非法路径: " + std::string(kMyFunctionsRel));
  return joined.path;
}

Result<std::vector<MyFunction>> Write(Fs& fs, std::string_view project_dir, const std::vector<MyFunction>& list) {
  auto path = ListPath(fs, project_dir);
  if (!path) return Error(path.error());
  Json out = Json::array();
  for (const MyFunction& f : list) out.push_back(Json{{"name", f.name}, {"code", f.code}});
  // The file is rewritten in full, as JSON indented by 2 and followed by a newline.
  if (auto written = fs.WriteFile(*path, WriteJsJson(out, 2) + "\n"); !written) return Error(written.error());
  return list;
}

}  // namespace

Result<std::vector<MyFunction>> ReadMyFunctions(Fs& fs, std::string_view project_dir) {
  auto path = ListPath(fs, project_dir);
  if (!path) return Error(path.error());
  // A missing file means an empty list, not an error.
  if (!fs.Exists(*path)) return std::vector<MyFunction>{};
  auto text = fs.ReadFile(*path);
  if (!text) return Error(text.error());
  const JsonRead read = ReadJsonText(*text, kMaxDepth);
  if (!read.ok()) return Error(std::string(kBroken) + (read.too_deep ? "嵌套太深" : read.error));
  if (!read.value.is_array()) return Error(std::string(kBroken) + "不是列表");
  std::vector<MyFunction> list;
  for (const Json& item : read.value) {
    // A single malformed item makes the whole read fail, so a partly valid file is never returned.
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() || !item.contains("code") ||
        !item["code"].is_string())
      return Error(std::string(kBroken) + "每一项要有 name 和 code");
    list.push_back({item["name"].get<std::string>(), item["code"].get<std::string>()});
  }
  return list;
}

Result<std::vector<MyFunction>> SaveMyFunction(Fs& fs, std::string_view project_dir, std::string_view name,
                                               std::string_view code) {
  // Only the name is trimmed; the code is saved exactly as given, but it may not be white space
  // only.
  const std::string clean(Trim(name));
  if (clean.empty()) return Error("请给这段代码起个名字");
  if (Trim(code).empty()) return Error("先在编辑器里选中一段代码");
  auto list = ReadMyFunctions(fs, project_dir);
  if (!list) return Error(list.error());
  bool replaced = false;
  // Every entry with that name is updated, so duplicates already in the file all receive the new
  // code.
  for (MyFunction& f : *list) {
    if (f.name == clean) {
      f.code = std::string(code);
      replaced = true;
    }
  }
  if (!replaced) list->push_back({clean, std::string(code)});
  return Write(fs, project_dir, *list);
}

Result<std::vector<MyFunction>> RemoveMyFunction(Fs& fs, std::string_view project_dir, std::string_view name) {
  auto list = ReadMyFunctions(fs, project_dir);
  if (!list) return Error(list.error());
  const std::string clean(Trim(name));
  // When no entry matched, the list is returned without writing the file.
  if (std::erase_if(*list, [&](const MyFunction& f) { return f.name == clean; }) == 0) return list;
  return Write(fs, project_dir, *list);
}

}  // namespace kelo::editor
