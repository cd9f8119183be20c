#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelo {

//! One step of a UTF-8 scan at `pos` (which must be inside `bytes`): `taken` bytes form either
//! one valid character or one maximal invalid subpart; `cut_off` marks an invalid run that is only
//! the valid beginning of a character cut off by the end of `bytes`.
struct Utf8Step {
  std::size_t taken;
  bool valid;
  bool cut_off;
};
Utf8Step Utf8ScanAt(std::string_view bytes, std::size_t pos);

//! Whether `bytes` is valid UTF-8 throughout.
bool IsUtf8(std::string_view bytes);

//! `bytes` as valid UTF-8: every maximal invalid subsequence becomes one U+FFFD, as decoders
//! that follow the Unicode recommendation do.
std::string Utf8Lossy(std::string_view bytes);

//! The UTF-16 units of `text`, as an editor counts offsets: a character beyond U+FFFF is two, an
//! invalid byte run one (the U+FFFD it would become).
std::size_t Utf16Units(std::string_view text);

//! The first `count` characters (Unicode scalar values) of valid UTF-8 text.
std::string Utf8Prefix(std::string_view text, std::size_t count);

}  // namespace kelo
