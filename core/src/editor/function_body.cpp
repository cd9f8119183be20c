/*
 * Rewrites a Python function's body inside a source text, or appends a new function when none
 * exists, and pages through a text's lines within a line and character budget. ReplaceFunctionBody
 * normalises the new code with BodyLines and splits the file into lines. It classifies each line
 * with codegen::ScanPythonLines so that only real code lines can match `def fn(`. It then replaces
 * the lines between the header (plus any docstring) and the trailing blank lines, indenting with
 * the unit the old body used. ReadCodeWindow returns the index after its last line, so the caller
 * passes that back as the next offset.
 */
#include "kelo/editor/function_body.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "kelo/codegen/function_block.hpp"

namespace kelo::editor {
namespace {

// Splits on '\n' and keeps the piece after a final newline, so "a\nb\n" gives {"a","b",""} and an
// empty text gives {""}. The loop condition `start <= size` is what produces that last empty
// piece.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  // One trailing '\r' per line is dropped, so CRLF text yields the same lines as LF text.
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  return lines;
}

// An empty line counts as blank.
bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t\f\v\r") == std::string_view::npos; }

// When the line is all spaces and tabs, find returns npos and the whole line is returned as its
// indentation.
std::string_view Indent(std::string_view line) { return line.substr(0, line.find_first_not_of(" \t")); }

std::string_view RightTrim(std::string_view text) {
  const size_t end = text.find_last_not_of(" \t\r\n\f\v");
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// The new body's lines: the common leading indentation of its non-empty lines removed, trailing
// white space dropped, "pass" when nothing is left.
std::vector<std::string> BodyLines(std::string_view code) {
  // Trimming before splitting keeps trailing blank lines and a final newline from becoming body
  // lines.
  std::vector<std::string> lines = SplitLines(RightTrim(code));
  std::optional<std::string> common;
  for (const std::string& line : lines) {
    if (IsBlank(line)) continue;
    const std::string_view indent = Indent(line);
    if (!common) {
      common = std::string(indent);
    } else {
      // Indentation is compared character by character, so a tab and a space never match; "    a"
      // and "  b" leave a common indent of two spaces.
      size_t same = 0;
      while (same < common->size() && same < indent.size() && (*common)[same] == indent[same]) ++same;
      common->resize(same);
    }
  }
  // Leading blank lines say nothing.
  while (!lines.empty() && IsBlank(lines.front())) lines.erase(lines.begin());
  // Code that is empty or only white space yields "pass", so the def still has a body.
  if (lines.empty()) return {"pass"};
  for (std::string& line : lines) {
    if (IsBlank(line)) {
      line.clear();
    } else {
      // Each non-blank line begins with the common prefix, so erasing its length removes only
      // indentation.
      line.erase(0, common ? common->size() : 0);
      line = std::string(RightTrim(line));
    }
  }
  return lines;
}

// `def {fn}(`, spaces allowed between the name and the parenthesis.
bool IsDefOf(std::string_view line, std::string_view fn) {
  // Indentation before `def` is allowed, so nested defs also match. Because '(' must follow the
  // name and optional spaces, fn "on" does not match `def on_click(`.
  std::string_view rest = line.substr(Indent(line).size());
  if (!rest.starts_with("def ")) return false;
  rest.remove_prefix(4);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (!rest.starts_with(fn)) return false;
  rest.remove_prefix(fn.size());
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  return rest.starts_with("(");
}

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx); for example, "é" is two
// bytes but counts as one.
size_t Utf8Length(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

FunctionEdit ReplaceFunctionBody(std::string_view text, std::string_view fn, std::string_view code,
                                 std::string_view signature) {
  const std::vector<std::string> body = BodyLines(code);
  std::vector<std::string> lines = SplitLines(text);
  // The scan runs parallel to `lines`, and only lines of kind Code are tested, so a `def` inside a
  // string or comment is ignored.
  const std::vector<codegen::PyLine> scan = codegen::ScanPythonLines(lines);
  std::optional<size_t> def;
  // When the name is defined more than once, the last definition is the one edited.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (scan[i].kind == codegen::PyLineKind::Code && IsDefOf(lines[i], fn)) def = i;
  }

  FunctionEdit edit;
  // No definition was found, so the function is appended after the text with its trailing white
  // space removed, two blank lines separating them.
  if (!def) {
    const std::string_view kept = RightTrim(text);
    std::string out(kept);
    if (!out.empty()) out += "\n\n\n";
    const int before = static_cast<int>(std::count(out.begin(), out.end(), '\n'));
    // An empty signature becomes `event=None`.
    out += "def " + std::string(fn) + "(" + std::string(signature.empty() ? "event=None" : signature) + "):\n";
    // Blank body lines are written without indentation.
    for (const std::string& line : body) out += (line.empty() ? "" : "    ") + line + "\n";
    edit.text = std::move(out);
    edit.created = true;
    // first_line and last_line are 1-based and span only the body, not the def line.
    edit.first_line = before + 2;
    edit.last_line = before + 1 + static_cast<int>(body.size());
    return edit;
  }

  const std::string def_indent(Indent(lines[*def]));
  // The block end is used here as an exclusive index into `lines`.
  const size_t end = codegen::FunctionBlockEnd(lines, scan, *def);

  // The body starts after the signature (which may span lines); a docstring right after it stays.
  size_t start = *def + 1;
  while (start < end && scan[start].kind == codegen::PyLineKind::Continued && scan[start].statement == *def) ++start;
  // `first` skips blank lines to find a docstring, but `start` stays before them, so blank lines
  // between the header and a docstring are kept.
  size_t first = start;
  while (first < end && IsBlank(lines[first])) ++first;
  if (first < end) {
    std::string_view opening = lines[first];
    opening.remove_prefix(Indent(opening).size());
    for (std::string_view quote : {std::string_view("\"\"\""), std::string_view("'''")}) {
      if (!opening.starts_with(quote)) continue;
      // The search starts after the three opening quotes, so a docstring that closes on its own
      // line is kept as that single line.
      if (opening.find(quote, 3) != std::string_view::npos) {
        start = first + 1;
      } else {
        // For a docstring spanning several lines, the body starts after the first later line that
        // contains the same quote. If no such line appears before the block end, `start` stays
        // where it was.
        for (size_t i = first + 1; i < end; ++i) {
          if (lines[i].find(quote) != std::string::npos) {
            start = i + 1;
            break;
          }
        }
      }
      break;
    }
  }
  // Blank lines that separate the function from what follows are not part of its body.
  size_t stop = end;
  while (stop > start && IsBlank(lines[stop - 1])) --stop;

  // The unit defaults to four spaces when the old body has no non-blank line deeper than the def.
  std::string unit = "    ";
  for (size_t i = start; i < stop; ++i) {
    if (IsBlank(lines[i])) continue;
    const std::string_view indent = Indent(lines[i]);
    // The character right after the def's indentation decides the unit. A tab gives a tab;
    // otherwise the extra width is used, capped at four. For example, a body at 2 spaces under a
    // def at column 0 gives "  ", and a body at 8 gives four spaces.
    if (indent.size() > def_indent.size() && indent[def_indent.size()] == '\t') {
      unit = "\t";
    } else if (indent.size() > def_indent.size()) {
      unit.assign(std::min<size_t>(4, indent.size() - def_indent.size()), ' ');
    }
    break;
  }

  std::vector<std::string> replaced;
  for (const std::string& line : body) replaced.push_back(line.empty() ? "" : def_indent + unit + line);
  // The old body lines [start, stop) are erased before the new ones are inserted at the same
  // index, so the lines above and below keep their order.
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(start), lines.begin() + static_cast<std::ptrdiff_t>(stop));
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(start), replaced.begin(), replaced.end());
  edit.text = codegen::JoinPythonLines(lines);
  // BodyLines never returns an empty list, so last_line is never less than first_line.
  edit.first_line = static_cast<int>(start) + 1;
  edit.last_line = static_cast<int>(start + replaced.size());
  return edit;
}

// An offset past the end is clamped to the line count, which gives an empty window with next equal
// to total.
CodeWindow ReadCodeWindow(std::string_view text, size_t offset, size_t max_chars, size_t max_lines) {
  std::vector<std::string> lines = SplitLines(text);
  // A final newline ends the last line; it does not start another.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  CodeWindow window;
  window.total = lines.size();
  window.from = std::min(offset, lines.size());
  size_t used = 0;
  size_t at = window.from;
  while (at < lines.size() && at - window.from < max_lines) {
    // Each line costs its code points plus one for its newline.
    const size_t cost = Utf8Length(lines[at]) + 1;
    // The first line is always taken even when it alone exceeds max_chars, so consecutive calls
    // still advance. For example, with max_chars 10 and lines "abcd","efghij", the costs are 5 and
    // 7; the second would reach 12, so the window holds one line.
    if (at > window.from && used + cost > max_chars) break;
    used += cost;
    window.lines += lines[at];
    // A newline follows every line except the file's last, so a window that stops mid-file ends
    // with one extra newline, which the next step removes.
    if (at + 1 < lines.size()) window.lines += '\n';
    ++at;
  }
  if (!window.lines.empty() && window.lines.back() == '\n') window.lines.pop_back();
  window.next = at;
  return window;
}

}  // namespace kelo::editor
