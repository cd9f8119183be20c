#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/result.hpp"

namespace kelo::platform {

//! How to start a child. Always an argument vector, never a shell string.
struct SpawnOptions {
  std::vector<std::string> argv;            //!< argv[0] is the program (looked up on PATH if bare)
  std::filesystem::path cwd;                //!< empty: inherit
  std::map<std::string, std::string> env;   //!< variables set on top of the inherited environment
  bool own_group = true;                    //!< own process group, so that KillTree ends grandchildren
  bool pipe_stdin = true;
  bool pipe_stdout = true;
  bool pipe_stderr = true;
  //! When set, standard output and error that are not piped are appended to this file (it is
  //! created when missing). Streams neither piped nor sent here read or write the null device.
  std::filesystem::path output_file;
};

//! A started child with its pipe ends (close-on-exec on the parent side).
class Process {
 public:
  //! Exit code reported when the child's status could not be read (it was reaped elsewhere).
  static constexpr int kStatusUnknown = -1000;

  //! Destroying a Process closes its pipe ends; it neither kills nor waits for the child.
  virtual ~Process() = default;
  virtual int Pid() const = 0;
  //! Writes to the child's standard input; false when the pipe is closed.
  virtual bool WriteStdin(std::string_view data) = 0;
  //! Writes all of `data` to the child's standard input, retrying interrupted writes; the error
  //! carries the system's message. Safe to call while other threads read or wait.
  virtual Result<void> WriteInput(std::string_view data) = 0;
  virtual void CloseStdin() = 0;
  //! Blocking read of at most `max` bytes; empty at end of stream. stream: 1 stdout, 2 stderr.
  virtual std::string Read(int stream, size_t max = 65536) = 0;
  //! Exit code if the child has ended (non-blocking); a signal death gives 128 + signal.
  virtual std::optional<int> TryWait() = 0;
  //! Waits for the end of the child. Several threads may wait at once; all get the same code.
  virtual int Wait() = 0;
  //! Ends the child and everything it started (its process group), forcibly. Does not wait.
  virtual void KillTree() = 0;
};

//! Starts a child; the error says why it could not start ("No such file or directory" …).
Result<std::unique_ptr<Process>> Spawn(const SpawnOptions& options);

//! Output of a child run to its end.
struct Captured {
  int code = -1;
  std::string out;
  std::string err;
  bool timed_out = false;
};

//! Runs a child to its end, writing `input` to its standard input and draining both output pipes
//! while it runs (so large output never blocks it); after `timeout` the whole tree is killed and
//! `timed_out` is set. Fails only when the child could not start.
Result<Captured> RunCapture(const SpawnOptions& options, std::string_view input,
                            std::chrono::milliseconds timeout);

//! The file that a bare program name (`python3`) starts, searched on PATH as the system's own
//! lookup does; nullopt when none is found. `search_path` replaces the host's PATH when given.
std::optional<std::filesystem::path> FindProgram(
    std::string_view name, const std::optional<std::string>& search_path = std::nullopt);

//! Names the build of the running program: its executable's inode, size and modification time,
//! which change whenever the program is rebuilt or replaced. "" when they cannot be read.
std::string ExecutableStamp();
//! The running executable's own path, or empty when the system does not tell.
std::string ExecutablePath();
//! This process's id.
long CurrentProcessId();
//! True while a process with this id exists (it may belong to another user).
bool ProcessRunning(long pid);

}  // namespace kelo::platform
