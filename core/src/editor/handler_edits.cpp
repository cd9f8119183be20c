/*
 * Edits Python event-handler functions as lists of lines. It removes every top-level definition of
 * a name, finds bound handlers that an edit deleted, cleans keysym text, and inserts lines into a
 * handler, creating the handler when it is missing. Each edit splits the text with
 * codegen::SplitPythonLines and classifies lines with ScanPythonLines, so text inside strings or
 * continuation lines never counts as a def. IsTopLevelDefOf only accepts a def at column 0,
 * optionally preceded by `async`, and codegen's block helpers give each function's line range.
 */
#include "kelo/editor/handler_edits.hpp"

#include <algorithm>
#include <optional>

#include "kelo/codegen/function_block.hpp"
#include "kelo/codegen/handler_merge.hpp"

namespace kelo::editor {
namespace {

std::string_view Strip(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t\r\f\v");
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\f\v") - a + 1);
}

bool IsBlank(std::string_view line) { return Strip(line).empty(); }

// Bytes of 0x80 and above count as identifier characters, so a name followed by any non-ASCII
// letter is not a match.
bool IsIdentChar(char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         static_cast<unsigned char>(c) >= 0x80;
}

// "def fn(" or "async def fn(" at the start of the line.
bool IsTopLevelDefOf(std::string_view line, std::string_view fn) {
  // `async` must be followed by a space or tab; "asyncdef" is rejected.
  if (line.starts_with("async")) {
    line.remove_prefix(5);
    if (line.empty() || (line[0] != ' ' && line[0] != '\t')) return false;
    line = line.substr(line.find_first_not_of(" \t") == std::string_view::npos ? line.size() : line.find_first_not_of(" \t"));
  }
  // `def` needs a space or tab after it and must be the line's first characters, so an indented
  // def never matches.
  if (!line.starts_with("def") || line.size() < 4 || (line[3] != ' ' && line[3] != '\t')) return false;
  line.remove_prefix(3);
  line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
  if (!line.starts_with(fn)) return false;
  line.remove_prefix(fn.size());
  // The name has to end here: fn "on" does not match `def on_click(`.
  if (!line.empty() && IsIdentChar(line[0])) return false;
  line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
  return line.starts_with('(');
}

// The last line of a def's header (where its parentheses close and the colon stands), or
// nothing when the body follows the colon on that same line.
std::optional<size_t> HeaderEnd(const std::vector<std::string>& lines, const std::vector<codegen::PyLine>& scan,
                                size_t def, size_t end) {
  size_t last = def;
  // Continued lines that belong to the def's statement are part of a header spanning several
  // lines.
  while (last + 1 < end && scan[last + 1].kind == codegen::PyLineKind::Continued && scan[last + 1].statement == def) {
    ++last;
  }
  // A header that does not end with a colon, such as `def f(): pass`, gets nullopt, because its
  // body is on the header line.
  if (!codegen::CodeEndsWithColon(lines[last])) return std::nullopt;
  return last;
}

std::string IndentOf(std::string_view line) {
  return std::string(line.substr(0, std::min(line.size(), line.find_first_not_of(" \t"))));
}

}  // namespace

std::string RemoveFunction(std::string_view text, std::string_view fn) {
  std::vector<std::string> lines = codegen::SplitPythonLines(text);
  bool removed = false;
  std::vector<codegen::PyLine> scan = codegen::ScanPythonLines(lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Every matching top-level definition is removed, not only the first.
    if (scan[i].kind != codegen::PyLineKind::Code || !IsTopLevelDefOf(lines[i], fn)) continue;
    size_t begin = codegen::FunctionBlockBegin(lines, scan, i);
    const size_t end = codegen::FunctionBlockEnd(lines, scan, i);
    while (begin > 0 && IsBlank(lines[begin - 1])) --begin;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(begin), lines.begin() + static_cast<std::ptrdiff_t>(end));
    removed = true;
    // The scan is redone because the line indices changed. Setting `i` to begin-1 (or wrapping to
    // the maximum value when begin is 0) makes the loop's ++i resume exactly at `begin`.
    scan = codegen::ScanPythonLines(lines);
    i = begin == 0 ? static_cast<size_t>(-1) : begin - 1;
  }
  // When nothing matched, the text is returned unchanged, byte for byte.
  if (!removed) return std::string(text);
  // A function that opened the file leaves no blank lines at the top.
  while (lines.size() > 1 && IsBlank(lines.front())) lines.erase(lines.begin());
  return codegen::JoinPythonLines(lines);
}

// Returns each name that `bound` contains, that appears in the saved text and is missing from the
// edited text. Names keep their order in the saved text and appear only once, even if defined
// twice.
std::vector<std::string> DroppedHandlers(std::string_view saved, std::string_view edited,
                                         const std::set<std::string>& bound) {
  const std::vector<std::string> before = codegen::TopLevelFunctions(saved);
  const std::vector<std::string> after = codegen::TopLevelFunctions(edited);
  std::vector<std::string> dropped;
  for (const std::string& name : before) {
    if (!bound.count(name) || std::find(after.begin(), after.end(), name) != after.end()) continue;
    if (std::find(dropped.begin(), dropped.end(), name) == dropped.end()) dropped.push_back(name);
  }
  return dropped;
}

// Keeps only ASCII letters, digits and underscores, so "<Control-s>" becomes "Controls". An empty
// result, or one made only of underscores, returns an empty string.
std::string CleanKeysym(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') out += c;
  }
  if (out.find_first_not_of('_') == std::string::npos) return {};
  return out;
}

Result<HandlerInsert> InsertIntoHandler(std::string_view text, std::string_view fn,
                                        const std::vector<std::string>& add, std::string_view marker,
                                        InsertAt where) {
  std::vector<std::string> lines = codegen::SplitPythonLines(text);
  // When any CRLF appears in the text, the inserted lines and a newly created function use
  // CRLF-style endings as well.
  const bool crlf = text.find("\r\n") != std::string_view::npos;
  const std::string eol = crlf ? "\r" : "";
  const std::vector<codegen::PyLine> scan = codegen::ScanPythonLines(lines);
  std::optional<size_t> def;
  for (size_t i = 0; i < lines.size(); ++i) {
    // As with removal, the last matching definition is chosen.
    if (scan[i].kind == codegen::PyLineKind::Code && IsTopLevelDefOf(lines[i], fn)) def = i;
  }

  HandlerInsert out;
  if (!def) {
    std::string kept(text);
    // Trailing newlines, spaces and tabs are trimmed before appending. For "x=1" the separators
    // give three newlines, so `line` is 4, which is the new def's 1-based line.
    while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r' || kept.back() == ' ' || kept.back() == '\t')) {
      kept.pop_back();
    }
    const std::string nl = crlf ? "\r\n" : "\n";
    if (!kept.empty()) kept += nl + nl + nl;
    out.line = static_cast<int>(std::count(kept.begin(), kept.end(), '\n')) + 1;
    kept += "def " + std::string(fn) + "(event=None):" + nl;
    // Each added line is indented four spaces. An empty `add` leaves the def with no body.
    for (const std::string& line : add) kept += "    " + line + nl;
    out.text = std::move(kept);
    out.changed = true;
    out.created = true;
    return out;
  }

  // `line` is the def's 1-based line, and it is set even when the text ends up unchanged.
  out.line = static_cast<int>(*def) + 1;
  const size_t end = codegen::FunctionBlockEnd(lines, scan, *def);
  // The max keeps the search range past the def line even if the block end is not beyond it.
  const std::optional<size_t> header = HeaderEnd(lines, scan, *def, std::max(end, *def + 1));
  // A def with its body on the header line is refused with an error, and nothing is inserted.
  if (!header) {
    return Error("函数 " + std::string(fn) + " 的代码写在 def 同一行里，先把它拆成多行再插入");
  }
  // When a line in the body equals the marker after stripping, the text is returned unchanged with
  // `changed` left false, so repeating an insert is a no-op.
  for (size_t i = *header + 1; i < end; ++i) {
    if (Strip(lines[i]) == Strip(marker)) {
      out.text = std::string(text);
      return out;
    }
  }
  // The new lines take the indentation of the first non-blank body line; if there is none, they
  // take the def's indentation plus four spaces.
  std::string indent = IndentOf(lines[*def]) + "    ";
  for (size_t i = *header + 1; i < end; ++i) {
    if (!IsBlank(lines[i])) {
      indent = IndentOf(lines[i]);
      break;
    }
  }
  std::vector<std::string> indented;
  for (const std::string& line : add) indented.push_back(indent + line + eol);
  // With Top, the lines go right after the header, which places them above any docstring.
  // Otherwise they go at the block end.
  const size_t at = where == InsertAt::Top ? *header + 1 : std::max(end, *header + 1);
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), indented.begin(), indented.end());
  out.text = codegen::JoinPythonLines(lines);
  out.changed = true;
  return out;
}

}  // namespace kelo::editor
