/*
 * Finds the last Python error report in console lines and explains it in Chinese or English.
 * LastRuntimeError locates the last "Traceback" block, or failing that a trailing syntax-type
 * summary, and records the lines of the block. Summary parses "Type: message" lines with a regex.
 * ExplainError takes the first kRows row that matches the type and message and puts in the first
 * quoted name. ExplainLastError joins these with ParseTraceLink to find the innermost frame inside
 * the project.
 */
#include "kelo/editor/error_explain.hpp"

#include <regex>

namespace kelo::editor {
namespace {

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::optional<RuntimeErrorSummary> Summary(std::string_view raw) {
  // Group 2 is the bare type, which must end in Error, Exception, Warning, Exit, Interrupt or
  // Timeout, and group 3 is the message; "json.decoder.JSONDecodeError: Expecting value" gives
  // "JSONDecodeError" and "Expecting value".
  static const std::regex kSummary(
      R"(^((?:[A-Za-z_][A-Za-z0-9_]*\.)*([A-Za-z_][A-Za-z0-9_]*(?:Error|Exception|Warning|Exit|Interrupt|Timeout)))(?::\s?(.*))?$)");
  const std::string line(Trim(raw));
  std::smatch m;
  if (!std::regex_match(line, m, kSummary)) return std::nullopt;
  // Holds the trimmed line, the bare type and the message, which is empty when there is no colon.
  return RuntimeErrorSummary{line, m[2].str(), m[3].str()};
}

// The first quoted name in a message: 'x' in "name 'x' is not defined".
std::string Quoted(const std::string& message) {
  static const std::regex kQuoted(R"('([^']*)')");
  std::smatch m;
  // Empty when the message has no quoted part.
  return std::regex_search(message, m, kQuoted) ? m[1].str() : std::string();
}

// A row applies when the error type equals `type` exactly, so order matters only among rows of one
// type.
struct Row {
  const char* type;
  const char* contains;  // a part of the message, "" for any
  const char* zh;
  const char* en;
};

// Most specific rows first. "{0}" is the quoted name of the message.
constexpr Row kRows[] = {
    {"SyntaxError", "invalid character", "代码里有中文标点（比如中文括号、引号、逗号）。把它换成英文标点，再运行。",
     "The code contains Chinese punctuation (brackets, quotes, commas). Replace it with ASCII punctuation and run again."},
    {"SyntaxError", "", "这一行的写法 Python 看不懂：检查括号和引号是否成对、冒号是否漏写。",
     "Python cannot read this line: check that brackets and quotes come in pairs and that no colon is missing."},
    {"IndentationError", "", "缩进不对：同一段代码要对齐，if、for、def 后面的代码要多缩进一层。",
     "The indentation is wrong: lines of one block must line up, and the lines after if, for or def go one level deeper."},
    {"TabError", "", "缩进里混用了 Tab 和空格：统一改成空格。", "Tabs and spaces are mixed in the indentation: use spaces only."},
    {"NameError", "", "用到了没定义过的名字「{0}」：检查拼写和大小写，或者先给它赋值、先 import。",
     "The name \"{0}\" is used before it is defined: check its spelling and case, assign it first or import it."},
    {"ModuleNotFoundError", "", "找不到模块「{0}」：检查名字是否写对，第三方库要先安装。",
     "The module \"{0}\" cannot be found: check its name; a third-party library must be installed first."},
    {"ImportError", "", "导入失败：模块里没有要导入的名字，或者模块本身出了错。",
     "The import failed: the module lacks the name imported, or the module itself has an error."},
    {"AttributeError", "", "这个对象没有属性或方法「{0}」：检查名字拼写，或者它的值是不是你以为的类型（比如 None）。",
     "The object has no attribute or method \"{0}\": check the spelling, and whether the value is what you expect (None, say)."},
    {"TypeError", "can only concatenate str", "文字和数字不能直接用 + 连起来：用 str(数字) 把数字变成文字。",
     "Text and numbers cannot be joined with +: turn the number into text with str(number)."},
    {"TypeError", "", "值的类型不对，或者调用函数时参数的个数不对：对照函数的定义检查参数。",
     "A value has the wrong type, or a function got the wrong number of arguments: check the call against the function's definition."},
    {"ValueError", "invalid literal for int", "要转成数字的文字「{0}」不是数字：先检查输入框里填的内容。",
     "The text \"{0}\" is not a number: check what was typed into the field first."},
    {"ValueError", "", "值的内容不合要求（比如把文字转成数字）：检查传进去的值。",
     "A value is not acceptable (for example text turned into a number): check the value passed."},
    {"ZeroDivisionError", "", "除数是 0：除法之前先判断除数是不是 0。", "Division by zero: check the divisor before dividing."},
    {"IndexError", "", "下标超出了范围：列表没有那么多项，先用 len() 检查长度。",
     "The index is out of range: the list has fewer items; check len() first."},
    {"KeyError", "", "字典里没有键「{0}」：用 in 先判断，或者用 .get() 取值。",
     "The dictionary has no key \"{0}\": check with in first, or read it with .get()."},
    {"FileNotFoundError", "", "找不到文件「{0}」：检查文件名和路径，相对路径从工程文件夹算起。",
     "The file \"{0}\" cannot be found: check its name and path; relative paths start at the project folder."},
    {"PermissionError", "", "没有权限读写「{0}」：文件可能被别的程序占用，或者放在了受保护的文件夹。",
     "No permission for \"{0}\": another program may hold the file, or the folder is protected."},
    {"RecursionError", "", "函数调用自己太多层了：检查递归有没有结束条件。",
     "A function called itself too deeply: check that the recursion has a way to stop."},
};

std::string Fill(std::string text, const std::string& name) {
  // Only the first "{0}" is replaced.
  const auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, name);
  return text;
}

}  // namespace

std::optional<RuntimeErrorSummary> LastRuntimeError(const std::vector<std::string>& lines) {
  std::optional<size_t> start;
  // Scans from the end, so the last traceback in the output is the one used.
  for (size_t i = lines.size(); i-- > 0;) {
    if (Trim(lines[i]) == "Traceback (most recent call last):") {
      start = i;
      break;
    }
  }
  if (!start) {
    // A file that does not compile has no traceback line, only its summary at the end.
    for (size_t i = lines.size(); i-- > 0;) {
      if (Trim(lines[i]).empty()) continue;
      auto s = Summary(lines[i]);
      // Without a traceback, only a SyntaxError, IndentationError or TabError summary on the last
      // non-blank line counts.
      if (!s || (s->type != "SyntaxError" && s->type != "IndentationError" && s->type != "TabError")) return std::nullopt;
      // The report above the summary: the `File "…"` line, the code and its caret.
      size_t begin = i;
      while (begin > 0 && i - begin < 4 && !Trim(lines[begin - 1]).empty()) --begin;
      s->block_begin = begin;
      s->block_end = i + 1;
      return s;
    }
    return std::nullopt;
  }
  size_t end = lines.size();
  // The block ends at the first blank line from three lines after the header, or at the end of the
  // lines.
  for (size_t i = *start + 3; i < lines.size(); ++i) {
    if (Trim(lines[i]).empty()) {
      end = i;
      break;
    }
  }
  // Searches upward through the block, so the summary nearest its end wins.
  for (size_t i = end; i-- > *start + 1;) {
    if (StartsWith(Trim(lines[i]), "File \"")) continue;
    if (auto s = Summary(lines[i])) {
      s->block_begin = *start;
      s->block_end = end;
      return s;
    }
  }
  return std::nullopt;
}

std::string ExplainError(const RuntimeErrorSummary& error, std::string_view lang) {
  for (const Row& row : kRows) {
    if (error.type != row.type) continue;
    // An empty `contains` matches any message.
    if (*row.contains != '\0' && error.message.find(row.contains) == std::string::npos) continue;
    std::string name = Quoted(error.message);
    // With no quotes, a missing module's whole message stands in for its name.
    if (name.empty() && std::string_view(row.type) == "ModuleNotFoundError") name = error.message;
    // Only "en" selects English; any other language gets the Chinese text.
    std::string text = Fill(lang == "en" ? row.en : row.zh, name);
    // Without a name to put in, the quotes around it would stand empty.
    if (name.empty()) {
      for (std::string_view empty : {"「」", "\"\""}) {
        for (auto at = text.find(empty); at != std::string::npos; at = text.find(empty)) text.erase(at, empty.size());
      }
    }
    return text;
  }
  // No matching row gives an empty explanation.
  return {};
}

std::optional<ErrorReport> ExplainLastError(const std::vector<std::string>& lines, std::string_view lang,
                                            std::string_view project_dir, const std::set<std::string>& generated) {
  auto error = LastRuntimeError(lines);
  if (!error) return std::nullopt;
  // The site starts empty and stays so when no frame points into the project.
  ErrorReport report{*error, ExplainError(*error, lang), std::nullopt};
  // Frames run from the outermost to the innermost: the last one in the project is where it broke.
  for (size_t i = error->block_begin; i < error->block_end && i < lines.size(); ++i) {
    // Each later matching frame overwrites the earlier one, so the innermost project frame is
    // kept.
    if (auto link = ParseTraceLink(lines[i], project_dir, generated)) report.site = link;
  }
  return report;
}

}  // namespace kelo::editor
