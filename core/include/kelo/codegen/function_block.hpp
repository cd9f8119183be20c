#pragma once

// Where a top-level function of a handler file ends. Shared by the handler-file merge (which
// drops empty duplicate stubs) and the editor's handler edits (which delete a function or add
// lines to it), so that both agree on what "the function" is.

#include <cstddef>
#include <string>
#include <vector>

namespace kelo::codegen {

//! One past the last line of the function whose `def` line is `lines[def_line]`: every line up
//! to its last indented line, so blank lines and first-column comments between its statements
//! belong to it, while those after its last statement (they usually introduce what follows) do not.
size_t FunctionBlockEnd(const std::vector<std::string>& lines, size_t def_line);

//! The first of the decorator lines (`@…` in the def's first column) directly above `def_line`,
//! or `def_line` when there are none.
size_t FunctionBlockBegin(const std::vector<std::string>& lines, size_t def_line);

}  // namespace kelo::codegen
