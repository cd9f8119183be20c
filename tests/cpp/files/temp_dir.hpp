#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace kelo::testing {

//! A fresh folder under the system temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view rel) const { return path_ / rel; }

  //! Writes a file below the folder, creating its parents.
  void Write(std::string_view rel, std::string_view content) const;
  //! The content of a file below the folder, or "<missing>".
  std::string Read(std::string_view rel) const;

 private:
  std::filesystem::path path_;
};

}  // namespace kelo::testing
