#pragma once

#include <memory>
#include <mutex>

#include "kelo/common/json.hpp"

namespace kelo::runner {
class ChildInput;
class ChildProcess;
}  // namespace kelo::runner

namespace kelo::host {

//! One value under its own lock.
template <typename T>
struct LockedSlot {
  std::mutex mutex;
  T value{};
};

//! The host-wide state shared by the commands that need it. Each slot has its own lock; when
//! both the input and the process slot are needed, the input slot is taken and released first.
struct HostState {
  //! The current `Config` record (as load_config answers it).
  LockedSlot<Json> settings;
  //! Write end of the tracked child's standard input, or empty.
  LockedSlot<std::shared_ptr<runner::ChildInput>> input;
  //! The tracked child process, or empty.
  LockedSlot<std::shared_ptr<runner::ChildProcess>> process;
};

}  // namespace kelo::host
