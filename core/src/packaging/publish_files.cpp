/*
 * Produces the small files a Windows packaging run needs: a four-part numeric version string, a
 * Python-literal VSVersionInfo resource text, and an ICO file that wraps a PNG without changing
 * it. VersionInfoText builds its numeric fields from VersionTuple. PngToIco reads the width and
 * height big-endian from the PNG header through BigU32, and writes the little-endian ICO header
 * and its single directory entry with PutU16 and PutU32.
 */
#include "kelo/packaging/publish_files.hpp"

#include <cstdint>
#include <vector>

#include "kelo/codegen/python_emit.hpp"

namespace kelo::packaging {
namespace {

// Writes the low byte first; any bits above 16 are dropped.
void PutU16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(std::string& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// Reads big-endian; the caller must make sure four bytes exist from at onwards.
uint32_t BigU32(std::string_view data, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(data[at + i]);
  return v;
}

}  // namespace

// Each dot-separated part becomes a decimal number or 0, padded or cut to four parts. For example
// "2.010.beta" gives "2, 10, 0, 0", and "1.2.3.4.5" drops the 5.
std::string VersionTuple(std::string_view version) {
  std::vector<std::string> parts;
  std::string piece;
  for (size_t i = 0; i <= version.size(); ++i) {
    if (i == version.size() || version[i] == '.') {
      // Empty parts (as in "1..2") and parts of six or more characters become 0, so stoi gets at
      // most five digits and cannot overflow.
      bool numeric = !piece.empty() && piece.size() < 6;
      for (char ch : piece) numeric = numeric && ch >= '0' && ch <= '9';
      parts.push_back(numeric ? std::to_string(std::stoi(piece)) : "0");
      piece.clear();
    } else {
      piece.push_back(version[i]);
    }
  }
  while (parts.size() < 4) parts.push_back("0");
  parts.resize(4);
  return parts[0] + ", " + parts[1] + ", " + parts[2] + ", " + parts[3];
}

// The numeric tuple fills filevers and prodvers, while the version text is written as given into
// the string entries. An empty desc falls back to the name.
std::string VersionInfoText(std::string_view name, std::string_view version, std::string_view desc) {
  using codegen::PyStr;
  const std::string numbers = "(" + VersionTuple(version) + ")";
  const std::string description(desc.empty() ? name : desc);
  auto entry = [](std::string_view key, std::string_view value) {
    return "          StringStruct(" + PyStr(key) + ", " + PyStr(value) + "),\n";
  };
  std::string out;
  out += "# UTF-8\n";
  out += "VSVersionInfo(\n";
  out += "  ffi=FixedFileInfo(\n";
  out += "    filevers=" + numbers + ",\n";
  out += "    prodvers=" + numbers + ",\n";
  out += "    mask=0x3f,\n    flags=0x0,\n    OS=0x40004,\n    fileType=0x1,\n    subtype=0x0,\n    date=(0, 0)\n";
  out += "  ),\n";
  out += "  kids=[\n";
  // The string table key has to agree with the VarFileInfo Translation pair written below it.
  out += "    StringFileInfo(\n      [\n        StringTable(\n          '040904B0',\n          [\n";
  out += entry("CompanyName", "Kelo");
  out += entry("FileDescription", description);
  out += entry("FileVersion", version);
  out += entry("InternalName", name);
  out += entry("OriginalFilename", name);
  out += entry("ProductName", name);
  out += entry("ProductVersion", version);
  out += "          ])\n      ]),\n";
  out += "    VarFileInfo([VarStruct('Translation', [1033, 1200])])\n";
  out += "  ]\n)\n";
  return out;
}

std::optional<std::string> PngToIco(std::string_view png) {
  static constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
  // Twenty-four bytes cover the signature, the IHDR length and type, and the width and height that
  // follow.
  if (png.size() < 24 || png.substr(0, 8) != kSignature || png.substr(12, 4) != "IHDR") return std::nullopt;
  const uint32_t width = BigU32(png, 16);
  const uint32_t height = BigU32(png, 20);
  std::string out;
  // ICO header: reserved 0, type 1 for an icon, one image.
  PutU16(out, 0);
  PutU16(out, 1);
  PutU16(out, 1);
  // In an ICO entry a size byte of 0 stands for 256 or more.
  out.push_back(static_cast<char>(width >= 256 ? 0 : width));
  out.push_back(static_cast<char>(height >= 256 ? 0 : height));
  out.push_back(0);  // palette colours
  out.push_back(0);  // reserved
  PutU16(out, 1);    // planes
  PutU16(out, 32);   // bits per pixel
  PutU32(out, static_cast<uint32_t>(png.size()));
  // The image data starts at 22, after the 6-byte header and the one 16-byte entry.
  PutU32(out, 22);
  out += png;
  return out;
}

}  // namespace kelo::packaging
