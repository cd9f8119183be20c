#pragma once

// Host commands of the code view that run core's Python text rules on the page's behalf, on an
// action (opening a file, a pause in typing, a Ctrl+click, a snippet, a run), never per keystroke.
// Offsets and columns in answers count UTF-16 units, as the page's editor does.

#include "kelo/host/command.hpp"

namespace kelo::code {

//! code_indent {text} → {width, tabs, unit}: the file's indentation unit.
Result<Json> CodeIndentCommand(host::CommandContext& ctx, const Json& args);
//! code_blocks {text} → [{name, kind: "def"|"class", line, start, end, indent}]: the def and class
//! blocks in order (1-based lines: the def, the first decorator, the last line).
Result<Json> CodeBlocksCommand(host::CommandContext& ctx, const Json& args);
//! code_insert {text, line, snippet, unit} → {from, to, insert, cursor} | null: where a snippet goes.
Result<Json> CodeInsertCommand(host::CommandContext& ctx, const Json& args);
//! code_definitions {files: [{rel, content, readonly}]} → {runtime: {name: def}, project: {name: def}},
//! def = {file, line, def, doc}.
Result<Json> CodeDefinitionsCommand(host::CommandContext& ctx, const Json& args);
//! code_punctuation {files: [{rel, content}], fix?} → [{rel, hits: [{line, col, ch, ascii}], fixed?}]
//! for the files with hits, in order; `fixed` is the text with them replaced when `fix` is true.
Result<Json> CodePunctuationCommand(host::CommandContext& ctx, const Json& args);

}  // namespace kelo::code
