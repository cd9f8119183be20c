#include "kelo/platform/process_stop.hpp"

#include <signal.h>

namespace kelo::platform {

void RequestStop(const Process& process) {
  const int pid = process.Pid();
  if (pid <= 0) return;
  // Children are started in a process group of their own (SpawnOptions::own_group).
  if (::kill(-pid, SIGTERM) != 0) ::kill(pid, SIGTERM);
}

}  // namespace kelo::platform
