#pragma once
// Case rules for ASCII text: file extensions, keywords, option names. Bytes outside ASCII
// (UTF-8 sequences included) pass through unchanged.

#include <string>
#include <string_view>

namespace kelo::ascii {

//! `text` with A–Z turned into a–z.
inline std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace kelo::ascii
