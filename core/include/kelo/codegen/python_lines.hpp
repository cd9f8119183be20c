#pragma once

// How Python source reads line by line: which lines begin a statement, which continue one (inside
// a string or brackets left open above, or after a backslash), which are comments or blank. The
// block rules, the indentation detection, the snippet placement and the punctuation check all
// read code through this one lexer, so that a `def` inside a triple-quoted string or a line of a
// call spread over several lines means the same thing everywhere.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::codegen {

//! The lexical state carried from one line to the next: an open string's quote (', ", ''' or
//! """), open brackets, a trailing backslash.
class PythonLexer {
 public:
  //! Sees each byte the lexer reads in code state (outside strings and comments) before the
  //! lexer does, and, inside a string that `OpenString(…, true)` opened, each byte there too.
  //! `at` is the byte's offset in the line. The answer is how many bytes the hook took: 0 leaves
  //! the byte to the lexer; inside a string so opened, a non-zero answer also closes it.
  using Hook = std::function<size_t(std::string_view line, size_t at, bool in_string)>;

  //! Reads one line (without its "\n").
  void ScanLine(std::string_view line, const Hook& hook = {});

  //! The next line continues a statement.
  bool Continues() const { return !quote_.empty() || depth_ > 0 || backslash_; }
  bool InString() const { return !quote_.empty(); }

  //! From a hook: opens a one-line string closed by `quote` (or by what the hook recognises when
  //! `hooked`), as if the character just taken were that quote.
  void OpenString(char quote, bool hooked) {
    quote_.assign(1, quote);
    hooked_ = hooked;
  }

 private:
  std::string quote_;
  bool hooked_ = false;
  int depth_ = 0;
  bool backslash_ = false;
};

enum class PyLineKind {
  Blank,      //!< white space only, outside any open string or bracket
  Comment,    //!< begins with "#", outside any open string or bracket
  Code,       //!< begins a statement
  Continued,  //!< starts inside a string or brackets left open above (or after a backslash)
};

struct PyLine {
  PyLineKind kind = PyLineKind::Blank;
  int indent = 0;        //!< leading columns, a tab reaching the next multiple of 8
  size_t statement = 0;  //!< the line where the statement holding this line begins (itself unless Continued)
};

//! The lines of a text split at "\n" (a "\r" before it stays on the line).
std::vector<std::string> SplitPythonLines(std::string_view text);

//! The lines joined with "\n": the text `SplitPythonLines` split, exactly.
std::string JoinPythonLines(const std::vector<std::string>& lines);

//! One entry per line.
std::vector<PyLine> ScanPythonLines(const std::vector<std::string>& lines);

//! Leading columns of a line, a tab reaching the next multiple of 8.
int LeadingColumns(std::string_view line);

//! The leading spaces and tabs of a line.
std::string_view LeadingSpace(std::string_view line);

//! Whether the code of a line (its comment and strings left out) ends in ":".
bool CodeEndsWithColon(std::string_view line);

}  // namespace kelo::codegen
