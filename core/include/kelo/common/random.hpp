#pragma once

#include <cstdint>

namespace kelo {

//! A source of random numbers as core sees it. The backend gives a seeded generator; tests give
//! a predictable sequence. Not for secrets.
class Random {
 public:
  virtual ~Random() = default;
  //! The next 32 random bits.
  virtual uint32_t Next() = 0;
  //! A number in [0, bound) for bound > 0.
  uint32_t Below(uint32_t bound) { return static_cast<uint32_t>((uint64_t{Next()} * bound) >> 32); }
};

//! A small deterministic generator (SplitMix) for tests and for callers that want repeatable
//! output from a seed.
class SeededRandom : public Random {
 public:
  explicit SeededRandom(uint64_t seed) : state_(seed) {}
  uint32_t Next() override {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
  }

 private:
  uint64_t state_;
};

}  // namespace kelo
