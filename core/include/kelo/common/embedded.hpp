#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kelo {

//! A data or runtime file compiled into the program, by its path from the repository root
//! ("data/i18n/zh.json", "runtime/Fun.py"); nullopt when there is no such file.
std::optional<std::string_view> EmbeddedFile(std::string_view path);

//! Number of embedded files and the path of the i-th, for listings.
std::size_t EmbeddedFileCount();
std::string_view EmbeddedFilePathAt(std::size_t index);

}  // namespace kelo
