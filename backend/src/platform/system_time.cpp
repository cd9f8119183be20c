/*
 * Reports wall-clock time as milliseconds since the Unix epoch, and supplies pseudo-random numbers
 * from an engine seeded once from std::random_device.
 */
#include "kelo/platform/system_time.hpp"

#include <chrono>

namespace kelo::platform {

int64_t SystemClock::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

SystemRandom::SystemRandom() {
  std::random_device device;
  std::seed_seq seed{device(), device(), device(), device()};
  engine_.seed(seed);
}

uint32_t SystemRandom::Next() { return static_cast<uint32_t>(engine_()); }

}  // namespace kelo::platform
