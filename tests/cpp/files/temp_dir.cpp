/*
 * Implements TempDir, a uniquely named folder under the system temporary folder that is removed
 * with its contents on destruction, plus helpers to write and read files below it.
 */
#include "temp_dir.hpp"

#include <random>
#include <sstream>

namespace kelo::testing {

TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    path_ = std::filesystem::temp_directory_path() / ("kelo-files-" + std::to_string(rd()));
    // create_directory returns false when the name exists, so the loop retries with a new random
    // number.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner permissions are added back so remove_all can clear folders a test made read-only; errors
  // are ignored.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(std::string_view rel, std::string_view content) const {
  std::filesystem::path p = path_ / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << content;
}

std::string TempDir::Read(std::string_view rel) const {
  std::ifstream in(path_ / rel, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace kelo::testing
