/*
 * Works out where and how a code snippet is inserted into Python text at a 1-based line, returning
 * a byte range to replace, the text to insert and a cursor offset. A snippet whose first code line
 * is a def, class, import or decorator is placed after the function around the line, at that
 * function's indentation. When the line is a def whose first code line is a docstring, the snippet
 * goes below the docstring. Otherwise the snippet goes below the line at the indentation
 * IndentUnder chooses, and replaces the line if it is blank. Byte offsets come from a table of
 * line starts that assumes a one-byte separator after each line.
 */
#include "kelo/editor/snippet_insert.hpp"

#include <algorithm>
#include <vector>

#include "kelo/codegen/function_block.hpp"

namespace kelo::editor {
namespace {

using codegen::PyLine;
using codegen::PyLineKind;

std::string_view Trim(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t\r\f\v");
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\f\v") - a + 1);
}

bool IsBlank(std::string_view s) { return Trim(s).empty(); }

// The word must not continue as an identifier, so "define" does not start with "def" and "imports"
// does not start with "import".
bool StartsWord(std::string_view s, std::string_view word) {
  if (!s.starts_with(word)) return false;
  if (s.size() == word.size()) return true;
  const char c = s[word.size()];
  return !(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           static_cast<unsigned char>(c) >= 0x80);
}

// A snippet that defines or imports something belongs at the level of the function around it.
bool StartsBlock(std::string_view first) {
  if (first.starts_with('@')) return true;
  for (std::string_view w : {"def", "class", "import", "from"}) {
    if (StartsWord(first, w)) return true;
  }
  if (StartsWord(first, "async")) {
    std::string_view rest = first.substr(5);
    // Only `async` followed by `def` counts; other async statements do not.
    return StartsWord(Trim(rest), "def");
  }
  return false;
}

// The snippet's lines moved to `indent`, their common indentation removed.
std::string Reindent(const std::vector<std::string>& snippet, std::string_view indent) {
  // `common` is the smallest leading column count among non-blank lines, or -1 when every line is
  // blank.
  int common = -1;
  for (const std::string& l : snippet) {
    if (IsBlank(l)) continue;
    const int cols = codegen::LeadingColumns(l);
    common = common < 0 ? cols : std::min(common, cols);
  }
  std::vector<std::string> out;
  for (const std::string& l : snippet) {
    if (IsBlank(l)) {
      out.emplace_back();
      continue;
    }
    const size_t own = codegen::LeadingSpace(l).size();
    // At most the line's own leading white space is removed, so code is never cut even when column
    // counts and byte counts differ. Blank lines become empty.
    out.push_back(std::string(indent) + l.substr(std::min(static_cast<size_t>(std::max(common, 0)), own)));
  }
  return codegen::JoinPythonLines(out);
}

// The indentation a snippet takes below line `at`.
std::string IndentUnder(const std::vector<std::string>& lines, const std::vector<PyLine>& scan, size_t at,
                        std::string_view unit) {
  const std::string own(codegen::LeadingSpace(lines[at]));
  // Below a line that opens a block (a def, an if), the snippet belongs to that block.
  if (scan[at].kind == PyLineKind::Code && codegen::CodeEndsWithColon(lines[at])) return own + std::string(unit);
  // A non-blank line, or a blank line that has its own indentation, passes that indentation on.
  if (!IsBlank(lines[at]) || !own.empty()) return own;
  // For an unindented blank line, the nearest code line above decides, adding a unit when it opens
  // a block. With no code above, the indentation is empty.
  for (size_t j = at; j-- > 0;) {
    if (scan[j].kind != PyLineKind::Code) continue;
    const std::string base(codegen::LeadingSpace(lines[j]));
    return codegen::CodeEndsWithColon(lines[j]) ? base + std::string(unit) : base;
  }
  return {};
}

}  // namespace

std::optional<Insertion> SnippetInsertion(std::string_view text, int line, std::string_view snippet,
                                          std::string_view unit) {
  std::string_view body = snippet;
  while (!body.empty() && std::string_view(" \t\r\n\f\v").find(body.back()) != std::string_view::npos) body.remove_suffix(1);
  if (IsBlank(body)) return std::nullopt;

  const std::vector<std::string> lines = codegen::SplitPythonLines(text);
  const std::vector<PyLine> scan = codegen::ScanPythonLines(lines);
  // The line number is clamped into the text's range before being made 0-based.
  const size_t at = static_cast<size_t>(std::clamp(line, 1, static_cast<int>(lines.size())) - 1);
  // offsets[i] is the byte where line i starts. For lines "ab","c" the offsets are 0, 3 and 5.
  std::vector<size_t> offsets(lines.size() + 1, 0);
  for (size_t i = 0; i < lines.size(); ++i) offsets[i + 1] = offsets[i] + lines[i].size() + 1;
  const std::vector<std::string> snippet_lines = codegen::SplitPythonLines(body);

  // Comment and blank lines are skipped, so the first real statement decides whether the snippet
  // starts a block.
  std::string_view first;
  for (const std::string& l : snippet_lines) {
    const std::string_view t = Trim(l);
    if (!t.empty() && !t.starts_with('#')) {
      first = t;
      break;
    }
  }
  const std::optional<codegen::PyBlock> fn =
      StartsBlock(first) ? codegen::EnclosingFunction(codegen::PythonBlocks(lines, scan), at) : std::nullopt;

  Insertion ins;
  if (fn) {
    const std::string block = Reindent(snippet_lines, codegen::LeadingSpace(lines[fn->def_line]));
    // `next` is the first code line after the function, or lines.size() when the function is the
    // last code.
    size_t next = lines.size();
    for (size_t j = fn->end; j < lines.size(); ++j) {
      if (scan[j].kind == PyLineKind::Code) {
        next = j;
        break;
      }
    }
    const size_t last = fn->end - 1;
    // When nothing but blank or comment lines follows the function, the block goes right after its
    // last line.
    if (next == lines.size()) {
      ins.from = offsets[last] + lines[last].size();
      if (!IsBlank(text.substr(ins.from))) {
        // Only comments follow: they stay below the new block.
        ins.to = ins.from;
        ins.insert = "\n\n" + block;
        ins.cursor = ins.from + ins.insert.size();
      } else {
        ins.to = text.size();
        ins.insert = "\n\n" + block + "\n";
        ins.cursor = ins.from + ins.insert.size() - 1;
      }
      return ins;
    }
    // The comment lines right above the next statement belong to it.
    while (next > fn->end && scan[next - 1].kind == PyLineKind::Comment && scan[next - 1].indent <= fn->indent) --next;
    ins.from = ins.to = offsets[next];
    // One blank line separates the block from the following statement, and the cursor lands at the
    // end of the block.
    ins.insert = block + "\n\n";
    ins.cursor = ins.from + block.size();
    return ins;
  }

  // On a def line the body starts after its docstring: a call put above it would turn the
  // docstring into a stray string.
  if (scan[at].kind == PyLineKind::Code && codegen::DefinedName(lines[at])) {
    size_t next = at + 1;
    while (next < lines.size() && scan[next].kind != PyLineKind::Code) ++next;
    if (next < lines.size()) {
      const std::string_view opener = Trim(lines[next]).substr(0, 3);
      if (opener == "\"\"\"" || opener == "'''") {
        size_t close = next;
        while (close + 1 < lines.size() && scan[close + 1].kind == PyLineKind::Continued && scan[close + 1].statement == next) ++close;
        // The snippet takes the docstring's indentation, which is the body's indentation.
        const std::string block = Reindent(snippet_lines, codegen::LeadingSpace(lines[next]));
        ins.from = ins.to = offsets[close] + lines[close].size();
        ins.insert = "\n" + block;
        ins.cursor = ins.from + ins.insert.size();
        return ins;
      }
    }
  }

  const std::string block = Reindent(snippet_lines, IndentUnder(lines, scan, at, unit));
  // A blank line at the cursor is replaced by the block, not pushed down.
  if (IsBlank(lines[at])) {
    ins.from = offsets[at];
    ins.to = ins.from + lines[at].size();
    ins.insert = block;
    ins.cursor = ins.from + block.size();
    return ins;
  }
  ins.from = ins.to = offsets[at] + lines[at].size();
  ins.insert = "\n" + block;
  ins.cursor = ins.from + ins.insert.size();
  return ins;
}

}  // namespace kelo::editor
