// The tracked child: one at a time, its output streamed as events by two reader threads, its end
// reported by a watcher thread, and a stop that ends its whole process tree.
#include "kelo/runner/runner.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "kelo/platform/files.hpp"
#include "kelo/platform/process.hpp"
#include "kelo/runner/child.hpp"
#include "kelo/runner/utf8_stream.hpp"

namespace kelo::runner {
namespace {

using namespace std::chrono_literals;

constexpr size_t kReadSize = 8192;
// How long an exit or a stop waits for the readers to pass on the last output. After a tree
// kill the pipes close at once; only a descendant that left the process group can hold them.
constexpr auto kReaderDrain = 2000ms;

// Counts the runner's own threads so that whoever tears down a HostState can wait for them.
class ThreadCount {
 public:
  void Launch(std::function<void()> body) {
    {
      std::lock_guard lock(mutex_);
      ++running_;
    }
    try {
      std::thread([this, body = std::move(body)] {
        body();
        std::lock_guard lock(mutex_);
        --running_;
        idle_.notify_all();
      }).detach();
    } catch (...) {
      std::lock_guard lock(mutex_);
      --running_;
      throw;
    }
  }

  bool WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [&] { return running_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  int running_ = 0;
};

ThreadCount& Threads() {
  static auto* threads = new ThreadCount();  // outlives every detached thread
  return *threads;
}

std::string StartError(const std::string& program, const std::string& message) {
  return "启动进程失败: " + program + " (" + message + ")";
}

void ReadStream(const std::shared_ptr<ChildProcess>& child, host::EventSink& events, int stream) {
  const char* name = stream == 1 ? "stdout" : "stderr";
  Utf8StreamDecoder decoder;
  for (;;) {
    std::string bytes = child->process().Read(stream, kReadSize);
    if (bytes.empty()) break;
    std::string text = decoder.Feed(bytes);
    if (!text.empty()) events.Emit("run:output", Json{{"stream", name}, {"text", std::move(text)}});
  }
  std::string rest = decoder.Finish();
  if (!rest.empty()) events.Emit("run:output", Json{{"stream", name}, {"text", std::move(rest)}});
  child->ReaderFinished();
}

// Waits for the child's end without holding a lock; reports it only when the child is still the
// tracked one, so a stopped or replaced child never gets an exit event of its own.
void WatchExit(const std::shared_ptr<ChildProcess>& child, host::HostState& state,
               host::EventSink& events) {
  const int code = child->process().Wait();
  {
    std::lock_guard lock(state.process.mutex);
    if (state.process.value != child) return;
    state.process.value.reset();
  }
  {
    std::lock_guard lock(state.input.mutex);
    if (state.input.value && state.input.value->BelongsTo(child->process())) {
      state.input.value.reset();
    }
  }
  child->WaitReaders(kReaderDrain);
  Json payload = {{"code", code == platform::Process::kStatusUnknown ? Json(nullptr) : Json(code)}};
  events.Emit("run:exit", std::move(payload));
}

void EndChild(const std::shared_ptr<ChildProcess>& child) {
  child->process().KillTree();
  child->process().Wait();
  child->WaitReaders(kReaderDrain);
}

}  // namespace

std::map<std::string, std::string> ChildEnvironment() {
  return {{"PYTHONIOENCODING", "utf-8"}, {"PYTHONUNBUFFERED", "1"}};
}

Result<int> StartTracked(host::HostState& state, host::EventSink& events,
                         const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& dir) {
  StopTracked(state);

  platform::SpawnOptions options;
  options.argv.push_back(program);
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  options.cwd = dir;
  options.env = ChildEnvironment();
  auto spawned = platform::Spawn(options);
  if (!spawned) return Error(StartError(program, spawned.error()));
  std::shared_ptr<platform::Process> process = std::move(spawned).value();
  auto child = std::make_shared<ChildProcess>(process);

  {
    auto input = std::make_shared<ChildInput>(process);
    std::lock_guard lock(state.input.mutex);
    state.input.value = std::move(input);  // a previous one closes as it is released
  }
  try {
    Threads().Launch([child, &events] { ReadStream(child, events, 1); });
    Threads().Launch([child, &events] { ReadStream(child, events, 2); });
  } catch (const std::system_error& e) {
    StopTracked(state);
    EndChild(child);
    return Error(StartError(program, e.what()));
  }
  std::shared_ptr<ChildProcess> displaced;
  {
    std::lock_guard lock(state.process.mutex);
    displaced = std::exchange(state.process.value, child);
  }
  if (displaced) EndChild(displaced);  // another start raced this one: one tracked child only
  try {
    Threads().Launch([child, &state, &events] { WatchExit(child, state, events); });
  } catch (const std::system_error& e) {
    StopTracked(state);
    return Error(StartError(program, e.what()));
  }
  return child->Pid();
}

void StopTracked(host::HostState& state) {
  std::shared_ptr<ChildInput> input;
  {
    std::lock_guard lock(state.input.mutex);
    input = std::move(state.input.value);
    state.input.value.reset();
  }
  input.reset();  // closes the child's input unless a writer still holds it
  std::shared_ptr<ChildProcess> child;
  {
    std::lock_guard lock(state.process.mutex);
    child = std::move(state.process.value);
    state.process.value.reset();
  }
  if (child) EndChild(child);
}

Result<void> SendLine(host::HostState& state, std::string_view line) {
  std::shared_ptr<ChildInput> input;
  {
    std::lock_guard lock(state.input.mutex);
    input = state.input.value;
  }
  if (!input) return Error("进程没有在运行");
  // Written without the slot lock: a child that does not read its input must not keep a stop
  // from taking the slot. The stop kills the child, which ends this write.
  return input->WriteLine(line);
}

Result<int> SpawnDetached(const std::string& program, const std::filesystem::path& dir,
                          const std::string& script, const std::vector<std::string>& args,
                          const std::optional<std::filesystem::path>& log) {
  const std::filesystem::path log_path = log ? *log : dir / "_detached.log";
  std::error_code ec;
  if (log_path.has_parent_path()) std::filesystem::create_directories(log_path.parent_path(), ec);
  int fd = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    return Error("无法创建日志文件 " + log_path.string() + ": " + platform::SystemMessage(errno));
  }
  ::close(fd);

  platform::SpawnOptions options;
  options.argv = {program, script};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  options.cwd = dir;
  options.env = ChildEnvironment();
  options.pipe_stdin = options.pipe_stdout = options.pipe_stderr = false;
  options.output_file = log_path;
  auto spawned = platform::Spawn(options);
  if (!spawned) return Error(StartError(program, spawned.error()));
  std::shared_ptr<platform::Process> process = std::move(spawned).value();
  const int pid = process->Pid();
  // Forgotten at once; this thread only collects its exit status so that it leaves no zombie.
  try {
    std::thread([process] { process->Wait(); }).detach();
  } catch (const std::system_error&) {
    // Without a thread the child still runs; its status is collected when the host ends.
  }
  return pid;
}

bool WaitForRunnerThreads(std::chrono::milliseconds limit) { return Threads().WaitIdle(limit); }

}  // namespace kelo::runner
