#include "kelo/common/utf8.hpp"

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

std::string Utf8Lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const Lead kind = Classify(lead);
    if (kind.length == 1) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    if (kind.length == 0) {
      out.append(kReplacement);
      ++i;
      continue;
    }
    // Take continuation bytes while they fit; a break ends one maximal invalid subpart.
    size_t taken = 1;
    while (taken < static_cast<size_t>(kind.length) && i + taken < bytes.size()) {
      const auto next = static_cast<unsigned char>(bytes[i + taken]);
      const unsigned char low = taken == 1 ? kind.low : 0x80;
      const unsigned char high = taken == 1 ? kind.high : 0xBF;
      if (next < low || next > high) break;
      ++taken;
    }
    if (taken == static_cast<size_t>(kind.length)) {
      out.append(bytes.substr(i, taken));
    } else {
      out.append(kReplacement);
    }
    i += taken;
  }
  return out;
}

std::string Utf8Prefix(std::string_view text, std::size_t count) {
  size_t i = 0;
  size_t chars = 0;
  while (i < text.size() && chars < count) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    ++chars;
  }
  return std::string(text.substr(0, i));
}

}  // namespace kelo
