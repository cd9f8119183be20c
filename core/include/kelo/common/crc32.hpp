#pragma once

#include <cstdint>
#include <string_view>

namespace kelo {

//! CRC-32 as zlib computes it (reflected polynomial 0xEDB88320, initial value and final XOR
//! 0xFFFFFFFF). `previous` continues a checksum over several pieces: Crc32(b, Crc32(a)) equals
//! Crc32(a + b).
uint32_t Crc32(std::string_view bytes, uint32_t previous = 0);

//! The same checksum by table lookups, eight bytes a step: what Crc32 falls back to where no
//! faster code is built in, kept callable so that both can be compared.
uint32_t Crc32Tables(std::string_view bytes, uint32_t previous = 0);

}  // namespace kelo
