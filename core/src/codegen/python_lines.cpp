/*
 * Works on Python source one line at a time. `PythonLexer` keeps the open quote, the bracket depth
 * and the backslash flag between `ScanLine` calls. `ScanPythonLines` feeds it every line in order,
 * so whether a line is code, a comment, blank or the continuation of an earlier statement depends
 * on the lines before it. `SplitPythonLines` and `JoinPythonLines` split and rejoin on '\n' only,
 * so a round trip keeps the text unchanged. `CodeEndsWithColon` runs a fresh lexer with a hook
 * that watches every character outside strings.
 */
#include "kelo/codegen/python_lines.hpp"

namespace kelo::codegen {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

bool IsBlank(std::string_view line) {
  for (const char c : line) {
    if (!IsSpace(c)) return false;
  }
  return true;
}

}  // namespace

// At each position the hook receives the line, the index and whether a string is open. A nonzero
// return is the number of characters it consumed. The `i += took - 1` steps compensate for the
// loop's own `++i`.
void PythonLexer::ScanLine(std::string_view line, const Hook& hook) {
  // The flag is reset per line, so only this line's trailing backslash can carry state to the next
  // one.
  backslash_ = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (!quote_.empty()) {
      // Inside a string the hook is only asked while `hooked_` is set. A string opened by this
      // method clears the flag at its quote, and a consuming hook also ends the string.
      if (hooked_ && hook) {
        if (const size_t took = hook(line, i, true)) {
          quote_.clear();
          i += took - 1;
          continue;
        }
      }
      if (c == '\\') {
        // An escape; a backslash at the end of the line carries the string over it.
        if (i + 1 < line.size()) ++i;
        else if (quote_.size() == 1) backslash_ = true;
      } else if (line.substr(i, quote_.size()) == quote_) {
        i += quote_.size() - 1;
        quote_.clear();
      }
      continue;
    }
    if (hook) {
      if (const size_t took = hook(line, i, false)) {
        i += took - 1;
        continue;
      }
    }
    // Outside a string, '#' starts a comment, so the rest of the line is not scanned.
    if (c == '#') break;
    if (c == '"' || c == '\'') {
      const std::string triple(3, c);
      // A triple quote stays open across lines until its matching triple. A one-quote string is
      // closed at the end of the line below.
      quote_ = line.substr(i, 3) == triple ? triple : std::string(1, c);
      hooked_ = false;
      i += quote_.size() - 1;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth_;
    } else if ((c == ')' || c == ']' || c == '}') && depth_ > 0) {
      --depth_;
    } else if (c == '\\') {
      // An explicit line joining: only white space may follow it.
      backslash_ = IsBlank(line.substr(i + 1));
      if (backslash_) break;
    }
  }
  // A one-quote string ends with its line unless a backslash carries it on.
  if (quote_.size() == 1 && !backslash_) quote_.clear();
}

// Always returns at least one line. "a\n" gives ["a", ""], and a '\r' before the '\n' stays on its
// line.
std::vector<std::string> SplitPythonLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      return lines;
    }
    lines.emplace_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

std::string JoinPythonLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

// A tab moves to the next multiple of 8, so "  \t" counts as 8 columns and " \t " as 9.
int LeadingColumns(std::string_view line) {
  int n = 0;
  for (const char c : line) {
    if (c == ' ') ++n;
    else if (c == '\t') n += 8 - n % 8;
    else break;
  }
  return n;
}

std::string_view LeadingSpace(std::string_view line) {
  const size_t end = line.find_first_not_of(" \t");
  return line.substr(0, end == std::string_view::npos ? line.size() : end);
}

// A continued line takes the index of the last line classified as code. Every other line keeps its
// own index.
std::vector<PyLine> ScanPythonLines(const std::vector<std::string>& lines) {
  std::vector<PyLine> out(lines.size());
  PythonLexer lexer;
  size_t statement = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    PyLine& info = out[i];
    info.indent = LeadingColumns(line);
    info.statement = i;
    if (lexer.Continues()) {
      info.kind = PyLineKind::Continued;
      info.statement = statement;
    } else if (IsBlank(line)) {
      info.kind = PyLineKind::Blank;
    } else if (line[LeadingSpace(line).size()] == '#') {
      info.kind = PyLineKind::Comment;
    } else {
      info.kind = PyLineKind::Code;
      statement = i;
    }
    // The line is scanned after it is classified, because the state that decides a line's kind
    // comes from the lines above it.
    lexer.ScanLine(line);
  }
  return out;
}

bool CodeEndsWithColon(std::string_view line) {
  PythonLexer lexer;
  char last = 0;
  bool in_string_at_end = false;
  // The hook never consumes anything; it only records the last non-space character outside
  // strings. So "if x:  # done" is true, while "s = 'a:'" is false because the string's characters
  // never reach the hook.
  lexer.ScanLine(line, [&](std::string_view text, size_t at, bool) -> size_t {
    const char c = text[at];
    if (c == '#') return 0;
    if (!IsSpace(c)) last = c;
    return 0;
  });
  in_string_at_end = lexer.InString();
  return !in_string_at_end && last == ':';
}

}  // namespace kelo::codegen
