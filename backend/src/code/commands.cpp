/*
 * Exposes editor helpers as JSON commands: indentation detection, an outline of Python class/def
 * blocks, snippet insertion, a definition index over a set of source files, and punctuation
 * scanning with an optional fix. The definition and punctuation commands share one decoder for
 * their "files" list, which rejects a malformed list before any scanning starts. Snippet insertion
 * works in byte offsets, and its reply is converted to UTF-16 unit counts through Utf16Units.
 */
#include "kelo/code/commands.hpp"

#include "kelo/codegen/function_block.hpp"
#include "kelo/common/utf8.hpp"
#include "kelo/editor/definitions.hpp"
#include "kelo/editor/indentation.hpp"
#include "kelo/editor/punctuation.hpp"
#include "kelo/editor/snippet_insert.hpp"

namespace kelo::code {
namespace {

Json DefinitionJson(const editor::Definition& d) {
  return Json{{"file", d.file}, {"line", d.line}, {"def", d.def}, {"doc", d.doc}};
}

// Stops at the first entry that lacks string "rel" and "content" and returns an error, so nothing
// is indexed from a partly valid list. "readonly" is true only when it is present as boolean true.
// An empty list gives an empty vector.
Result<std::vector<editor::SourceFile>> Files(const Json& list) {
  std::vector<editor::SourceFile> files;
  for (const Json& f : list) {
    if (!f.is_object() || !f.contains("rel") || !f["rel"].is_string() || !f.contains("content") ||
        !f["content"].is_string()) {
      return Error("files: each entry needs rel and content texts");
    }
    const auto readonly = f.find("readonly");
    files.push_back({f["rel"].get<std::string>(), f["content"].get<std::string>(),
                     readonly != f.end() && readonly->is_boolean() && readonly->get<bool>()});
  }
  return files;
}

}  // namespace

Result<Json> CodeIndentCommand(host::CommandContext&, const Json& args) {
  const editor::IndentStyle style = editor::DetectIndent(args["text"].get<std::string>());
  return Json{{"width", style.width}, {"tabs", style.tabs}, {"unit", style.Unit()}};
}

Result<Json> CodeBlocksCommand(host::CommandContext&, const Json& args) {
  const auto lines = codegen::SplitPythonLines(args["text"].get<std::string>());
  Json out = Json::array();
  // One split line vector feeds both the scan and the block grouping, so both passes agree on line
  // numbers.
  for (const codegen::PyBlock& b : codegen::PythonBlocks(lines, codegen::ScanPythonLines(lines))) {
    // "line" and "start" are shifted by one from the block's zero-based fields, while "end" is
    // passed through unchanged.
    out.push_back({{"name", b.name},
                   {"kind", b.is_class ? "class" : "def"},
                   {"line", b.def_line + 1},
                   {"start", b.begin + 1},
                   {"end", b.end},
                   {"indent", b.indent}});
  }
  return out;
}

Result<Json> CodeInsertCommand(host::CommandContext&, const Json& args) {
  const std::string text = args["text"].get<std::string>();
  // The 64-bit "line" argument is narrowed to int for SnippetInsertion.
  const auto ins = editor::SnippetInsertion(text, static_cast<int>(args["line"].get<int64_t>()),
                                            args["snippet"].get<std::string>(), args["unit"].get<std::string>());
  // An insertion that is not possible answers null rather than an error.
  if (!ins) return Json(nullptr);
  const std::string_view view = text;
  // ins->from and ins->to are byte offsets into the UTF-8 text, and the reply counts UTF-16 units.
  // For example, in "é\nx" a byte offset of 3 becomes 2, because "é" takes two bytes but one unit.
  // The cursor is a byte offset in the original text, so subtracting ins->from gives its position
  // inside the inserted string. With from 10 and cursor 14, the first 4 bytes of the insert are
  // counted.
  const size_t from = Utf16Units(view.substr(0, ins->from));
  return Json{{"from", from},
              {"to", from + Utf16Units(view.substr(ins->from, ins->to - ins->from))},
              {"insert", ins->insert},
              {"cursor", from + Utf16Units(std::string_view(ins->insert).substr(0, ins->cursor - ins->from))}};
}

Result<Json> CodeDefinitionsCommand(host::CommandContext&, const Json& args) {
  auto files = Files(args["files"]);
  if (!files) return Error(files.error());
  const editor::DefinitionIndex index = editor::IndexDefinitions(*files);
  Json runtime = Json::object();
  // Runtime and project definitions are emitted as two separate objects keyed by name, so the same
  // name can appear in both.
  for (const auto& [name, d] : index.runtime) runtime[name] = DefinitionJson(d);
  Json project = Json::object();
  for (const auto& [name, d] : index.project) project[name] = DefinitionJson(d);
  return Json{{"runtime", std::move(runtime)}, {"project", std::move(project)}};
}

Result<Json> CodePunctuationCommand(host::CommandContext&, const Json& args) {
  auto files = Files(args["files"]);
  if (!files) return Error(files.error());
  const auto fix = args.find("fix");
  // Fixing is on only for a boolean true, so a text such as "true" leaves it off.
  const bool fixing = fix != args.end() && fix->is_boolean() && fix->get<bool>();
  Json out = Json::array();
  for (const editor::SourceFile& f : *files) {
    const std::vector<editor::PunctHit> hits = editor::ScanPunctuation(f.content);
    // Files with no hits are left out of the reply, so "out" lists only files that have findings.
    if (hits.empty()) continue;
    Json listed = Json::array();
    for (const editor::PunctHit& h : hits) {
      listed.push_back({{"line", h.line}, {"col", h.col}, {"ch", h.ch}, {"ascii", h.ascii}});
    }
    Json entry = {{"rel", f.rel}, {"hits", std::move(listed)}};
    // "fixed" is the whole content with fixes applied, computed by FixPunctuation from the
    // original text and not from the listed hits.
    if (fixing) entry["fixed"] = editor::FixPunctuation(f.content);
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace kelo::code
