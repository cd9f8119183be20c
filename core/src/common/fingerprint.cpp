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

// Every value starts with a head word whose top 4 bits say what it is.
enum Tag : uint64_t { kBytes = 0, kNull, kFalse, kTrue, kInt, kUnsigned, kDouble, kString, kArray, kObject, kBinary };

// Bytes under a tag. Up to 7 bytes take one word: the tag in the top 4 bits, the length in the
// next 4, the bytes below. Longer runs take a head word (tag, the length mark 15, the length)
// and then 8 bytes per word.
inline uint64_t StepText(uint64_t state, uint64_t tag, std::string_view bytes) {
  const size_t size = bytes.size();
  if (size <= 7) {
    uint64_t word = (tag << 60) | (uint64_t{size} << 56);
    for (size_t i = 0; i < size; ++i) word |= uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return Step(state, word);
  }
  state = Step(state, (tag << 60) | (uint64_t{0xF} << 56) | (uint64_t{size} & ((uint64_t{1} << 56) - 1)));
  const char* at = bytes.data();
  size_t left = size;
  for (; left >= 8; at += 8, left -= 8) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    state = Step(state, word);
  }
  if (left > 0) {
    uint64_t word = 0;
    std::memcpy(&word, at, left);
    state = Step(state, word);
  }
  return state;
}

}  // namespace

Fingerprint& Fingerprint::Add(uint64_t number) {
  state_ = Step(state_, number);
  return *this;
}

Fingerprint& Fingerprint::Add(std::string_view bytes) {
  state_ = StepText(state_, kBytes, bytes);
  return *this;
}

Fingerprint& Fingerprint::Add(const Json& value) {
  // Straight to the stored members: nlohmann's checked accessors and iterators cost more than
  // the hashing itself on a large document.
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return Add(uint64_t{kNull} << 60);
    case Json::value_t::boolean:
      return Add(uint64_t{*value.get_ptr<const Json::boolean_t*>() ? kTrue : kFalse} << 60);
    case Json::value_t::number_integer:
      return Add(uint64_t{kInt} << 60).Add(static_cast<uint64_t>(*value.get_ptr<const Json::number_integer_t*>()));
    case Json::value_t::number_unsigned:
      return Add(uint64_t{kUnsigned} << 60).Add(uint64_t{*value.get_ptr<const Json::number_unsigned_t*>()});
    case Json::value_t::number_float: {
      const double number = *value.get_ptr<const Json::number_float_t*>();
      uint64_t bits;
      std::memcpy(&bits, &number, sizeof bits);
      return Add(uint64_t{kDouble} << 60).Add(bits);
    }
    case Json::value_t::string:
      state_ = StepText(state_, kString, *value.get_ptr<const Json::string_t*>());
      return *this;
    case Json::value_t::array: {
      const Json::array_t& items = *value.get_ptr<const Json::array_t*>();
      Add((uint64_t{kArray} << 60) | items.size());
      for (const Json& item : items) Add(item);
      return *this;
    }
    case Json::value_t::object: {
      const Json::object_t& members = *value.get_ptr<const Json::object_t*>();
      Add((uint64_t{kObject} << 60) | members.size());
      for (const auto& [key, member] : members) {
        state_ = StepText(state_, kBytes, key);
        Add(member);
      }
      return *this;
    }
    case Json::value_t::binary: {
      const Json::binary_t& bytes = *value.get_ptr<const Json::binary_t*>();
      state_ = StepText(state_, kBinary, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      return *this;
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
