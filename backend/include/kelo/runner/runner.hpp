#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/result.hpp"
#include "kelo/host/events.hpp"
#include "kelo/host/host_state.hpp"

namespace kelo::runner {

//! Variables every child gets on top of the host's environment: UTF-8, unbuffered output.
std::map<std::string, std::string> ChildEnvironment();

//! Starts `program` with `args` in `dir` as the one tracked child: stops the previous one
//! (without an event), streams the new one's output as "run:output" events, and emits one
//! "run:exit" when it ends by itself. Answers its process id, or "启动进程失败: {program} (…)".
Result<int> StartTracked(host::HostState& state, host::EventSink& events,
                         const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& dir);

//! Ends the tracked child and everything it started, waits for it and for its readers, and
//! empties both slots. Emits nothing; does nothing when no child is tracked.
void StopTracked(host::HostState& state);

//! Sends one line to the tracked child's standard input; "进程没有在运行" without a child.
Result<void> SendLine(host::HostState& state, std::string_view line);

//! Starts a child that nobody tracks: output and errors go to `log` (default: dir/_detached.log),
//! no events are emitted and a stop leaves it running. Answers its process id.
Result<int> SpawnDetached(const std::string& program, const std::filesystem::path& dir,
                          const std::string& script, const std::vector<std::string>& args,
                          const std::optional<std::filesystem::path>& log);

//! Waits until every reader and exit-watcher thread has finished; false after `limit`. The
//! host never needs it; code that destroys a `HostState` or an event sink does.
bool WaitForRunnerThreads(std::chrono::milliseconds limit);

}  // namespace kelo::runner
