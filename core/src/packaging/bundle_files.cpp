/*
 * Decides which project files and folders go into a packaged bundle. A file name is lowercased,
 * and names with internal prefixes, the project file and secret names are rejected. The extension
 * after the last dot must be on a fixed list of 31, so "a.tar.json" is accepted as "json".
 */
#include "kelo/common/ascii.hpp"
#include "kelo/packaging/bundle_files.hpp"

#include <array>
#include <string>

#include "kelo/packaging/secret_files.hpp"

namespace kelo::packaging {
namespace {

}  // namespace

bool IsBundleFileName(std::string_view name) {
  const std::string lower = ascii::Lower(name);
  if (lower.starts_with("_kelo_") || lower.starts_with("_appicon") || lower == "project.kelo.json") return false;
  if (IsSecretFileName(lower)) return false;
  const auto dot = lower.rfind('.');
  // A name with no dot is rejected, and so is one whose only dot comes first, such as ".png".
  if (dot == std::string::npos || dot == 0) return false;
  const std::string_view ext = std::string_view(lower).substr(dot + 1);
  static constexpr std::array<std::string_view, 31> kExt = {
      "kel", "png", "jpg", "jpeg", "gif", "bmp", "webp",   "ico",     "txt", "json", "sql",
      "csv", "xml", "yaml", "yml", "md",  "db",  "sqlite", "sqlite3", "dat", "mp4",  "mov",
      "avi", "mkv", "wav", "mp3",  "ttf", "otf", "woff",   "woff2",   "pdf"};
  for (auto e : kExt) {
    if (ext == e) return true;
  }
  return false;
}

// __pycache__ is skipped in addition to whatever IsSkippedScanFolder skips.
bool IsBundleSkippedFolder(std::string_view name) { return name == "__pycache__" || IsSkippedScanFolder(name); }

}  // namespace kelo::packaging
