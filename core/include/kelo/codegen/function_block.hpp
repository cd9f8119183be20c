#pragma once

// Where a function (or class) block of a Python file begins and ends. Shared by the handler-file
// merge (which drops empty duplicate stubs), the editor's handler edits (which delete a function
// or add lines to it), the code tools that rewrite one function, and the code view (its function
// navigator, the function around the cursor, where a snippet goes), so that all of them agree on
// what "the function" is: decorators go with it, blank lines and comments between its statements
// (even in the first column) do not end it, nor do lines inside a string or brackets.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "kelo/codegen/python_lines.hpp"

namespace kelo::codegen {

//! One past the last line of the block whose `def` (or `class`) line is `lines[def_line]`: every
//! line up to the last one indented deeper than the def (or continuing a statement of the
//! block), so blank lines and first-column comments between its statements belong to it, while
//! those after its last line (they usually introduce what follows) do not.
size_t FunctionBlockEnd(const std::vector<std::string>& lines, const std::vector<PyLine>& scan, size_t def_line);
size_t FunctionBlockEnd(const std::vector<std::string>& lines, size_t def_line);

//! The first of the decorator lines (`@…` at the def's indentation, a decorator spread over
//! several lines included, blank and comment lines between them read through as Python does)
//! above `def_line`, or `def_line` when there are none.
size_t FunctionBlockBegin(const std::vector<std::string>& lines, const std::vector<PyLine>& scan, size_t def_line);
size_t FunctionBlockBegin(const std::vector<std::string>& lines, size_t def_line);

//! A `def` or `class` block; lines are 0-based.
struct PyBlock {
  std::string name;
  bool is_class = false;
  size_t def_line = 0;  //!< the `def` / `class` line
  size_t begin = 0;     //!< its first decorator, else the def line
  size_t end = 0;       //!< one past its last line
  int indent = 0;       //!< columns of the def line
};

//! The name defined by a statement line (`def name`, `async def name`, `class name`), if any.
std::optional<std::pair<std::string, bool>> DefinedName(std::string_view line);

//! Every `def` and `class` block of a file in order, nested ones included.
std::vector<PyBlock> PythonBlocks(const std::vector<std::string>& lines, const std::vector<PyLine>& scan);

//! The function around a 0-based line: the outermost one inside the innermost class holding the
//! line (a method counts on its own, not its class; a function nested in it belongs to it).
std::optional<PyBlock> EnclosingFunction(const std::vector<PyBlock>& blocks, size_t line);

}  // namespace kelo::codegen
