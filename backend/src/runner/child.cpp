/*
 * ChildProcess wraps a spawned process, keeps its pid and counts the output readers still running,
 * so that the code handling an exit can wait for the last output. ChildInput holds a process's
 * stdin and closes it when destroyed.
 */
#include "kelo/runner/child.hpp"

#include <string>

namespace kelo::runner {

ChildProcess::ChildProcess(std::shared_ptr<platform::Process> process)
    : process_(std::move(process)), pid_(process_->Pid()) {}

void ChildProcess::ReaderFinished() {
  std::lock_guard lock(mutex_);
  --readers_left_;
  finished_.notify_all();
}

// Returns false when the time limit passes while a reader is still running.
bool ChildProcess::WaitReaders(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return finished_.wait_for(lock, limit, [&] { return readers_left_ <= 0; });
}

ChildInput::ChildInput(std::shared_ptr<platform::Process> process) : process_(std::move(process)) {}

ChildInput::~ChildInput() { process_->CloseStdin(); }

Result<void> ChildInput::WriteLine(std::string_view text) {
  std::string line(text);
  line.push_back('\n');
  return process_->WriteInput(line);
}

}  // namespace kelo::runner
