#pragma once

// Edits of a form's handler file made from the event panel: deleting a handler function when its
// event is unbound, adding a form call or a key check to a handler, and finding the bound
// handlers a code-view edit deleted. Pure text in, text out; the store operations read and
// write the file.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/result.hpp"

namespace kelo::editor {

//! The text without any top-level definition of `fn`: each goes with its decorators, its whole
//! block (blank lines and first-column comments inside it included) and the blank lines just
//! above it. The text unchanged when `fn` is not defined at the top level.
std::string RemoveFunction(std::string_view text, std::string_view fn);

//! Names bound to events (`bound`) that `saved` defines at the top level and `edited` does not,
//! in the order of `saved`, each once.
std::vector<std::string> DroppedHandlers(std::string_view saved, std::string_view edited,
                                         const std::set<std::string>& bound);

//! A key name typed by the user as a keysym: everything but ASCII letters, digits and `_`
//! dropped; empty when nothing usable is left (only underscores count as nothing).
std::string CleanKeysym(std::string_view text);

//! Where lines go inside the function.
enum class InsertAt {
  Top,  //!< right after the `def` line (its signature, when it spans lines)
  End,  //!< after the last line of its body
};

struct HandlerInsert {
  std::string text;
  bool changed = false;  //!< false when the function already held the marker line
  bool created = false;  //!< the function was appended
  int line = 0;          //!< 1-based line of its `def`
};

//! Adds `lines` (written without indentation; each indented one level into the function) to the
//! last top-level function `fn`, unless a line of its block already reads `marker` (white space
//! around it ignored). A missing function is appended as `def fn(event=None):` holding the lines.
//! A function whose body sits on its `def` line is refused with a message.
Result<HandlerInsert> InsertIntoHandler(std::string_view text, std::string_view fn,
                                        const std::vector<std::string>& lines, std::string_view marker,
                                        InsertAt where);

}  // namespace kelo::editor
