#pragma once

// The KEL1 container of an encrypted resource ({plain name}.kel). All integers are unsigned
// 32-bit little-endian: "KEL1", version 1, name length N, the name (project-relative, "/"
// separators, UTF-8), payload length L, the payload (the stored bytes XORed with the key),
// flags (0: stored bytes are the file's bytes; otherwise zlib-compressed), CRC-32 of the plain
// bytes. 24 + N + L bytes in all.
//
// The key is defined here and nowhere else: the generator writes it into Fun.py, whose reader
// must hold the same one. It ships with every program, so a container hides a resource from
// casual eyes and is no secrecy.

#include <cstdint>
#include <string>
#include <string_view>

#include "kelo/common/result.hpp"

namespace kelo::codegen {

inline constexpr std::string_view kKelMagic = "KEL1";
inline constexpr uint32_t kKelVersion = 1;
inline constexpr size_t kKelHeaderBytes = 24;
//! The cipher key: 16 ASCII bytes.
inline constexpr std::string_view kKelKey = "Kelo-Res-Key-v1!";
static_assert(kKelKey.size() == 16);
//! The line of runtime/Fun.py that the generator replaces by the key.
inline constexpr std::string_view kKelKeyPlaceholder = "_KEL_KEY = b\"@KELO_RESOURCE_KEY@\"";
//! Extension of a container file.
inline constexpr std::string_view kKelExtension = ".kel";

//! XORs `bytes` in place with the key, byte i with key byte (offset + i) mod 16. Applying it
//! twice gives the input back.
void KelXor(std::string& bytes, size_t offset = 0);
void KelXor(char* bytes, size_t size, size_t offset = 0);
//! The same into `to` (which may be `from`): to[i] = from[i] XOR key byte (offset + i) mod 16.
void KelXorCopy(const char* from, char* to, size_t size, size_t offset = 0);
//! True when `stored` decrypts to exactly `plain` (both `size` bytes, `stored` starting at payload
//! offset `offset`), compared without writing the decrypted bytes anywhere.
bool KelXorMatches(const char* stored, const char* plain, size_t size, size_t offset = 0);

//! A whole container for `plain` stored under `name` (backslashes become "/"), flags 0.
std::string PackKel(std::string_view name, std::string_view plain);

//! What a container holds. `valid` says whether the CRC-32 of `bytes` equals the stored one;
//! callers decide what a mismatch means (decrypting fails, previews ignore the file).
struct KelContents {
  std::string name;
  std::string bytes;
  uint32_t stored_crc = 0;
  uint32_t flags = 0;
  bool valid = false;
};

//! Reads a container, checking lengths against the data's size: "不是有效的加密资源文件（太短）",
//! "不是 Kelo 加密资源（magic={magic}）", "不支持的加密资源版本 {version}", "加密资源文件名损坏",
//! "加密资源数据损坏". The flags are reported, not applied (the tool never writes compressed
//! payloads; `bytes` is the XORed payload as stored).
Result<KelContents> ReadKel(std::string_view data);

//! True when `data` is a valid container of exactly `plain` stored under `name`: decrypted piece by
//! piece and compared, without a second copy of the payload (the check after writing one).
bool KelHolds(std::string_view data, std::string_view name, std::string_view plain);

//! True when `data` begins with the magic.
bool HasKelMagic(std::string_view data);

//! Fun.py's text with the placeholder line replaced by the key as a bytes literal; the text
//! unchanged when it has no placeholder.
std::string InjectKelKey(std::string_view fun_py);

//! The MIME type a preview shows a container's bytes as, from the stored name's extension
//! ("image/png", "image/jpeg" for jpg, "image/svg+xml" for svg, …; "application/octet-stream"
//! for anything else).
std::string KelMimeType(std::string_view stored_name);

}  // namespace kelo::codegen
