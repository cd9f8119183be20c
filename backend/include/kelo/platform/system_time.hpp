#pragma once

// The machine's clock and a random source for core's `Clock` and `Random` interfaces.

#include <cstdint>
#include <random>

#include "kelo/common/clock.hpp"
#include "kelo/common/random.hpp"

namespace kelo::platform {

//! Milliseconds since 1970-01-01 UTC from the system clock.
class SystemClock : public Clock {
 public:
  int64_t NowMs() const override;
};

//! A generator seeded once from the system's random device. Not for secrets; not thread-safe
//! (each thread that needs one makes its own).
class SystemRandom : public Random {
 public:
  SystemRandom();
  uint32_t Next() override;

 private:
  std::mt19937 engine_;
};

}  // namespace kelo::platform
