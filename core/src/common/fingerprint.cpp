#include "kelo/common/fingerprint.hpp"

#include <cstring>

namespace kelo {
namespace {

constexpr uint64_t kMul = 0xc6a4a7935bd1e995ULL;
constexpr int kShift = 47;

// One multiply-xorshift round per 64-bit word (the mixing of a well-known 64-bit string hash).
inline uint64_t Step(uint64_t state, uint64_t word) {
  word *= kMul;
  word ^= word >> kShift;
  word *= kMul;
  state ^= word;
  return state * kMul;
}

enum Tag : uint64_t { kNull = 1, kFalse, kTrue, kInt, kUnsigned, kDouble, kString, kArray, kObject, kBinary };

}  // namespace

Fingerprint& Fingerprint::Add(uint64_t number) {
  state_ = Step(state_, number);
  return *this;
}

Fingerprint& Fingerprint::Add(std::string_view bytes) {
  state_ = Step(state_, bytes.size());
  const char* at = bytes.data();
  size_t left = bytes.size();
  for (; left >= 8; at += 8, left -= 8) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    state_ = Step(state_, word);
  }
  if (left > 0) {
    uint64_t word = 0;
    std::memcpy(&word, at, left);
    state_ = Step(state_, word);
  }
  return *this;
}

Fingerprint& Fingerprint::Add(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return Add(uint64_t{kNull});
    case Json::value_t::boolean:
      return Add(uint64_t{value.get<bool>() ? kTrue : kFalse});
    case Json::value_t::number_integer:
      return Add(uint64_t{kInt}).Add(static_cast<uint64_t>(value.get<int64_t>()));
    case Json::value_t::number_unsigned:
      return Add(uint64_t{kUnsigned}).Add(value.get<uint64_t>());
    case Json::value_t::number_float: {
      double number = value.get<double>();
      uint64_t bits;
      std::memcpy(&bits, &number, sizeof bits);
      return Add(uint64_t{kDouble}).Add(bits);
    }
    case Json::value_t::string:
      return Add(uint64_t{kString}).Add(std::string_view(value.get_ref<const std::string&>()));
    case Json::value_t::array:
      Add(uint64_t{kArray}).Add(uint64_t{value.size()});
      for (const Json& item : value) Add(item);
      return *this;
    case Json::value_t::object:
      Add(uint64_t{kObject}).Add(uint64_t{value.size()});
      for (auto it = value.begin(); it != value.end(); ++it) {
        Add(std::string_view(it.key()));
        Add(it.value());
      }
      return *this;
    case Json::value_t::binary: {
      const auto& bytes = value.get_binary();
      return Add(uint64_t{kBinary}).Add(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
  }
  return *this;
}

uint64_t Fingerprint::value() const {
  uint64_t h = state_;
  h ^= h >> kShift;
  h *= kMul;
  h ^= h >> kShift;
  return h;
}

std::string FingerprintHex(uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) out[static_cast<size_t>(i)] = kDigits[value & 0xf];
  return out;
}

uint64_t FingerprintOf(std::string_view bytes) { return Fingerprint().Add(bytes).value(); }

}  // namespace kelo
