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
//! packed. The container is read back and checked against `plain` (StreamHolds) before it is
//! renamed into place: "写入的加密文件校验不通过" leaves nothing at `target`.
Result<uint32_t> StreamPack(const std::filesystem::path& plain, const std::filesystem::path& target,
                            std::string_view name);

//! True when `container` decrypts, piece by piece, to exactly the bytes of `plain` under `name`
//! and its stored checksum is `plain_crc` (what StreamPack answered for those bytes).
bool StreamHolds(const std::filesystem::path& container, const std::filesystem::path& plain, std::string_view name,
                 uint32_t plain_crc);

//! Decrypts `container` into `target` with the reader's messages; "校验失败，文件可能被改过" for a
//! checksum mismatch or a compressed payload. Nothing is left at `target` on failure.
Result<void> StreamUnpack(const std::filesystem::path& container, const std::filesystem::path& target);

}  // namespace kelo::resources
