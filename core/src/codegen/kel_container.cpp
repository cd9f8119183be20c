/*
 * Writes and reads a single-resource container: magic, version, name length and name, payload
 * length, payload XORed with a repeating 16-byte key, a flags word, and a CRC-32 of the plain
 * payload. Integers are 32-bit little-endian. PackKel and ReadKel mirror each other, and KelXor
 * undoes itself, since XOR with the same key twice restores the bytes. KelHolds tells whether
 * stored bytes already equal what PackKel would write, without building them. InjectKelKey puts
 * the key into Python source, and KelMimeType picks a media type by extension.
 */
#include "kelo/codegen/kel_container.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "kelo/common/crc32.hpp"

namespace kelo::codegen {
namespace {

void PutU32(std::string& out, uint32_t value) {
  // Lowest byte first: 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t GetU32(std::string_view data, size_t at) {
  uint32_t value = 0;
  // Reads the byte at `at + 3` first, so the result is little-endian; callers check the bounds
  // beforehand.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(data[at + i]);
  return value;
}

// The magic as shown in an error: printable ASCII as it is, other bytes as \xNN.
std::string ShowMagic(std::string_view magic) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (char ch : magic) {
    auto b = static_cast<unsigned char>(ch);
    if (b >= 0x20 && b < 0x7F) {
      out.push_back(ch);
    } else {
      out += "\\x";
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
    }
  }
  return out;
}

}  // namespace

namespace {

// The key repeated over 64 bytes from `phase` on, as eight 64-bit words. A block of 64 bytes
// ends where it began in the key (64 is a multiple of 16), so one block serves a whole run and
// the loops below work a word at a time.
constexpr size_t kBlock = 64;
constexpr size_t kWords = kBlock / 8;
// Holds the same 64 key bytes two ways: words for full blocks, bytes for the tail. memcpy fills
// the words without alignment or aliasing casts.
struct KeyBlock {
  unsigned char bytes[kBlock];
  uint64_t words[kWords];
};

KeyBlock KeyFrom(size_t phase) {
  KeyBlock block;
  // Offset 20 gives phase 4, so byte i takes key[(4 + i) % 16].
  for (size_t i = 0; i < kBlock; ++i) block.bytes[i] = static_cast<unsigned char>(kKelKey[(phase + i) % 16]);
  std::memcpy(block.words, block.bytes, kBlock);
  return block;
}

}  // namespace

void KelXor(std::string& bytes, size_t offset) { KelXor(bytes.data(), bytes.size(), offset); }

void KelXor(char* bytes, size_t size, size_t offset) { KelXorCopy(bytes, bytes, size, offset); }

void KelXorCopy(const char* from, char* to, size_t size, size_t offset) {
  // `offset` is the first byte's position in the stream, so XORing a slice from its offset matches
  // XORing the whole stream.
  const KeyBlock key = KeyFrom(offset % 16);
  size_t at = 0;
  // `from` and `to` may be one buffer (KelXor passes both); each block is copied into `words`
  // before being written back.
  for (; at + kBlock <= size; at += kBlock) {
    uint64_t words[kWords];
    std::memcpy(words, from + at, kBlock);
    for (size_t i = 0; i < kWords; ++i) words[i] ^= key.words[i];
    std::memcpy(to + at, words, kBlock);
  }
  // The tail, under 64 bytes, starts at key.bytes[0] because every full block ends back at the
  // same phase.
  for (size_t i = 0; at + i < size; ++i) to[at + i] = static_cast<char>(from[at + i] ^ key.bytes[i]);
}

// Checks that `stored` equals `plain` XOR key without building a decoded copy, stopping at the
// first 64-byte block that differs.
bool KelXorMatches(const char* stored, const char* plain, size_t size, size_t offset) {
  const KeyBlock key = KeyFrom(offset % 16);
  size_t at = 0;
  for (; at + kBlock <= size; at += kBlock) {
    uint64_t s[kWords], p[kWords];
    std::memcpy(s, stored + at, kBlock);
    std::memcpy(p, plain + at, kBlock);
    uint64_t differ = 0;
    // s ^ k ^ p is zero exactly when s == p ^ k.
    for (size_t i = 0; i < kWords; ++i) differ |= s[i] ^ key.words[i] ^ p[i];
    if (differ != 0) return false;
  }
  unsigned char differ = 0;
  for (size_t i = 0; at + i < size; ++i) differ |= static_cast<unsigned char>(stored[at + i] ^ key.bytes[i] ^ plain[at + i]);
  return differ == 0;
}

std::string PackKel(std::string_view name, std::string_view plain) {
  // Backslashes become "/", so the stored name does not depend on the path style.
  std::string stored_name(name);
  for (char& ch : stored_name) {
    if (ch == '\\') ch = '/';
  }
  std::string out;
  out.reserve(kKelHeaderBytes + stored_name.size() + plain.size());
  out += kKelMagic;
  PutU32(out, kKelVersion);
  PutU32(out, static_cast<uint32_t>(stored_name.size()));
  out += stored_name;
  PutU32(out, static_cast<uint32_t>(plain.size()));
  const size_t payload_at = out.size();
  out += plain;
  // The payload is appended plain and then XORed in place.
  KelXor(out.data() + payload_at, plain.size());
  PutU32(out, 0);
  // The CRC covers the plain bytes, not the stored ones.
  PutU32(out, Crc32(plain));
  return out;
}

Result<KelContents> ReadKel(std::string_view data) {
  if (data.size() < kKelHeaderBytes) return Error("不是有效的加密资源文件（太短）");
  if (data.substr(0, 4) != kKelMagic) return Error("不是 Kelo 加密资源（magic=" + ShowMagic(data.substr(0, 4)) + "）");
  const uint32_t version = GetU32(data, 4);
  if (version != kKelVersion) return Error("不支持的加密资源版本 " + std::to_string(version));
  const uint64_t name_len = GetU32(data, 8);
  // The name and the four-byte payload length after it must fit in the data.
  if (name_len > data.size() || 12 + name_len + 4 > data.size()) return Error("加密资源文件名损坏");
  const size_t payload_len_at = 12 + static_cast<size_t>(name_len);
  const uint64_t payload_len = GetU32(data, payload_len_at);
  const size_t payload_at = payload_len_at + 4;
  // The payload and the 8-byte trailer must fit; extra bytes after the trailer are accepted here.
  if (payload_len > data.size() || payload_at + payload_len + 8 > data.size()) return Error("加密资源数据损坏");
  KelContents out;
  out.name = std::string(data.substr(12, static_cast<size_t>(name_len)));
  out.bytes = std::string(data.substr(payload_at, static_cast<size_t>(payload_len)));
  // The same call PackKel makes undoes the XOR.
  KelXor(out.bytes);
  const size_t tail = payload_at + static_cast<size_t>(payload_len);
  out.flags = GetU32(data, tail);
  out.stored_crc = GetU32(data, tail + 4);
  // A CRC mismatch still returns the contents, with `valid` false, for the caller to judge.
  out.valid = Crc32(out.bytes) == out.stored_crc;
  return out;
}

bool KelHolds(std::string_view data, std::string_view name, std::string_view plain) {
  std::string stored_name(name);
  for (char& ch : stored_name) {
    if (ch == '\\') ch = '/';
  }
  // The exact size test rejects trailing bytes that ReadKel would accept.
  if (data.size() != kKelHeaderBytes + stored_name.size() + plain.size()) return false;
  if (!HasKelMagic(data) || GetU32(data, 4) != kKelVersion || GetU32(data, 8) != stored_name.size()) return false;
  if (data.substr(12, stored_name.size()) != stored_name) return false;
  // Magic, version and name length take 12 bytes, then the name, then the 4-byte payload length.
  const size_t payload_at = 16 + stored_name.size();
  if (GetU32(data, payload_at - 4) != plain.size()) return false;
  const size_t tail = payload_at + plain.size();
  // Cheap header and trailer checks run before the payload comparison.
  if (GetU32(data, tail) != 0 || GetU32(data, tail + 4) != Crc32(plain)) return false;
  return KelXorMatches(data.data() + payload_at, plain.data(), plain.size());
}

bool HasKelMagic(std::string_view data) { return data.substr(0, 4) == kKelMagic; }

std::string InjectKelKey(std::string_view fun_py) {
  std::string text(fun_py);
  const size_t at = text.find(kKelKeyPlaceholder);
  // Only the first placeholder is replaced; without one, the text comes back unchanged.
  if (at == std::string::npos) return text;
  // The key is printable ASCII without quotes or backslashes, so it stands in a literal as is.
  std::string line = "_KEL_KEY = b\"";
  line += kKelKey;
  line += "\"";
  text.replace(at, kKelKeyPlaceholder.size(), line);
  return text;
}

std::string KelMimeType(std::string_view stored_name) {
  // Both separators count: "img\\Photo.JPG" gives "jpg" and "image/jpeg"; "archive.tar.gz" gives
  // "gz" and the fallback; "README" has no dot.
  const size_t slash = stored_name.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? stored_name : stored_name.substr(slash + 1);
  const size_t dot = base.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  std::string ext;
  // Only ASCII letters are lowered.
  for (char ch : base.substr(dot + 1)) ext.push_back(static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch));
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kTypes = {{
      {"png", "image/png"}, {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"}, {"gif", "image/gif"},
      {"bmp", "image/bmp"}, {"webp", "image/webp"}, {"ico", "image/x-icon"}, {"svg", "image/svg+xml"},
      {"txt", "text/plain"}, {"json", "application/json"}, {"csv", "text/csv"}, {"xml", "application/xml"},
      {"sql", "application/sql"}, {"db", "application/vnd.sqlite3"},
  }};
  for (const auto& [key, type] : kTypes) {
    if (ext == key) return std::string(type);
  }
  return "application/octet-stream";
}

}  // namespace kelo::codegen
