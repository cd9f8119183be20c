#pragma once

// Files packaging writes beside a build: the version resource PyInstaller reads and the icon
// made from a PNG picture.

#include <optional>
#include <string>
#include <string_view>

namespace kelo::packaging {

//! The version resource text (UTF-8): filevers and prodvers from `version` split on "." into
//! integers (non-numeric parts 0), padded to four; a string table with CompanyName "Kelo",
//! FileDescription `desc` (or the name), FileVersion and ProductVersion `version`,
//! InternalName, OriginalFilename and ProductName the name. Every text is a Python string
//! literal, so quotes and backslashes in a name cannot change the resource's code.
std::string VersionInfoText(std::string_view name, std::string_view version, std::string_view desc);

//! The four numbers of a version text ("2.1" → 2, 1, 0, 0).
std::string VersionTuple(std::string_view version);

//! A single-image ICO around PNG bytes (header 0, 1, 1; one 16-byte entry with the picture's
//! width and height, 0 for 256 or more; planes 1, 32 bits, the data length, offset 22); nullopt
//! when the bytes are not a PNG.
std::optional<std::string> PngToIco(std::string_view png);

}  // namespace kelo::packaging
