#pragma once

// Window icons: tkinter on Windows wants an .ico file, and an .ico may hold a PNG image as it
// is. A PNG chosen by the user is wrapped into a one-image icon file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo::ico {

//! The PNG's width and height from its header, or nothing when `bytes` is not a PNG.
std::optional<std::pair<uint32_t, uint32_t>> PngSize(std::string_view bytes);

//! An icon file holding the PNG unchanged: a 6-byte header (reserved 0, type 1, one image), one
//! 16-byte directory entry (width and height, 0 standing for 256 or more; no palette; 1 plane;
//! 32 bits; the PNG's length; its offset 22), then the PNG. Nothing when `png` is not a PNG.
std::optional<std::string> PngToIco(std::string_view png);

//! True when `bytes` start like an icon file with at least one image.
bool LooksLikeIco(std::string_view bytes);

}  // namespace kelo::ico
