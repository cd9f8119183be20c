#pragma once

#include "kelo/platform/process.hpp"

namespace kelo::platform {

//! Asks the child and everything in its process group to end (SIGTERM on POSIX), so that a
//! program can close its files; `Process::KillTree` is the forcible follow-up. Does not wait.
void RequestStop(const Process& process);

}  // namespace kelo::platform
