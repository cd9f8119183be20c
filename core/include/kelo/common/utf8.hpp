#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelo {

//! `bytes` as valid UTF-8: every maximal invalid subsequence becomes one U+FFFD, as decoders
//! that follow the Unicode recommendation do.
std::string Utf8Lossy(std::string_view bytes);

//! The first `count` characters (Unicode scalar values) of valid UTF-8 text.
std::string Utf8Prefix(std::string_view text, std::size_t count);

}  // namespace kelo
