/*
 * Scans Python source for `Fun.name(...)` calls and reports what they do with widget names. Calls
 * to register or to a name starting with Create add their quoted-text arguments to scan.created.
 * Other calls whose entry in the built-in FunIndex gives a widget argument position add a
 * FunWidgetRef with the function, the widget text and the 1-based line. Arguments splits an
 * argument list while tracking brackets, strings and comments, and QuotedText accepts only simple
 * quoted literals.
 */
#include "kelo/editor/fun_calls.hpp"

#include <cctype>

#include "kelo/editor/fun_index.hpp"

namespace kelo::editor {
namespace {

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Reads the argument list that starts after "(" at `pos`: each top-level argument's text, up
// to the closing parenthesis (or the end of the text).
std::vector<std::string_view> Arguments(std::string_view code, size_t pos) {
  std::vector<std::string_view> args;
  // One depth counter covers all three kinds of bracket; `"a", f(1, 2), x=3)` splits into `"a"`, `
  // f(1, 2)` and ` x=3`.
  int depth = 0;
  size_t start = pos;
  for (size_t i = pos; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"' || c == '\'') {
      // A string: skip to its closing quote (a backslash escapes; triple quotes end on three).
      const bool triple = code.substr(i, 3) == std::string(3, c);
      const std::string close = triple ? std::string(3, c) : std::string(1, c);
      size_t j = i + close.size();
      while (j < code.size() && code.substr(j, close.size()) != close) {
        // A single-quoted string stops at the end of its line.
        if (!triple && code[j] == '\n') break;
        j += code[j] == '\\' ? 2 : 1;
      }
      // Leaves i on the last character of the closing quote, or past the end when the string is
      // unterminated.
      i = j + close.size() - 1;
      continue;
    }
    if (c == '#') {
      while (i < code.size() && code[i] != '\n') ++i;
      continue;
    }
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') {
      if (depth == 0) {
        args.push_back(code.substr(start, i - start));
        return args;
      }
      --depth;
    }
    if (c == ',' && depth == 0) {
      args.push_back(code.substr(start, i - start));
      start = i + 1;
    }
  }
  // Without a closing parenthesis, the rest of the text is the last argument.
  args.push_back(code.substr(start));
  return args;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// The content of an argument that is exactly one plain quoted text ("Label1" or 'Label1').
bool QuotedText(std::string_view arg, std::string& out) {
  arg = Trim(arg);
  if (arg.size() < 2 || (arg.front() != '"' && arg.front() != '\'') || arg.back() != arg.front()) return false;
  const std::string_view inner = arg.substr(1, arg.size() - 2);
  for (char c : inner) {
    // Strings that hold quotes, backslashes or newlines are refused, and so are prefixed literals
    // such as r"x", since they do not begin with a quote.
    if (c == '"' || c == '\'' || c == '\\' || c == '\n') return false;
  }
  out = std::string(inner);
  return true;
}

// Every quoted text among the arguments (keyword arguments included).
void QuotedTexts(const std::vector<std::string_view>& args, std::set<std::string>& out) {
  for (std::string_view arg : args) {
    std::string_view value = Trim(arg);
    // For `text="OK"` the value after '=' is used; an argument that starts with a quote keeps any
    // '=' inside it.
    if (const size_t eq = value.find('='); eq != std::string_view::npos && value.front() != '"' && value.front() != '\'') {
      value = value.substr(eq + 1);
    }
    std::string text;
    if (QuotedText(value, text)) out.insert(text);
  }
}

}  // namespace

FunCallScan ScanFunCalls(std::string_view code) {
  FunCallScan scan;
  const FunIndex& index = FunIndex::Builtin();
  int line = 1;
  bool line_is_comment = false;
  bool line_start = true;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '\n') {
      ++line;
      line_start = true;
      line_is_comment = false;
      continue;
    }
    if (line_start && !std::isspace(static_cast<unsigned char>(c))) {
      line_start = false;
      // Only lines whose first non-blank character is '#' are skipped; a trailing comment after
      // code is still scanned.
      line_is_comment = c == '#';
    }
    // "Fun." must not follow a word character or '.', so "MyFun." and "x.Fun." are ignored.
    if (line_is_comment || code.compare(i, 4, "Fun.") != 0 || (i > 0 && (IsWordChar(code[i - 1]) || code[i - 1] == '.'))) {
      continue;
    }
    size_t end = i + 4;
    while (end < code.size() && IsWordChar(code[end])) ++end;
    const std::string fn(code.substr(i + 4, end - i - 4));
    size_t open = end;
    while (open < code.size() && (code[open] == ' ' || code[open] == '\t')) ++open;
    if (fn.empty() || open >= code.size() || code[open] != '(') continue;
    const std::vector<std::string_view> args = Arguments(code, open + 1);
    if (fn == "register" || fn.rfind("Create", 0) == 0) {
      QuotedTexts(args, scan.created);
      continue;
    }
    const FunEntry* entry = index.Find(fn);
    // A negative widget_arg means the function takes no widget; a position past the arguments
    // given is skipped.
    if (!entry || entry->widget_arg < 0 || static_cast<size_t>(entry->widget_arg) >= args.size()) continue;
    std::string widget;
    // Only a non-empty plain quoted widget name is reported.
    if (QuotedText(args[static_cast<size_t>(entry->widget_arg)], widget) && !widget.empty()) {
      scan.refs.push_back(FunWidgetRef{fn, widget, line});
    }
  }
  return scan;
}

}  // namespace kelo::editor
