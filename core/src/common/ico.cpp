/*
 * Wraps a PNG in a one-image icon container. PngSize reads width and height from the IHDR header.
 * PngToIco writes a 6-byte icon header and a 16-byte directory entry before the unchanged PNG
 * bytes, hence the 22 used both in the reserve and as the image offset. LooksLikeIco checks the
 * header shape.
 */
#include "kelo/common/ico.hpp"

#include <cstdint>

namespace kelo::ico {
namespace {

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

uint32_t BigEndian32(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

void Little16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}

void Little32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

}  // namespace

std::optional<std::pair<uint32_t, uint32_t>> PngSize(std::string_view bytes) {
  // Signature, then the first chunk must be IHDR: length (4), "IHDR", width, height.
  if (bytes.size() < 24 || bytes.substr(0, 8) != kPngSignature || bytes.substr(12, 4) != "IHDR") return std::nullopt;
  return std::make_pair(BigEndian32(bytes, 16), BigEndian32(bytes, 20));
}

std::optional<std::string> PngToIco(std::string_view png) {
  const auto size = PngSize(png);
  // The image length is written into a 32-bit field, so larger inputs are refused.
  if (!size || png.size() > UINT32_MAX) return std::nullopt;
  std::string out;
  out.reserve(22 + png.size());
  Little16(out, 0);  // reserved
  Little16(out, 1);  // type: icon
  Little16(out, 1);  // one image
  // The width and height fields are a single byte each, so sizes of 256 and up are written as 0.
  out += static_cast<char>(size->first >= 256 ? 0 : size->first);
  out += static_cast<char>(size->second >= 256 ? 0 : size->second);
  out += '\0';       // no palette
  out += '\0';       // reserved
  Little16(out, 1);  // planes
  Little16(out, 32);  // bits per pixel
  Little32(out, static_cast<uint32_t>(png.size()));
  Little32(out, 22);
  out.append(png);
  return out;
}

bool LooksLikeIco(std::string_view bytes) {
  // Expects reserved word 0, type 1 (icon) and a nonzero image count in the low or high byte.
  return bytes.size() >= 22 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0 &&
         (bytes[4] != 0 || bytes[5] != 0);
}

}  // namespace kelo::ico
