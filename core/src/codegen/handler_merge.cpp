/*
 * Merges generated Python event-handler code into the file the user already edits, without
 * overwriting their functions. MergeHandlerFile starts from the existing text, or from
 * HandlerFileHeader when that text is only white space. It then makes sure a `uiName` assignment
 * exists and drops empty copies of expected handlers that are defined more than once. Last, it
 * appends a stub for each expected handler with no top-level `def`. Text is split at "\n" so CRLF
 * lines keep their "\r", and appended text gets "\r\n" when the file already uses it. Top-level
 * defs count only on lines ScanPythonLines marks as code.
 */
#include "kelo/codegen/handler_merge.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "kelo/codegen/function_block.hpp"
#include "kelo/codegen/python_emit.hpp"

namespace kelo::codegen {
namespace {

// Frames the help comments in a new file's header, above and below.
constexpr std::string_view kRule = "# ==========================================================";

// Lines of a text split at "\n"; a line keeps its "\r" when the file uses CRLF. A text ending
// in "\n" has an empty last entry, so joining with "\n" gives the text back exactly.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      // Text after the last "\n", possibly empty; an empty text gives one empty line.
      lines.emplace_back(text.substr(start));
      return lines;
    }
    lines.emplace_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

// "\n" is left out because lines are already split; code scanning joined text tests "\n" on its
// own.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Strip(std::string_view line) {
  while (!line.empty() && IsSpace(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsSpace(line.back())) line.remove_suffix(1);
  return line;
}

bool IsBlank(std::string_view line) { return Strip(line).empty(); }
bool IsComment(std::string_view line) { return Strip(line).starts_with('#'); }

bool IsIdentChar(char c) {
  // Bytes of 0x80 and above count, so a name with non-ASCII letters is read whole without decoding
  // UTF-8.
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         static_cast<unsigned char>(c) >= 0x80;
}

// The name of a top-level function defined on this line ("def name(" or "async def name("
// at the start of the line, spaces allowed between the parts), or empty.
std::string TopLevelDefName(std::string_view line) {
  auto skip_spaces = [&](size_t i) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    return i;
  };
  size_t i = 0;
  // "async" needs at least one space after it, so "asyncio(" gives no name.
  if (line.starts_with("async")) {
    size_t j = skip_spaces(5);
    if (j == 5) return {};
    i = j;
  }
  // The def must start in column 0, so indented (nested or method) defs are not top-level.
  if (line.substr(i, 3) != "def") return {};
  size_t j = skip_spaces(i + 3);
  // Rejects "define(", which has no space after "def".
  if (j == i + 3) return {};
  size_t k = j;
  while (k < line.size() && IsIdentChar(line[k])) ++k;
  if (k == j) return {};
  size_t paren = skip_spaces(k);
  // The name must be followed by "(" after optional spaces.
  if (paren >= line.size() || line[paren] != '(') return {};
  return std::string(line.substr(j, k - j));
}

// True when the line assigns `uiName` (leading white space allowed).
bool AssignsUiName(std::string_view line) {
  std::string_view s = line;
  while (!s.empty() && (s[0] == ' ' || s[0] == '\t')) s.remove_prefix(1);
  if (!s.starts_with("uiName")) return false;
  s.remove_prefix(6);
  while (!s.empty() && (s[0] == ' ' || s[0] == '\t')) s.remove_prefix(1);
  // "uiName == x" is a comparison, not an assignment; "uiName=x" counts.
  return s.starts_with('=') && !s.starts_with("==");
}

std::string UiNameLine(std::string_view form_name) { return "uiName = " + PyStr(form_name); }

// Step 2: the `uiName` line where a file lacks one.
void EnsureUiName(std::vector<std::string>& lines, std::string_view form_name) {
  for (const auto& line : lines) {
    // An assignment anywhere, even indented inside a function, leaves the file untouched.
    if (AssignsUiName(line)) return;
  }
  // The line ending is judged from the first line only.
  bool crlf = !lines.empty() && lines[0].ends_with('\r');
  std::string eol = crlf ? "\r" : "";
  for (size_t i = 0; i < lines.size(); ++i) {
    // The preferred spot is right after this import, with no blank line added.
    if (Strip(lines[i]) == "import variables as v") {
      lines.insert(lines.begin() + static_cast<long>(i) + 1, UiNameLine(form_name) + eol);
      return;
    }
  }
  // After the leading comments (the coding line must stay on the first two lines) and after
  // any `from __future__` import (they must come before every other statement).
  size_t at = 0;
  // Only the leading run of blank and comment lines is scanned; "# coding", "# ===", "", "import
  // Fun" gives at = 2, so the line goes before the blank.
  for (size_t i = 0; i < lines.size() && (IsBlank(lines[i]) || IsComment(lines[i])); ++i) {
    if (IsComment(lines[i])) at = i + 1;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    // Only column-0 `from __future__` lines count; the last one wins.
    if (lines[i].starts_with("from __future__")) at = i + 1;
  }
  // Inserts the assignment followed by an empty line (just the line ending).
  lines.insert(lines.begin() + static_cast<long>(at), {UiNameLine(form_name) + eol, eol});
}

// A top-level def's line range; `empty` means its body holds only blanks, comments, `pass` or
// one-line docstrings.
struct Definition {
  size_t begin = 0;  // the def line
  size_t end = 0;    // one past its last line
  bool empty = true;
};

// A definition is the function's block (see function_block.hpp).
Definition DefinitionAt(const std::vector<std::string>& lines, const std::vector<PyLine>& scan, size_t begin) {
  Definition d;
  d.begin = begin;
  const size_t end = FunctionBlockEnd(lines, scan, begin);
  d.end = end;
  // A body on the def line itself ("def f(): return 1") is code.
  std::string_view head = Strip(lines[begin]);
  // A trailing comment is cut before the colon test, so "def f():  # x" can still be empty.
  if (size_t hash = head.find('#'); hash != std::string_view::npos) head = Strip(head.substr(0, hash));
  if (!head.ends_with(':')) d.empty = false;
  for (size_t i = begin + 1; i < end && d.empty; ++i) {
    std::string_view s = Strip(lines[i]);
    // A docstring counts only when it opens and closes on one line; the size check stops a lone
    // `"""` from matching both ends. A multi-line docstring's lines count as code.
    bool docstring = s.size() >= 6 && ((s.starts_with("\"\"\"") && s.ends_with("\"\"\"")) ||
                                       (s.starts_with("'''") && s.ends_with("'''")));
    if (!(s.empty() || s.starts_with('#') || s == "pass" || docstring)) d.empty = false;
  }
  return d;
}

// Step 3: empty copies of expected handlers defined more than once.
std::string RemoveEmptyDuplicates(std::vector<std::string> lines,
                                  const std::vector<ExpectedHandler>& expected) {
  std::set<std::string> wanted;
  for (const auto& h : expected) wanted.insert(h.name);
  std::map<std::string, std::vector<Definition>> by_name;
  const std::vector<PyLine> scan = ScanPythonLines(lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    // A "def" inside a string or other non-code line is ignored.
    if (scan[i].kind != PyLineKind::Code) continue;
    std::string name = TopLevelDefName(lines[i]);
    if (!name.empty() && wanted.count(name)) by_name[name].push_back(DefinitionAt(lines, scan, i));
  }
  std::vector<bool> removed(lines.size(), false);
  bool any = false;
  for (auto& [name, defs] : by_name) {
    if (defs.size() < 2) continue;
    // With code in any copy, every empty copy goes; with all copies empty, the first is kept.
    // Empty, code, empty drops copies 0 and 2; empty, empty drops copy 1.
    bool some_code = std::any_of(defs.begin(), defs.end(), [](const Definition& d) { return !d.empty; });
    for (size_t k = 0; k < defs.size(); ++k) {
      bool drop = defs[k].empty && (some_code || k > 0);
      if (!drop) continue;
      for (size_t i = defs[k].begin; i < defs[k].end; ++i) removed[i] = true;
      any = true;
    }
  }
  // Nothing removed: the lines are joined back unchanged.
  if (!any) return JoinPythonLines(lines);
  // Join the kept lines, remembering where something was taken out.
  std::string out;
  // Offsets in `out` where removed lines used to be.
  std::vector<size_t> seams;
  bool first = true;
  bool pending_seam = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (removed[i]) {
      pending_seam = true;
      continue;
    }
    if (!first) out += '\n';
    // The seam sits after the separating "\n", just before the next kept line.
    if (pending_seam) seams.push_back(out.size());
    pending_seam = false;
    out += lines[i];
    first = false;
  }
  // Removal at the end of the file leaves a seam at the very end.
  if (pending_seam) seams.push_back(out.size());
  // Where copies went, a run of three or more line breaks becomes two.
  std::sort(seams.rbegin(), seams.rend());
  for (size_t seam : seams) {
    // An earlier replacement at a later seam may have shortened a run that reached this one,
    // leaving it past the end.
    if (seam > out.size()) continue;
    size_t a = seam;
    while (a > 0 && (out[a - 1] == '\n' || IsSpace(out[a - 1]))) --a;
    size_t b = seam;
    while (b < out.size() && (out[b] == '\n' || IsSpace(out[b]))) ++b;
    std::string_view run(out.data() + a, b - a);
    // "pass\n\n\n\n\ndef g" has five breaks and becomes "pass\n\ndef g"; runs of one or two breaks
    // are kept.
    if (std::count(run.begin(), run.end(), '\n') < 3) continue;
    std::string eol = run.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    // Text after the run's last "\n" is the next line's indent, which must survive.
    std::string indent(run.substr(run.rfind('\n') + 1));
    out.replace(a, b - a, eol + eol + indent);
  }
  return out;
}

}  // namespace

// Builds a new file: coding line, framed help in English or Chinese, imports of Fun and variables,
// and the `uiName` line, so EnsureUiName finds it and adds nothing.
std::string HandlerFileHeader(std::string_view form_name, text::Lang lang) {
  std::string name = PyCommentText(form_name);
  std::string out = "# -*- coding: utf-8 -*-\n";
  out += std::string(kRule) + "\n";
  if (lang == text::Lang::En) {
    out += "# Event handlers for " + name + " — your own code, Kelo keeps existing functions.\n";
    out += "# Variables: import variables as v  ->  v.score = 10\n";
    out += "# Widgets:   Fun.get(\"Label1\").config(text=\"Hi\")\n";
    out += "# Runtime functions: kelo help fun   (one of them: kelo help fun set_text)\n";
  } else {
    out += "# " + name + " 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。\n";
    out += "# 变量请使用： import variables as v  →  v.score = 10\n";
    out += "# 控件请使用： Fun.get(\"Label1\").config(text=\"你好\")\n";
    out += "# 运行时函数一览： kelo help fun（单个函数：kelo help fun set_text）\n";
  }
  out += std::string(kRule) + "\n\nimport Fun\nimport variables as v\n\n";
  out += lang == text::Lang::En ? "# Current form name, so old-style Fun.xxx(uiName, ...) keeps working\n"
                                : "# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个\n";
  out += UiNameLine(form_name) + "\n\n";
  return out;
}

std::string HandlerStub(const ExpectedHandler& handler, text::Lang lang) {
  return "def " + handler.name + "(" + handler.params + "):\n    " + PyDocstring(handler.description) +
         (lang == text::Lang::En ? "\n    # TODO: write your code here\n    pass" : "\n    # TODO: 在这里写你的代码\n    pass");
}

// Names in file order, duplicates kept.
std::vector<std::string> TopLevelFunctions(std::string_view text) {
  std::vector<std::string> names;
  const std::vector<std::string> lines = SplitLines(text);
  const std::vector<PyLine> scan = ScanPythonLines(lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (scan[i].kind != PyLineKind::Code) continue;  // a "def" inside a string defines nothing
    std::string name = TopLevelDefName(lines[i]);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

std::string MergeHandlerFile(std::string_view existing, std::string_view form_name,
                             const std::vector<ExpectedHandler>& expected, text::Lang lang) {
  // A text of only white space and line breaks is treated as no file.
  bool has_text = std::any_of(existing.begin(), existing.end(),
                              [](char c) { return !IsSpace(c) && c != '\n'; });
  std::vector<std::string> lines = SplitLines(has_text ? existing : HandlerFileHeader(form_name, lang));
  EnsureUiName(lines, form_name);
  std::string text = RemoveEmptyDuplicates(std::move(lines), expected);

  std::vector<std::string> defined = TopLevelFunctions(text);
  std::vector<const ExpectedHandler*> missing;
  std::set<std::string> seen;
  for (const auto& h : expected) {
    // A name listed twice in `expected` gets one stub, from its first entry.
    if (!seen.insert(h.name).second) continue;
    if (std::find(defined.begin(), defined.end(), h.name) == defined.end()) missing.push_back(&h);
  }
  if (missing.empty()) {
    // Nothing to add: only make sure the file ends with one line break, "\r\n" if the text holds
    // one anywhere.
    if (text.empty() || text.back() != '\n') text += text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    return text;
  }
  // The CRLF test runs before stripping, which may remove the only "\r\n".
  bool crlf = text.find("\r\n") != std::string::npos;
  while (!text.empty() && (IsSpace(text.back()) || text.back() == '\n')) text.pop_back();
  std::string appended;
  // Gives e.g. "...pass" + "\n\ndef a():...pass" + "\n\ndef b():...pass" + "\n".
  for (const auto* h : missing) appended += "\n\n" + HandlerStub(*h, lang);
  appended += "\n";
  // Only the appended part is converted; the existing text is left as it was.
  if (crlf) {
    std::string converted;
    for (char c : appended) {
      if (c == '\n') converted += '\r';
      converted += c;
    }
    appended = converted;
  }
  return text + appended;
}

}  // namespace kelo::codegen
