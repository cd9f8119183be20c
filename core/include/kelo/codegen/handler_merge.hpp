#pragma once

// User-owned handler files ({module}_cmd.py). The user's text is never rewritten: the merge
// only adds what is missing (the `uiName` line, stubs of handlers the form expects) and removes
// empty duplicates of an expected handler when another copy of it holds code.

#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/text.hpp"

namespace kelo::codegen {

//! A handler the generated form module calls: its name, its parameter list as written in the
//! stub ("event=None", "index=None", "key=None", "*args") and its description in the interface
//! language (the stub's docstring).
struct ExpectedHandler {
  std::string name;
  std::string params;
  std::string description;
};

//! The opening text of a new handler file of the form (coding line, comments, imports, `uiName`).
std::string HandlerFileHeader(std::string_view form_name, text::Lang lang);

//! A stub: the `def` line, the docstring, a TODO comment (in `lang`) and `pass`.
std::string HandlerStub(const ExpectedHandler& handler, text::Lang lang);

//! Names of the functions defined at the top level of `text` (`def` or `async def` at the start
//! of a line), in order, duplicates included. Methods of classes and nested functions are not.
std::vector<std::string> TopLevelFunctions(std::string_view text);

//! The merged file text:
//!  1. the existing text when it holds a non-blank character, else the header;
//!  2. a `uiName = "{form}"` line added when no line assigns `uiName`: after
//!     `import variables as v`, else after the leading comment lines (so the coding line stays
//!     first) and any `from __future__` imports;
//!  3. an expected handler defined at the top level more than once loses its empty copies (body
//!     of blank lines, comments, one-line docstrings and `pass` only) when another copy holds
//!     code, else all copies but the first; blank lines are collapsed only where copies went;
//!  4. every expected handler not defined at the top level is appended as a stub.
//! Lines the user wrote otherwise stay byte for byte (line endings included); merging the result
//! again gives the same text.
std::string MergeHandlerFile(std::string_view existing, std::string_view form_name,
                             const std::vector<ExpectedHandler>& expected, text::Lang lang);

}  // namespace kelo::codegen
