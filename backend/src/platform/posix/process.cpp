// Child processes on POSIX systems: posix_spawn with an argument vector, pipes created
// close-on-exec, each child in a process group of its own so that a stop reaches everything the
// child started.
#include "kelo/platform/process.hpp"

#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "kelo/platform/files.hpp"

// The live environment that BuildEnvironment copies from; it is declared here because the POSIX
// headers need not declare it.
extern char** environ;

namespace kelo::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Closes only a real descriptor and always leaves -1 behind, so a second call is harmless, for
// example CloseStdin followed by the destructor.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// A pipe whose ends are close-on-exec and not among 0, 1, 2 (so that duplicating them onto the
// child's standard streams never meets an end that is already there).
Result<void> MakePipe(int ends[2]) {
  // O_CLOEXEC keeps these ends from leaking into any other child spawned at the same time. The
  // child's own copies come from dup2 file actions, which clear the flag on the target.
  if (::pipe2(ends, O_CLOEXEC) != 0) return Error(SystemMessage(errno));
  for (int i = 0; i < 2; ++i) {
    if (ends[i] > 2) continue;
    // Moves the end to the lowest free number from 3 up and keeps close-on-exec. This happens when
    // the host has closed one of its standard streams and pipe2 reused that number.
    int moved = ::fcntl(ends[i], F_DUPFD_CLOEXEC, 3);
    if (moved < 0) {
      // Saved first, because the close calls below may overwrite errno.
      int err = errno;
      ::close(ends[0]);
      ::close(ends[1]);
      return Error(SystemMessage(err));
    }
    ::close(ends[i]);
    ends[i] = moved;
  }
  return Ok();
}

// Follows the shell convention: a normal exit gives its code from 0 to 255, and death by a signal
// gives 128 plus the signal number, so SIGKILL (9) gives 137. Any other status maps to
// kStatusUnknown.
int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return Process::kStatusUnknown;
}

// Writing to a pipe whose reader has gone raises SIGPIPE, which would end the host. The signal
// is blocked on this thread for the write and a pending one is consumed, so the write just fails
// with EPIPE and the process-wide disposition stays as it was.
class SigpipeGuard {
 public:
  // Whether SIGPIPE was already pending is checked before blocking. Only one raised during the
  // guard's lifetime is then discarded, and an earlier one stays for whoever blocked it.
  SigpipeGuard() {
    sigset_t pipe_set;
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_set, &old_);
  }
  ~SigpipeGuard() {
    if (!was_pending_) {
      sigset_t pipe_set;
      sigemptyset(&pipe_set);
      sigaddset(&pipe_set, SIGPIPE);
      const timespec zero{0, 0};
      // A zero timeout makes sigtimedwait take a pending SIGPIPE without sleeping. The loop ends
      // when none is left. This must happen before the mask is restored, or unblocking would
      // deliver it.
      while (sigtimedwait(&pipe_set, nullptr, &zero) >= 0) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  sigset_t old_{};
  bool was_pending_ = false;
};

// Owns the parent's ends of the child's pipes, with -1 where a stream was not piped, and the
// reaping state. in_mutex_ serializes writing and closing standard input, and wait_mutex_ guards
// the reaping fields.
class PosixProcess final : public Process {
 public:
  PosixProcess(pid_t pid, bool own_group, int in_fd, int out_fd, int err_fd)
      : pid_(pid), own_group_(own_group), in_fd_(in_fd), out_fd_(out_fd), err_fd_(err_fd) {}

  ~PosixProcess() override {
    CloseFd(in_fd_);
    CloseFd(out_fd_);
    CloseFd(err_fd_);
  }

  int Pid() const override { return pid_; }

  bool WriteStdin(std::string_view data) override { return WriteInput(data).ok(); }

  // Partial writes advance the view until every byte is written. Once standard input is closed,
  // each call fails with EPIPE.
  Result<void> WriteInput(std::string_view data) override {
    std::lock_guard lock(in_mutex_);
    if (in_fd_ < 0) return Error(SystemMessage(EPIPE));
    SigpipeGuard guard;
    while (!data.empty()) {
      ssize_t n = ::write(in_fd_, data.data(), data.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        // The write is retried after up to 100 ms of waiting for room, with in_mutex_ still held.
        if (errno == EAGAIN) {  // a non-blocking end (RunCapture): wait until it drains
          pollfd p{in_fd_, POLLOUT, 0};
          ::poll(&p, 1, 100);
          continue;
        }
        return Error(SystemMessage(errno));
      }
      data.remove_prefix(static_cast<size_t>(n));
    }
    return Ok();
  }

  void CloseStdin() override {
    std::lock_guard lock(in_mutex_);
    CloseFd(in_fd_);
  }

  // One blocking read of at most `max` bytes. Stream 2 means stderr and any other value means
  // stdout. End of file, an error and a closed stream all yield an empty string.
  std::string Read(int stream, size_t max) override {
    int fd = stream == 2 ? err_fd_ : out_fd_;
    if (fd < 0 || max == 0) return {};
    std::string buffer(max, '\0');
    for (;;) {
      ssize_t n = ::read(fd, buffer.data(), max);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return {};
      buffer.resize(static_cast<size_t>(n));
      return buffer;
    }
  }

  // Never blocks: WNOHANG makes waitpid return 0 while the child runs, which gives nullopt. Once
  // the child is reaped, the cached code is returned.
  std::optional<int> TryWait() override {
    std::lock_guard lock(wait_mutex_);
    if (reaped_) return code_;
    int status = 0;
    pid_t r;
    do {
      r = ::waitpid(pid_, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == pid_) {
      Record(DecodeStatus(status));
      return code_;
    }
    // A failure while a Wait is inside waitpid means that Wait took the status and will record it.
    // In that case nullopt is returned instead of overwriting the code.
    if (r < 0 && blocked_waiters_ == 0) {
      // Nobody of ours holds the status any more: it was reaped elsewhere.
      Record(kStatusUnknown);
      return code_;
    }
    return std::nullopt;
  }

  // waitpid runs without the mutex, so TryWait and KillTree are not held up for the child's
  // lifetime. blocked_waiters_ tells a waiter whose waitpid failed whether another waiter may hold
  // the status.
  int Wait() override {
    std::unique_lock lock(wait_mutex_);
    while (!reaped_) {
      ++blocked_waiters_;
      lock.unlock();
      int status = 0;
      pid_t r;
      do {
        r = ::waitpid(pid_, &status, 0);
      } while (r < 0 && errno == EINTR);
      lock.lock();
      --blocked_waiters_;
      if (r == pid_) {
        Record(DecodeStatus(status));
        break;
      }
      // TryWait or another Wait may have recorded the code while this one was in waitpid.
      if (reaped_) break;
      if (blocked_waiters_ > 0) {
        // Another waiter took the status and is about to record it.
        reaped_cv_.wait(lock, [&] { return reaped_ || blocked_waiters_ == 0; });
        continue;
      }
      Record(kStatusUnknown);
    }
    return code_;
  }

  // Holding wait_mutex_ keeps a kill from racing with reaping, after which the pid may belong to
  // an unrelated process. -pid names the group whose id is the child's pid.
  void KillTree() override {
    std::lock_guard lock(wait_mutex_);
    // The group outlives its leader while grandchildren run, so it is signalled even when the
    // child itself has already been reaped.
    if (own_group_) ::kill(-pid_, SIGKILL);
    if (!reaped_) ::kill(pid_, SIGKILL);
  }

  int out_fd() const { return out_fd_; }
  int err_fd() const { return err_fd_; }
  int in_fd() const { return in_fd_; }
  // RunCapture calls this on end of file or a read error, so that poll stops watching that end.
  void CloseOut(int stream) { CloseFd(stream == 2 ? err_fd_ : out_fd_); }

 private:
  // Callers hold wait_mutex_. The notify wakes any Wait parked for another waiter.
  void Record(int code) {
    reaped_ = true;
    code_ = code;
    reaped_cv_.notify_all();
  }

  const pid_t pid_;
  const bool own_group_;
  std::mutex in_mutex_;
  int in_fd_;
  int out_fd_;
  int err_fd_;
  std::mutex wait_mutex_;
  std::condition_variable reaped_cv_;
  // The number of Wait calls currently inside waitpid.
  int blocked_waiters_ = 0;
  bool reaped_ = false;
  int code_ = kStatusUnknown;
};

// The inherited environment with the given variables set on top.
std::vector<std::string> BuildEnvironment(const std::map<std::string, std::string>& extra) {
  // Drops inherited entries whose name is overridden, then appends the overrides in key order, so
  // each name appears once. For example, PATH=/bin in the environment with {PATH: /x} gives a
  // single PATH=/x at the end. An entry without '=' uses its whole text as the name.
  std::vector<std::string> entries;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    auto eq = entry.find('=');
    std::string key(entry.substr(0, eq));
    if (extra.count(key)) continue;
    entries.emplace_back(entry);
  }
  for (const auto& [key, value] : extra) entries.push_back(key + "=" + value);
  return entries;
}

// Any early return from SpawnPosix closes every pipe end and frees the spawn objects. After a
// successful spawn, the destructor closes the child's ends in the parent, and the ends handed to
// PosixProcess have already been set to -1.
class SpawnResources {
 public:
  SpawnResources() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnResources() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    for (int* p : {in, out, err}) {
      CloseFd(p[0]);
      CloseFd(p[1]);
    }
  }
  SpawnResources(const SpawnResources&) = delete;
  SpawnResources& operator=(const SpawnResources&) = delete;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
};

Result<std::unique_ptr<PosixProcess>> SpawnPosix(const SpawnOptions& options) {
  // An empty argument list or program name fails the same way exec would for a missing file.
  if (options.argv.empty() || options.argv[0].empty()) return Error(SystemMessage(ENOENT));
  SpawnResources res;

  if (options.pipe_stdin) {
    if (auto made = MakePipe(res.in); !made) return Error(made.error());
    posix_spawn_file_actions_adddup2(&res.actions, res.in[0], 0);
  } else {
    // Without a pipe, the child never reads the host's own input.
    posix_spawn_file_actions_addopen(&res.actions, 0, "/dev/null", O_RDONLY, 0);
  }
  const bool to_file = !options.output_file.empty();
  if (options.pipe_stdout) {
    if (auto made = MakePipe(res.out); !made) return Error(made.error());
    posix_spawn_file_actions_adddup2(&res.actions, res.out[1], 1);
  } else {
    // File actions run in order, so a relative output_file resolves against the host's folder,
    // before the chdir added below. The file is opened for appending and created with mode 0644,
    // less the umask.
    posix_spawn_file_actions_addopen(&res.actions, 1,
                                     to_file ? options.output_file.c_str() : "/dev/null",
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
  }
  if (options.pipe_stderr) {
    if (auto made = MakePipe(res.err); !made) return Error(made.error());
    posix_spawn_file_actions_adddup2(&res.actions, res.err[1], 2);
  } else if (to_file && !options.pipe_stdout) {
    // Sharing one open file keeps interleaved stdout and stderr writes from overwriting each
    // other. When stdout is piped, stderr opens the file by itself instead.
    posix_spawn_file_actions_adddup2(&res.actions, 1, 2);  // one file, shared offset
  } else {
    posix_spawn_file_actions_addopen(&res.actions, 2,
                                     to_file ? options.output_file.c_str() : "/dev/null",
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
  }

  // A relative program path means the host's folder, not the child's new working folder.
  std::string program = options.argv[0];
  // Only paths like "bin/tool" are made absolute. Bare names are left for the PATH search, and on
  // error the original is kept.
  if (program.find('/') != std::string::npos && program[0] != '/') {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(program, ec);
    if (!ec) program = absolute.string();
  }
  if (!options.cwd.empty()) {
    posix_spawn_file_actions_addchdir_np(&res.actions, options.cwd.c_str());
  }

  // The spawning thread may have signals blocked (SigpipeGuard blocks SIGPIPE). The empty mask set
  // below gives the child none blocked.
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (options.own_group) {
    flags |= POSIX_SPAWN_SETPGROUP;
    // Group id 0 makes the child lead a new group numbered by its own pid, which KillTree and
    // RequestStop signal as -pid.
    posix_spawnattr_setpgroup(&res.attr, 0);
  }
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&res.attr, &none);
  sigset_t defaults;  // the host may ignore SIGPIPE and others; the child starts clean
  sigfillset(&defaults);
  // The disposition of these two cannot be changed, so they are left out of the set.
  sigdelset(&defaults, SIGKILL);
  sigdelset(&defaults, SIGSTOP);
  posix_spawnattr_setsigdefault(&res.attr, &defaults);
  posix_spawnattr_setflags(&res.attr, flags);

  std::vector<std::string> env = BuildEnvironment(options.env);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // posix_spawn takes non-const char pointers, so it gets mutable copies of the arguments.
  std::vector<std::string> args = options.argv;
  std::vector<char*> argvp;
  for (auto& a : args) argvp.push_back(a.data());
  argvp.push_back(nullptr);

  pid_t pid = -1;
  int rc = program.find('/') != std::string::npos
               ? posix_spawn(&pid, program.c_str(), &res.actions, &res.attr, argvp.data(),
                             envp.data())
               : posix_spawnp(&pid, program.c_str(), &res.actions, &res.attr, argvp.data(),
                              envp.data());
  // posix_spawn returns the error number itself rather than setting errno.
  if (rc != 0) return Error(SystemMessage(rc));

  auto process = std::make_unique<PosixProcess>(pid, options.own_group, res.in[1], res.out[0],
                                                res.err[0]);
  // The child's ends are still in `res` and close when it goes out of scope.
  res.in[1] = res.out[0] = res.err[0] = -1;  // now owned by the process
  return process;
}

}  // namespace

Result<std::unique_ptr<Process>> Spawn(const SpawnOptions& options) {
  auto spawned = SpawnPosix(options);
  if (!spawned) return Error(spawned.error());
  return std::unique_ptr<Process>(std::move(spawned).value());
}

// Feeds input and drains both outputs from one thread through poll. A child blocked writing a full
// output pipe therefore never stalls while the host waits to write its input.
Result<Captured> RunCapture(const SpawnOptions& options, std::string_view input,
                            std::chrono::milliseconds timeout) {
  auto spawned = SpawnPosix(options);
  if (!spawned) return Error(spawned.error());
  PosixProcess& child = **spawned;

  Captured captured;
  std::string_view pending_input = input;
  if (child.in_fd() >= 0) {
    ::fcntl(child.in_fd(), F_SETFL, ::fcntl(child.in_fd(), F_GETFL) | O_NONBLOCK);
    // Empty input closes at once, so the child sees end of file immediately.
    if (pending_input.empty()) child.CloseStdin();
  }

  // After the child has gone, a grandchild may still hold the pipes; give it a moment, then stop.
  constexpr auto kAfterExit = std::chrono::milliseconds(500);
  // After a kill the pipes close at once unless something escaped the group.
  constexpr auto kAfterKill = std::chrono::milliseconds(1000);
  auto deadline = Clock::now() + timeout;
  std::optional<Clock::time_point> stop_reading;
  std::optional<int> code;
  char buffer[65536];

  for (;;) {
    // Exit is polled on each pass until it is seen. The first sighting starts the 500 ms grace
    // period for the pipes.
    if (!code) {
      code = child.TryWait();
      if (code && !stop_reading) stop_reading = Clock::now() + kAfterExit;
    }
    const bool reading = child.out_fd() >= 0 || child.err_fd() >= 0;
    if (code && !reading) break;
    auto now = Clock::now();
    if (stop_reading && now >= *stop_reading) break;
    // The tree is killed only once. The pipes then get one more second to drain, and `continue`
    // rechecks exit before polling.
    if (!captured.timed_out && now >= deadline) {
      captured.timed_out = true;
      child.KillTree();
      stop_reading = now + kAfterKill;
      continue;
    }

    pollfd fds[3];
    int count = 0;
    if (child.out_fd() >= 0) fds[count++] = {child.out_fd(), POLLIN, 0};
    if (child.err_fd() >= 0) fds[count++] = {child.err_fd(), POLLIN, 0};
    if (child.in_fd() >= 0 && !pending_input.empty()) fds[count++] = {child.in_fd(), POLLOUT, 0};
    // After a timeout the deadline has passed, so only the drain limit counts.
    auto limit = stop_reading ? std::min(deadline, *stop_reading) : deadline;
    if (captured.timed_out) limit = *stop_reading;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - now).count();
    // Without pipes to watch, poll only sleeps between exit checks.
    int wait_ms = static_cast<int>(std::clamp<long long>(left, 0, count ? 50 : 5));
    int ready = ::poll(fds, static_cast<nfds_t>(count), wait_ms);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    for (int i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      // Closes standard input after the last byte, or on a real error such as EPIPE when the child
      // stopped reading.
      if (fds[i].fd == child.in_fd()) {
        SigpipeGuard guard;
        ssize_t n = ::write(fds[i].fd, pending_input.data(), pending_input.size());
        if (n > 0) pending_input.remove_prefix(static_cast<size_t>(n));
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || pending_input.empty()) {
          child.CloseStdin();
        }
        continue;
      }
      const int stream = fds[i].fd == child.out_fd() ? 1 : 2;
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (stream == 1 ? captured.out : captured.err).append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        child.CloseOut(stream);
      }
    }
  }
  // If the loop ended without seeing the exit, a child still reading gets end of file before Wait
  // blocks on it.
  child.CloseStdin();
  captured.code = code ? *code : child.Wait();
  return captured;
}

// A name with a slash is only checked for execute permission. Otherwise each directory of
// search_path, the host's PATH or a default list is tried in order, and an empty entry means the
// current folder. For example, "a::b" tries a/name, ./name and b/name.
std::optional<std::filesystem::path> FindProgram(std::string_view name,
                                                const std::optional<std::string>& search_path) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    std::filesystem::path path(name);
    if (::access(path.c_str(), X_OK) == 0) return path;
    return std::nullopt;
  }
  const char* host_path = std::getenv("PATH");
  std::string_view dirs = search_path ? std::string_view(*search_path)
                          : host_path ? std::string_view(host_path)
                                      : std::string_view("/usr/local/bin:/usr/bin:/bin");
  while (true) {
    auto colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
    struct stat st {};
    // Directories can carry execute permission too, so the candidate must also be a regular file.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

// Reads the Linux /proc link to the running binary; gives an empty string when that fails.
std::string ExecutablePath() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

long CurrentProcessId() { return static_cast<long>(::getpid()); }

// Signal 0 checks that the process exists without sending anything. EPERM means it exists under
// another user. Pids of 0 or below are refused because kill would target process groups.
bool ProcessRunning(long pid) {
  if (pid <= 0) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Inode, size and modification time in nanoseconds, as "ino-size-sec.nsec", so replacing the
// binary changes the stamp. Off Linux it is always empty.
std::string ExecutableStamp() {
  struct stat st {};
#if defined(__linux__)
  if (::stat("/proc/self/exe", &st) != 0) return std::string();
#else
  return std::string();
#endif
  return std::to_string(st.st_ino) + "-" + std::to_string(st.st_size) + "-" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace kelo::platform
