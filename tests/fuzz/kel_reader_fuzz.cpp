// libFuzzer target for the resource container reader: any bytes must read or fail with one of
// its messages, never crash or read past the end; what reads must pack again into a container
// that reads back to the same name and bytes, with a valid checksum exactly when the original's
// held.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kelo/codegen/kel_container.hpp"
#include "kelo/common/crc32.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto read = kelo::codegen::ReadKel(bytes);
  if (!read) {
    if (read.error().empty()) __builtin_trap();
    return 0;
  }
  if (kelo::codegen::kKelHeaderBytes + read->name.size() + read->bytes.size() > size) __builtin_trap();
  if (read->valid != (kelo::Crc32(read->bytes) == read->stored_crc)) __builtin_trap();
  const std::string packed = kelo::codegen::PackKel(read->name, read->bytes);
  auto again = kelo::codegen::ReadKel(packed);
  if (!again || !again->valid || again->bytes != read->bytes) __builtin_trap();
  // Backslashes in a stored name become slashes when packed again.
  std::string name = read->name;
  for (char& ch : name) {
    if (ch == '\\') ch = '/';
  }
  if (again->name != name) __builtin_trap();
  return 0;
}
