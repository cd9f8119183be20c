#include "kelo/runner/utf8_stream.hpp"

#include "kelo/common/utf8.hpp"

namespace kelo::runner {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string Utf8StreamDecoder::Feed(std::string_view bytes) {
  pending_.append(bytes);
  std::string out;
  out.reserve(pending_.size());
  const std::string_view data = pending_;
  size_t i = 0;
  while (i < data.size()) {
    const Utf8Step step = Utf8ScanAt(data, i);
    if (step.valid) {
      out.append(data.substr(i, step.taken));
    } else if (step.cut_off) {
      break;  // a valid beginning cut off by the read: wait for the rest
    } else {
      out.append(kReplacement);
    }
    i += step.taken;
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
