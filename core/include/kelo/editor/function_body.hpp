#pragma once

// Rewriting one handler function in a Python file: the body of the last `def {fn}(` is replaced
// and everything around it (signature, docstring, other functions, blank lines between them)
// stays; a missing function is appended. Used by the code tools of the assistant and of outside
// AI tools, which write user code one function at a time.

#include <string>
#include <string_view>

namespace kelo::editor {

//! The file after a replacement and where the new body landed.
struct FunctionEdit {
  std::string text;
  bool created = false;  //!< the function was not there and was appended
  int first_line = 0;    //!< 1-based lines of the new body
  int last_line = 0;
};

//! Replaces the body of the last function `fn` in `text` with `code` (its common indentation
//! removed, trailing white space dropped, "pass" when empty), keeping a docstring right after
//! the def line and the file's indentation unit; appends `def fn(signature):` with the body when
//! there is no such function.
FunctionEdit ReplaceFunctionBody(std::string_view text, std::string_view fn, std::string_view code,
                                 std::string_view signature = "event=None");

//! A window of a text file for a reader with a character budget.
struct CodeWindow {
  std::string lines;   //!< the lines of the window, each with its newline except a final one
  size_t total = 0;    //!< lines in the file
  size_t from = 0;     //!< first line of the window (0-based)
  size_t next = 0;     //!< the line after the window
};

//! At most `max_lines` lines from `offset` (clamped to the file), stopping before the line that
//! would make the characters (each line with its newline) pass `max_chars`; a window always holds
//! one line when any remain, so that a reader can move on past a very long line.
CodeWindow ReadCodeWindow(std::string_view text, size_t offset, size_t max_chars, size_t max_lines = 400);

}  // namespace kelo::editor
