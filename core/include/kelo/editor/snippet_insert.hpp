#pragma once

// Where a snippet or a call goes in the code view: a definition or an import typed inside a
// function goes after that whole function, anything else below the cursor line at the right
// indentation.

#include <optional>
#include <string>
#include <string_view>

namespace kelo::editor {

//! A replacement of `text[from, to)` by `insert`; offsets are bytes.
struct Insertion {
  size_t from = 0;
  size_t to = 0;
  std::string insert;
  size_t cursor = 0;  //!< where the cursor goes afterwards, an offset in the new text (≥ from)
};

//! How a snippet goes into `text` with the cursor on 1-based `line`, `unit` being one
//! indentation level of the file. When the snippet's first line that is neither blank nor a
//! comment begins with `def`, `class`, `import`, `from` or "@" and the cursor is inside a
//! function, it goes after that whole function (decorators, comments and blank lines inside it
//! included) at the function's own indentation, before the comments that introduce what
//! follows; at the end of the file after a blank line. Anything else goes below the cursor line
//! (on it when it is blank) with the cursor line's indentation, one level deeper below a line
//! ending in ":", and after the docstring when the cursor is on a def line. Nothing for a blank
//! snippet.
std::optional<Insertion> SnippetInsertion(std::string_view text, int line, std::string_view snippet,
                                          std::string_view unit);

}  // namespace kelo::editor
