#include "kelo/runner/utf8_stream.hpp"

namespace kelo::runner {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the sequence a lead byte starts and the allowed range of its second byte; length 0
// for a byte that cannot start a sequence.
struct Lead {
  size_t length;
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

std::string Utf8StreamDecoder::Feed(std::string_view bytes) {
  pending_.append(bytes);
  std::string out;
  out.reserve(pending_.size());
  const std::string_view data = pending_;
  size_t i = 0;
  while (i < data.size()) {
    const auto lead = static_cast<unsigned char>(data[i]);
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
    size_t taken = 1;
    while (taken < kind.length && i + taken < data.size()) {
      const auto next = static_cast<unsigned char>(data[i + taken]);
      const unsigned char low = taken == 1 ? kind.low : 0x80;
      const unsigned char high = taken == 1 ? kind.high : 0xBF;
      if (next < low || next > high) break;
      ++taken;
    }
    if (taken == kind.length) {
      out.append(data.substr(i, taken));
    } else if (i + taken == data.size()) {
      break;  // a valid beginning cut off by the read: wait for the rest
    } else {
      out.append(kReplacement);
    }
    i += taken;
  }
  pending_.erase(0, i);
  return out;
}

std::string Utf8StreamDecoder::Finish() {
  if (pending_.empty()) return {};
  pending_.clear();  // what is held back is always one cut-off beginning
  return std::string(kReplacement);
}

}  // namespace kelo::runner
