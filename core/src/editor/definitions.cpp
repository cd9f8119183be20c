/*
 * Builds indexes that map each Python function name to its file, 1-based line, first signature
 * line and up to three doc lines. Runtime helper files go into index.runtime, and every .py file
 * goes into index.project, writable files before read-only ones. AddFile never replaces a name
 * already present, so the first definition found in that order wins.
 */
#include "kelo/editor/definitions.hpp"

#include "kelo/codegen/function_block.hpp"
#include "kelo/common/ascii.hpp"

namespace kelo::editor {
namespace {

std::string_view Trim(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t\r\f\v");
  if (a == std::string_view::npos) return {};
  // An all-blank string yields an empty view.
  return s.substr(a, s.find_last_not_of(" \t\r\f\v") - a + 1);
}

std::string BaseName(std::string_view rel) {
  const size_t slash = rel.find_last_of("/\\");
  return ascii::Lower(slash == std::string_view::npos ? rel : rel.substr(slash + 1));
}

// The docstring or the comment lines right under the signature that ends on line `header`.
std::vector<std::string> DocUnder(const std::vector<std::string>& lines, size_t header) {
  constexpr size_t kMax = 3;
  std::vector<std::string> out;
  size_t i = header + 1;
  if (i >= lines.size()) return out;
  const std::string_view first = Trim(lines[i]);
  // A docstring is taken when the first line under the header opens with triple quotes; otherwise
  // leading comment lines are used.
  const std::string_view quote = first.starts_with("\"\"\"") ? "\"\"\"" : first.starts_with("'''") ? "'''" : "";
  if (!quote.empty()) {
    std::string_view text = first.substr(3);
    // A multi-line docstring is gathered line by line until the closing quote, the end of the file
    // or three lines.
    while (text.find(quote) == std::string_view::npos && i + 1 < lines.size() && out.size() < kMax) {
      if (!Trim(text).empty()) out.emplace_back(Trim(text));
      text = Trim(lines[++i]);
    }
    // The text before the closing quote counts too, so `"""Adds two."""` gives "Adds two."
    const std::string_view last = Trim(text.substr(0, text.find(quote)));
    if (!last.empty() && out.size() < kMax) out.emplace_back(last);
    return out;
  }
  while (i < lines.size() && out.size() < kMax && Trim(lines[i]).starts_with('#')) {
    std::string_view c = Trim(lines[i++]).substr(1);
    // "# Adds two" gives "Adds two".
    if (c.starts_with(' ')) c.remove_prefix(1);
    out.emplace_back(c);
  }
  return out;
}

// Adds the functions of one file that the index does not hold yet.
void AddFile(const SourceFile& file, std::map<std::string, Definition>& into) {
  const std::vector<std::string> lines = codegen::SplitPythonLines(file.content);
  const std::vector<codegen::PyLine> scan = codegen::ScanPythonLines(lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (scan[i].kind != codegen::PyLineKind::Code) continue;
    const auto name = codegen::DefinedName(lines[i]);
    // Names already present are skipped, so the first definition in file order wins.
    if (!name || name->second || into.count(name->first)) continue;
    // `def name(`: the parameter list follows the name.
    std::string_view after = lines[i];
    // The name is searched for after "def", so it is not matched inside the keyword itself.
    after = after.substr(after.find(name->first, after.find("def") + 3) + name->first.size());
    // Only a name followed by "(" counts as a function definition.
    if (!Trim(after).starts_with('(')) continue;
    size_t header = i;
    // The header extends over continuation lines of the same statement, so the doc lines are read
    // below a multi-line signature.
    while (header + 1 < lines.size() && scan[header + 1].kind == codegen::PyLineKind::Continued &&
           scan[header + 1].statement == i) {
      ++header;
    }
    // The stored signature is only the first line, trimmed.
    into.emplace(name->first, Definition{file.rel, static_cast<int>(i) + 1, std::string(Trim(lines[i])), DocUnder(lines, header)});
  }
}

}  // namespace

DefinitionIndex IndexDefinitions(const std::vector<SourceFile>& files) {
  DefinitionIndex index;
  std::vector<const SourceFile*> py;
  for (const SourceFile& f : files) {
    if (ascii::Lower(f.rel).ends_with(".py")) py.push_back(&f);
  }
  for (const char* runtime : {"fun.py", "kelo_fun_more.py", "kelo.py"}) {
    for (const SourceFile* f : py) {
      if (BaseName(f->rel) == runtime) AddFile(*f, index.runtime);
    }
  }
  for (const bool readonly : {false, true}) {
    for (const SourceFile* f : py) {
      if (f->readonly == readonly) AddFile(*f, index.project);
    }
  }
  return index;
}

}  // namespace kelo::editor
