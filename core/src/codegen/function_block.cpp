/*
 * Finds the def and class blocks of Python source given as lines plus a per-line scan that gives
 * each line's kind, indent and statement start. PythonBlocks records, for every code line that
 * starts a definition, its name, its first line including decorators and the line after its body;
 * EnclosingFunction then picks the function around a given line. The overloads without a scan run
 * ScanPythonLines themselves.
 */
#include "kelo/codegen/function_block.hpp"

#include <string_view>

namespace kelo::codegen {
namespace {

// Bytes of 0x80 and above count, so UTF-8 encoded non-ASCII names are read whole.
bool IsIdentChar(char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         static_cast<unsigned char>(c) >= 0x80;
}

// The word at the start of `s` and what follows its white space, when the word is `word`.
bool Keyword(std::string_view& s, std::string_view word) {
  // The word must be followed by a space or tab, so "define" or a bare "def" do not match; on a
  // match `s` is moved past the word and its white space.
  if (!s.starts_with(word) || s.size() == word.size() || (s[word.size()] != ' ' && s[word.size()] != '\t')) return false;
  s.remove_prefix(word.size());
  const size_t rest = s.find_first_not_of(" \t");
  s.remove_prefix(rest == std::string_view::npos ? s.size() : rest);
  return true;
}

}  // namespace

// Name defined by a def, async def or class line and whether it is a class: "  async def
// on_click(e):" gives ("on_click", false). "async" not followed by def, a missing name or one
// starting with a digit give nothing.
std::optional<std::pair<std::string, bool>> DefinedName(std::string_view line) {
  std::string_view s = line.substr(LeadingSpace(line).size());
  bool is_class = false;
  if (Keyword(s, "async")) {
    if (!Keyword(s, "def")) return std::nullopt;
  } else if (Keyword(s, "class")) {
    is_class = true;
  } else if (!Keyword(s, "def")) {
    return std::nullopt;
  }
  size_t n = 0;
  while (n < s.size() && IsIdentChar(s[n])) ++n;
  if (n == 0 || (s[0] >= '0' && s[0] <= '9')) return std::nullopt;
  return std::make_pair(std::string(s.substr(0, n)), is_class);
}

size_t FunctionBlockEnd(const std::vector<std::string>&, const std::vector<PyLine>& scan, size_t def_line) {
  const int indent = scan[def_line].indent;
  size_t end = def_line + 1;
  for (size_t j = def_line + 1; j < scan.size(); ++j) {
    const PyLine& l = scan[j];
    if (l.kind == PyLineKind::Blank) continue;
    if (l.kind == PyLineKind::Continued) {
      end = j + 1;
      continue;
    }
    if (l.indent <= indent) {
      if (l.kind == PyLineKind::Code) break;
      continue;  // a comment at the def's column or left of it: inside only when code follows
    }
    end = j + 1;
  }
  return end;
}

size_t FunctionBlockEnd(const std::vector<std::string>& lines, size_t def_line) {
  return FunctionBlockEnd(lines, ScanPythonLines(lines), def_line);
}

// First line of the block: walks up past blank and comment lines to decorators at the def's
// indent, using a continued line's statement start so a decorator over several lines is taken
// whole; comments between a decorator and the def fall inside the block.
size_t FunctionBlockBegin(const std::vector<std::string>& lines, const std::vector<PyLine>& scan, size_t def_line) {
  size_t begin = def_line;
  while (begin > 0) {
    // Python reads a decorator across blank and comment lines.
    size_t k = begin;
    while (k > 0 && (scan[k - 1].kind == PyLineKind::Blank || scan[k - 1].kind == PyLineKind::Comment)) --k;
    if (k == 0) break;
    const size_t above = scan[k - 1].kind == PyLineKind::Continued ? scan[k - 1].statement : k - 1;
    const std::string_view text = lines[above];
    if (scan[above].kind != PyLineKind::Code || scan[above].indent != scan[def_line].indent ||
        !text.substr(LeadingSpace(text).size()).starts_with('@')) {
      break;
    }
    begin = above;
  }
  return begin;
}

size_t FunctionBlockBegin(const std::vector<std::string>& lines, size_t def_line) {
  return FunctionBlockBegin(lines, ScanPythonLines(lines), def_line);
}

// Blocks in order of their def line, nested definitions included, so an outer block comes before
// the blocks inside it.
std::vector<PyBlock> PythonBlocks(const std::vector<std::string>& lines, const std::vector<PyLine>& scan) {
  std::vector<PyBlock> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (scan[i].kind != PyLineKind::Code) continue;
    auto name = DefinedName(lines[i]);
    if (!name) continue;
    PyBlock b;
    b.name = std::move(name->first);
    b.is_class = name->second;
    b.def_line = i;
    b.begin = FunctionBlockBegin(lines, scan, i);
    b.end = FunctionBlockEnd(lines, scan, i);
    b.indent = scan[i].indent;
    out.push_back(std::move(b));
  }
  return out;
}

// With blocks in PythonBlocks order, gives the outermost function around `line` inside the
// innermost class around it: a class clears the result, so a method is found rather than its
// class, a nested function gives its outer function, and a line in a class body outside any method
// gives nothing.
std::optional<PyBlock> EnclosingFunction(const std::vector<PyBlock>& blocks, size_t line) {
  std::optional<PyBlock> found;
  for (const PyBlock& b : blocks) {
    if (line < b.begin || line >= b.end) continue;
    if (b.is_class) found.reset();
    else if (!found) found = b;
  }
  return found;
}

}  // namespace kelo::codegen
