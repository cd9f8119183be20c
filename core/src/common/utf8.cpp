/*
 * Checks, repairs and measures UTF-8 text. Classify reads a lead byte, and Utf8ScanAt uses it to
 * measure one sequence or one maximal invalid subpart. IsUtf8, Utf8Lossy and Utf16Units step
 * through text by those measures, while Utf8Prefix counts by lead bytes alone.
 */
#include "kelo/common/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace kelo {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

//! Length of the sequence `lead` starts and the allowed range of its second byte; 0 for a byte
//! that cannot start a sequence.
struct Lead {
  int length;
  unsigned char low;
  unsigned char high;
};

Lead Classify(unsigned char lead) {
  if (lead < 0x80) return {1, 0, 0};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

Utf8Step Utf8ScanAt(std::string_view bytes, std::size_t pos) {
  const Lead kind = Classify(static_cast<unsigned char>(bytes[pos]));
  // pos must lie inside bytes. An ASCII byte is one valid step, and a byte that cannot lead is one
  // invalid step.
  if (kind.length <= 1) return {1, kind.length == 1, false};
  // Take continuation bytes while they fit; a break ends one maximal invalid subpart.
  std::size_t taken = 1;
  while (taken < static_cast<std::size_t>(kind.length) && pos + taken < bytes.size()) {
    const auto next = static_cast<unsigned char>(bytes[pos + taken]);
    // Only the first continuation byte has a lead-specific range; later ones accept 0x80 to 0xBF.
    const unsigned char low = taken == 1 ? kind.low : 0x80;
    const unsigned char high = taken == 1 ? kind.high : 0xBF;
    if (next < low || next > high) break;
    ++taken;
  }
  const bool valid = taken == static_cast<std::size_t>(kind.length);
  // The third field marks a sequence cut off by the end of input. Bytes E2 82 at the end give
  // taken 2 and true, while E2 41 gives taken 1 and false, leaving 41 for the next step.
  return {taken, valid, !valid && pos + taken == bytes.size()};
}

bool IsUtf8(std::string_view bytes) {
  std::size_t i = 0;
  const std::size_t size = bytes.size();
  while (i < size) {
    // Runs of ASCII are skipped eight bytes at a time.
    if (i + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i, sizeof word);
      // memcpy reads the eight bytes with no alignment requirement, and the mask tests every
      // byte's high bit at once.
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    const Utf8Step step = Utf8ScanAt(bytes, i);
    if (!step.valid) return false;
    i += step.taken;
  }
  return true;
}

std::string Utf8Lossy(std::string_view bytes) {
  // Valid text is copied unchanged; otherwise each invalid subpart becomes one U+FFFD.
  if (IsUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const Utf8Step step = Utf8ScanAt(bytes, i);
    if (step.valid) {
      out.append(bytes.substr(i, step.taken));
    } else {
      out.append(kReplacement);
    }
    i += step.taken;
  }
  return out;
}

std::string Utf8Prefix(std::string_view text, std::size_t count) {
  size_t i = 0;
  size_t chars = 0;
  while (i < text.size() && chars < count) {
    // Bytes are not checked; each non-continuation byte starts a new character, so "héllo" with
    // count 2 gives "hé".
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    ++chars;
  }
  return std::string(text.substr(0, i));
}

std::size_t Utf16Units(std::string_view text) {
  std::size_t units = 0;
  for (size_t i = 0; i < text.size();) {
    const Utf8Step step = Utf8ScanAt(text, i);
    // A valid four-byte sequence takes a surrogate pair. Every other step counts one unit, an
    // invalid subpart included, matching the one U+FFFD it would become.
    units += step.valid && step.taken == 4 ? 2 : 1;
    i += step.taken;
  }
  return units;
}

}  // namespace kelo
