#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string_view>

#include "kelo/common/result.hpp"
#include "kelo/platform/process.hpp"

namespace kelo::runner {

//! The tracked child as the process slot holds it: the process and the state of its two output
//! readers, so that a stop or an exit can wait until everything the child wrote has gone out.
class ChildProcess {
 public:
  explicit ChildProcess(std::shared_ptr<platform::Process> process);

  int Pid() const { return pid_; }
  platform::Process& process() { return *process_; }

  //! Called by a reader when its stream has ended and its last piece has been emitted.
  void ReaderFinished();
  //! Waits until both readers have finished; false when `limit` passed first (something the
  //! child started still holds its output open).
  bool WaitReaders(std::chrono::milliseconds limit);

 private:
  std::shared_ptr<platform::Process> process_;
  int pid_;
  std::mutex mutex_;
  std::condition_variable finished_;
  int readers_left_ = 2;
};

//! The write end of the tracked child's standard input, as the input slot holds it. The pipe is
//! closed when the last holder lets go, so a writer that holds a copy never writes to a closed
//! or reused descriptor.
class ChildInput {
 public:
  explicit ChildInput(std::shared_ptr<platform::Process> process);
  ~ChildInput();
  ChildInput(const ChildInput&) = delete;
  ChildInput& operator=(const ChildInput&) = delete;

  //! Writes `text` and one line feed; the error is the system's message.
  Result<void> WriteLine(std::string_view text);
  //! True when this is the input of `process`.
  bool BelongsTo(const platform::Process& process) const { return process_.get() == &process; }

 private:
  std::shared_ptr<platform::Process> process_;
};

}  // namespace kelo::runner
