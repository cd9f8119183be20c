#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

//! Standard Base64 (A–Z a–z 0–9 + /, "=" padding, no line breaks) of raw bytes.
std::string Base64Encode(std::string_view bytes);

//! The bytes of standard Base64 text (padding optional, no other characters); nullopt when the
//! text is not Base64.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace kelo
