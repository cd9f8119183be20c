#pragma once

#include <cstdint>

namespace kelo {

//! The wall clock as core sees it. The backend gives the system clock; tests give a fixed one.
class Clock {
 public:
  virtual ~Clock() = default;
  //! Milliseconds since 1970-01-01 UTC.
  virtual int64_t NowMs() const = 0;
};

//! A clock that answers what it was set to (tests, replays).
class FixedClock : public Clock {
 public:
  explicit FixedClock(int64_t now_ms = 0) : now_ms_(now_ms) {}
  int64_t NowMs() const override { return now_ms_; }
  void Set(int64_t now_ms) { now_ms_ = now_ms; }
  void Advance(int64_t ms) { now_ms_ += ms; }

 private:
  int64_t now_ms_;
};

}  // namespace kelo
