/*
 * Finds non-ASCII punctuation in Python text that the embedded table maps to ASCII, and replaces
 * it. ScanPunctuation feeds each line to a codegen::PythonLexer, whose callback reports how many
 * bytes a table match consumed. Outside strings, every table character is a hit. A full-width
 * character that maps to a quote also opens a string in the lexer, and inside strings only the
 * matching full-width closing quote is a hit. FixPunctuation alternates scanning and replacing,
 * because each replacement changes how the lexer reads the rest of the text.
 */
#include "kelo/editor/punctuation.hpp"

#include <nlohmann/json.hpp>

#include "kelo/codegen/python_lines.hpp"
#include "kelo/common/embedded.hpp"
#include "kelo/common/utf8.hpp"

namespace kelo::editor {
namespace {

// The table entry spelled at `at`, or null.
const std::pair<const std::string, std::string>* EntryAt(std::string_view line, size_t at) {
  // ASCII bytes are never looked up, so only multi-byte characters can match.
  if (static_cast<unsigned char>(line[at]) < 0x80) return nullptr;
  // The table key is the whole UTF-8 sequence starting at `at`. Invalid sequences never match.
  const Utf8Step step = Utf8ScanAt(line, at);
  if (!step.valid) return nullptr;
  const auto& table = PunctuationTable();
  const auto it = table.find(std::string(line.substr(at, step.taken)));
  return it == table.end() ? nullptr : &*it;
}

}  // namespace

const std::map<std::string, std::string>& PunctuationTable() {
  // The table is built once, on first use. If the embedded file is missing, the table is empty and
  // no punctuation is ever found.
  static const std::map<std::string, std::string> table = [] {
    std::map<std::string, std::string> out;
    const auto data = EmbeddedFile("data/editor/punctuation.json");
    if (!data) return out;
    const nlohmann::json parsed = nlohmann::json::parse(*data);
    for (const auto& [k, v] : parsed.items()) out.emplace(k, v.get<std::string>());
    return out;
  }();
  return table;
}

std::vector<PunctHit> ScanPunctuation(std::string_view text) {
  std::vector<PunctHit> hits;
  codegen::PythonLexer lexer;
  std::string wide_quote;  // the ASCII quote of a string a full-width quote opened
  int number = 0;
  for (const std::string& line : codegen::SplitPythonLines(text)) {
    ++number;
    auto hit = [&](size_t at, const std::pair<const std::string, std::string>& e) {
      // Each hit records its 1-based line, its column in UTF-16 units for the editor, its byte
      // offset for replacing, the original character and its ASCII replacement.
      hits.push_back({number, static_cast<int>(Utf16Units(std::string_view(line).substr(0, at))), at, e.first, e.second});
    };
    lexer.ScanLine(line, [&](std::string_view l, size_t at, bool in_string) -> size_t {
      const auto* e = EntryAt(l, at);
      if (!e) return 0;
      // Inside a string, only the entry whose ASCII is the quote that a full-width quote opened is
      // reported, so other full-width punctuation in string text stays untouched.
      if (in_string) {
        if (e->second != wide_quote) return 0;
        hit(at, *e);
        return e->first.size();
      }
      hit(at, *e);
      // A full-width quote outside a string both counts as a hit and opens a string in the lexer,
      // which lets its closing counterpart be found later.
      if (e->second == "\"" || e->second == "'") {
        wide_quote = e->second;
        lexer.OpenString(e->second[0], true);
      }
      return e->first.size();
    });
  }
  return hits;
}

std::string FixPunctuation(std::string_view text) {
  std::string out(text);
  // The cap of four rounds bounds the work when replacements keep exposing new hits.
  for (int round = 0; round < 4; ++round) {
    const std::vector<PunctHit> hits = ScanPunctuation(out);
    if (hits.empty()) break;
    std::vector<std::string> lines = codegen::SplitPythonLines(out);
    // Hits are applied from last to first, so byte offsets of earlier hits on the same line are
    // still valid.
    for (auto h = hits.rbegin(); h != hits.rend(); ++h) {
      lines[static_cast<size_t>(h->line - 1)].replace(h->byte, h->ch.size(), h->ascii);
    }
    out.clear();
    // Lines are rejoined with plain '\n'.
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i) out += '\n';
      out += lines[i];
    }
  }
  return out;
}

}  // namespace kelo::editor
