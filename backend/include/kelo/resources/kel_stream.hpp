#pragma once

// Writing and reading resource containers on disk piece by piece: a 50 MB picture never has to be
// held in memory (fresh memory of that size costs more than the disk work on a loaded machine).
// Each target is written to a temporary file beside it, brought to the disk and renamed; the
// disk starts taking each piece as soon as it is written.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "kelo/common/result.hpp"

namespace kelo::resources {

//! Writes the container of `plain` under `name` to `target`; answers the CRC-32 of the bytes it
//! packed. Every piece of the container is read back from the file and checked against the
//! plain bytes as it is written, before the container is renamed into place:
//! "写入的加密文件校验不通过" leaves nothing at `target`.
Result<uint32_t> StreamPack(const std::filesystem::path& plain, const std::filesystem::path& target,
                            std::string_view name);

//! Decrypts `container` into `target` with the reader's messages; "校验失败，文件可能被改过" for a
//! checksum mismatch or a compressed payload. Nothing is left at `target` on failure.
Result<void> StreamUnpack(const std::filesystem::path& container, const std::filesystem::path& target);

}  // namespace kelo::resources
