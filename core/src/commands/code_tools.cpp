/*
 * Implements the read_code and write_code tools: each takes loose JSON arguments, picks a
 * project-relative path from one of several keys, checks it, and reads the file through the
 * store's Fs. Both return a CodeToolAnswer that pairs Chinese text for the caller with a success
 * or failure envelope under the tool name. ReadCode returns a window of lines and tells the caller
 * the offset to continue from. WriteCode creates or replaces the body of one named function and
 * refuses the project file and files the generator marks read-only. The list of generated files
 * comes from store.Generate(); ReadCode asks for it only when the file is missing, while WriteCode
 * always does, both for the read-only check and for its hints.
 */
#include "kelo/commands/code_tools.hpp"

#include <algorithm>
#include <cmath>

#include "kelo/commands/invocation.hpp"
#include "kelo/commands/runner.hpp"
#include "kelo/common/paths.hpp"
#include "kelo/common/utf8.hpp"
#include "kelo/editor/function_body.hpp"
#include "kelo/project/project_store.hpp"

namespace kelo::commands {
namespace {

using project::ProjectStore;

// The text goes back to the caller as is, while data is wrapped by SuccessEnvelope under the tool
// name.
CodeToolAnswer Answer(std::string_view tool, std::string text, Json data) {
  return {std::move(text), SuccessEnvelope(tool, std::move(data))};
}

// The text joins message and hint with a newline only when a hint is given. The envelope keeps
// code, message and hint apart, so a machine reader gets e.g. BAD_PATH without parsing the text.
CodeToolAnswer Refuse(std::string_view tool, std::string code, std::string message, std::string hint = {}) {
  std::string text = message + (hint.empty() ? "" : "\n" + hint);
  return {std::move(text), FailureEnvelope(tool, Fail(std::move(code), std::move(message), std::move(hint)))};
}

// Returns "" when args is not an object, when the key is absent, or when the value is not a
// string, so {"fn": 5} reads as a missing fn.
std::string TextArg(const Json& args, const char* key) {
  if (!args.is_object() || !args.contains(key)) return {};
  const Json& value = args[key];
  return value.is_string() ? value.get<std::string>() : std::string();
}

// Accepts a JSON number or a string that ParseNumber reads, so both 3000 and "3000" work. Anything
// else gives nullopt, which callers replace with their default.
std::optional<double> NumberArg(const Json& args, const char* key) {
  if (!args.is_object() || !args.contains(key)) return std::nullopt;
  const Json& value = args[key];
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return ParseNumber(value.get<std::string>());
  return std::nullopt;
}

// The first non-empty of rel, file, path, filename: leading slashes removed, "\" made "/".
std::string PathArg(const Json& args) {
  // Keys are tried in this order, and a value that is empty after cleanup falls through to the
  // next key. For example, {"rel":"///","file":"a.py"} gives "a.py". Backslashes are replaced
  // before slashes are stripped, so "\\src\\x.py" becomes "src/x.py".
  for (const char* key : {"rel", "file", "path", "filename"}) {
    std::string text = TextArg(args, key);
    std::replace(text.begin(), text.end(), '\\', '/');
    // When the text is all slashes, find_first_not_of gives npos and the whole string is erased.
    // Otherwise only the leading run goes: "//a/b" drops 2 characters.
    text.erase(0, text.find_first_not_of('/') == std::string::npos ? text.size() : text.find_first_not_of('/'));
    if (!text.empty()) return text;
  }
  return {};
}

// Lists the top-level argument keys joined with "、", or "空" when there are none or args is not an
// object. This lets a refusal show the caller which keys it actually sent.
std::string ReceivedNames(const Json& args) {
  std::string names;
  if (args.is_object()) {
    for (const auto& item : args.items()) names += (names.empty() ? "" : "、") + item.key();
  }
  return names.empty() ? "空" : names;
}

// The project files a save writes, with whether each is the generator's own.
std::vector<ProjectStore::OutputFile> GeneratedFiles(ProjectStore& store) {
  // When generation fails, the result is an empty list rather than an error, so hint lists just
  // come out empty.
  auto generated = store.Generate();
  return generated ? std::move(*generated) : std::vector<ProjectStore::OutputFile>{};
}

// With writable_only set, entries marked readonly are skipped. The names keep the order of the
// generated list.
std::string JoinFiles(const std::vector<ProjectStore::OutputFile>& files, bool writable_only) {
  std::string out;
  for (const auto& file : files) {
    if (writable_only && file.readonly) continue;
    out += (out.empty() ? "" : "、") + file.rel;
  }
  return out;
}

// The checked project-relative path, or the refusal.
std::optional<CodeToolAnswer> CheckPath(std::string_view tool, const std::string& rel, std::string& checked) {
  // The path is checked with DotDot::Segment rules, and an invalid result or an empty checked path
  // is refused. On success the result is nullopt and checked is filled in, which suits the
  // callers' "if (auto refused = ...)" pattern.
  const paths::RelPath path = paths::CheckRel(rel, paths::DotDot::Segment);
  if (!path || path.rel.empty()) {
    return Refuse(tool, "BAD_PATH", "路径不合法：" + rel, "只能写工程目录内的相对路径");
  }
  checked = path.rel;
  return std::nullopt;
}

}  // namespace

CodeToolAnswer ReadCode(ProjectStore& store, const Json& args) {
  constexpr std::string_view kTool = "read_code";
  const std::string given = PathArg(args);
  if (given.empty()) {
    return Refuse(kTool, "NO_REL", "缺少 rel（收到：" + ReceivedNames(args) + "）。正确写法：" + R"({"rel":"console_main.py"})");
  }
  std::string rel;
  if (auto refused = CheckPath(kTool, given, rel)) return *refused;
  Fs& fs = store.fs();
  const std::string path = JoinPath(store.dir(), rel);
  // A directory and a missing path are both turned into an error here, so the single check below
  // covers all three failures.
  auto text = fs.Exists(path) && !fs.IsDir(path) ? fs.ReadFile(path) : Result<std::string>(Error("missing"));
  if (!text) {
    // Every generated file is listed, read-only ones included, because reading is allowed on any
    // of them.
    return Refuse(kTool, "NO_FILE", "工程里没有 " + rel + "。现有文件：" + JoinFiles(GeneratedFiles(store), false));
  }
  // Invalid UTF-8 is converted lossily rather than failing the read.
  const std::string content = Utf8Lossy(*text);
  const double budget = NumberArg(args, "maxChars").value_or(12000);
  // The budget is clamped to 1000..12000 characters, and NaN or infinity falls back to 12000. For
  // example, 500 becomes 1000, 50000 becomes 12000, and "3000" stays 3000.
  const size_t max_chars = static_cast<size_t>(std::clamp(std::isfinite(budget) ? budget : 12000.0, 1000.0, 12000.0));
  const double offset = NumberArg(args, "offset").value_or(0);
  // Zero, a negative value, NaN or infinity all start at 0 (NaN fails offset > 0). A fractional
  // value is truncated, so 12.7 becomes 12.
  const size_t from = offset > 0 && std::isfinite(offset) ? static_cast<size_t>(offset) : 0;
  const editor::CodeWindow window = editor::ReadCodeWindow(content, from, max_chars);

  // window.from is zero-based and shown plus one, while next is shown as is. A window from 0 with
  // next 200 prints "第 1~200 行".
  std::string out = rel + "（共 " + std::to_string(window.total) + " 行，本次第 " + std::to_string(window.from + 1) +
                    "~" + std::to_string(window.next) + " 行）:\n" + window.lines;
  Json data = Json{{"rel", rel}, {"total", window.total}, {"from", window.from}, {"next", window.next},
                   {"content", window.lines}};
  // Only when lines remain does the text tell the caller to continue with offset=next and the data
  // gain "rest". For example, 500 total and next 200 give rest 300.
  if (window.next < window.total) {
    out += "\n…（后面还有 " + std::to_string(window.total - window.next) + " 行；用 read_code 带 offset=" +
           std::to_string(window.next) + " 续读，别漏掉后半段）";
    data["rest"] = window.total - window.next;
  }
  return Answer(kTool, std::move(out), std::move(data));
}

CodeToolAnswer WriteCode(ProjectStore& store, const Json& args) {
  constexpr std::string_view kTool = "write_code";
  const std::string given = PathArg(args);
  const std::string fn = TextArg(args, "fn");
  // Both path and function name are required. The code argument may be absent, in which case the
  // body is replaced with "".
  if (given.empty() || fn.empty()) {
    return Refuse(kTool, "NO_ARG", "缺少 rel / fn（收到：" + ReceivedNames(args) + "）。正确写法：" +
                                       R"({"rel":"..._events.py","fn":"Button1_click","code":"..."})");
  }
  // The function name is checked before the path, so a bad name is reported even when the path is
  // also bad.
  if (!IsHandlerName(fn)) return Refuse(kTool, "BAD_FN", "函数名不合法：" + fn + "（只能用字母、数字、下划线）");
  std::string rel;
  if (auto refused = CheckPath(kTool, given, rel)) return *refused;

  const std::vector<ProjectStore::OutputFile> files = GeneratedFiles(store);
  std::string writable = JoinFiles(files, true);
  // When no file is writable, the hint text is replaced by advice to bind an event and save first.
  if (writable.empty()) writable = "（还没有，先 event bind 绑一个事件再保存）";
  // The project file and any generated file marked readonly are refused whether or not they exist
  // on disk, because a save rewrites them.
  const bool generated = rel == project::kProjectFile ||
                         std::any_of(files.begin(), files.end(), [&](const auto& f) { return f.readonly && f.rel == rel; });
  if (generated) {
    return Refuse(kTool, "READONLY", rel + " 是自动生成的文件，每次保存都会重写", "可写的事件文件：" + writable);
  }
  Fs& fs = store.fs();
  const std::string path = JoinPath(store.dir(), rel);
  auto text = fs.Exists(path) && !fs.IsDir(path) ? fs.ReadFile(path) : Result<std::string>(Error("missing"));
  // WriteCode only edits existing files: a function can be created inside a file, never a new
  // file.
  if (!text) return Refuse(kTool, "NO_FILE", "工程里没有 " + rel + "。可写的事件文件：" + writable);

  std::string signature = TextArg(args, "signature");
  const editor::FunctionEdit edit =
      editor::ReplaceFunctionBody(*text, fn, TextArg(args, "code"), signature.empty() ? "event=None" : signature);
  Json data = Json{{"rel", rel}, {"fn", fn}, {"created", edit.created}, {"from", edit.first_line}, {"to", edit.last_line}};
  // When the edit changes nothing, nothing is written and the call still succeeds with
  // changed=false.
  if (edit.text == *text) {
    data["changed"] = false;
    return Answer(kTool, "代码没有变化", std::move(data));
  }
  if (auto written = fs.WriteFile(path, edit.text); !written) {
    // The Fs error text is passed through so the caller sees why the write failed.
    return Refuse(kTool, "WRITE_FAILED", "写不进 " + rel + "：" + written.error());
  }
  data["changed"] = true;
  const std::string range = " 于 " + rel + " 第 " + std::to_string(edit.first_line) + "~" +
                            std::to_string(edit.last_line) + " 行";
  // The message is chosen by edit.created: "新建函数" when the function was added, "替换函数体" when an
  // existing body was replaced.
  return Answer(kTool, (edit.created ? "新建函数 " : "替换函数体 ") + fn + "()" + range, std::move(data));
}

}  // namespace kelo::commands
