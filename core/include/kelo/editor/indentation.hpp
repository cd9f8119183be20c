#pragma once

// The indentation unit of a Python file, as the code view's Tab, Enter and snippets use it.

#include <string>
#include <string_view>

namespace kelo::editor {

struct IndentStyle {
  int width = 4;      //!< columns of one level: 2 or 4
  bool tabs = false;  //!< the file indents with tabs (most of its indented statements do)
  //! One level as text: a tab, or `width` spaces.
  std::string Unit() const { return tabs ? std::string("\t") : std::string(static_cast<size_t>(width), ' '); }
};

//! The most frequent step between indentation levels of up to 40 indented statements among the
//! first 300 lines (a tie goes to a multiple of 4); 4 when that is a multiple of 4, 2 when even,
//! else 4; 4 without indented lines. Steps, not raw widths, so that a file nested with 2 spaces
//! is not taken for 4 because its deeper lines sit at 4; statements only, so that a call's
//! arguments aligned under its bracket or the text of a long string say nothing.
IndentStyle DetectIndent(std::string_view text);

}  // namespace kelo::editor
