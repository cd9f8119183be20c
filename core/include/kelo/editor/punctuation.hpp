#pragma once

// Full-width punctuation typed through a Chinese input method, found in code (never in strings or
// comments) and replaced by its ASCII counterpart. The table is shared data
// (data/editor/punctuation.json), which the code view also loads to convert while typing.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::editor {

//! Each full-width character (UTF-8) and the ASCII text it stands for.
const std::map<std::string, std::string>& PunctuationTable();

struct PunctHit {
  int line = 0;      //!< 1-based
  int col = 0;       //!< 0-based, in UTF-16 units (as the code view counts)
  size_t byte = 0;   //!< 0-based byte offset in the line
  std::string ch;    //!< the character found
  std::string ascii;
};

//! Every table character in code state. A full-width quote is a hit that also opens a one-line
//! string, closed by a quote of its kind of either width: what stands between a pair of them
//! becomes string text once they are fixed.
std::vector<PunctHit> ScanPunctuation(std::string_view text);

//! The text with every hit replaced, scanned again (up to four rounds) in case a replacement
//! changed what is a string.
std::string FixPunctuation(std::string_view text);

}  // namespace kelo::editor
