#pragma once

// A 64-bit fingerprint of bytes and JSON values: the same input gives the same value in every run
// of a program. Meant for telling whether something changed since it was last seen, not
// for security.

#include <cstdint>
#include <string>
#include <string_view>

#include "kelo/common/json.hpp"

namespace kelo {

class Fingerprint {
 public:
  //! A number, as one step of its own.
  Fingerprint& Add(uint64_t number);
  //! Bytes, with their length: "ab" then "c" differs from "a" then "bc".
  Fingerprint& Add(std::string_view bytes);
  //! A JSON value by its structure: kind, key order, keys and values. Integers and equal doubles
  //! differ (1 and 1.0), as they are written differently.
  Fingerprint& Add(const Json& value);

  uint64_t value() const;

 private:
  uint64_t state_ = 0x6b656c6f2d667031ULL;
};

//! The fingerprint of `bytes` alone.
uint64_t FingerprintOf(std::string_view bytes);

//! A fingerprint as 16 lower-case hex digits.
std::string FingerprintHex(uint64_t value);

}  // namespace kelo
