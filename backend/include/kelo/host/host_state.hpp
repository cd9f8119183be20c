#pragma once

#include <memory>
#include <mutex>

#include "kelo/common/json.hpp"

namespace kelo::runner {
class ChildInput;
class ChildProcess;
}  // namespace kelo::runner

namespace kelo::projects {
struct OpenProject;
}  // namespace kelo::projects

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
  //! The project open in the editor (its `ProjectStore`), or empty. Used from the inline command
  //! thread only; the lock guards opening and closing.
  LockedSlot<std::shared_ptr<projects::OpenProject>> project;
};

}  // namespace kelo::host
