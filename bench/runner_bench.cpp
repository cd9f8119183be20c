// Time from starting a tracked run to its first output event, beside the same child started
// directly with a pipe read by the caller. The ratio of the two is the runner's cost.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "kelo/host/host_state.hpp"
#include "kelo/platform/process.hpp"
#include "kelo/runner/runner.hpp"

namespace {

using namespace std::chrono_literals;

// Wakes the benchmark at the first output and again at the exit.
class FirstOutputSink final : public kelo::host::EventSink {
 public:
  void Emit(const std::string& name, kelo::Json) override {
    std::lock_guard lock(mutex_);
    if (name == "run:output") output_ = true;
    if (name == "run:exit") exited_ = true;
    changed_.notify_all();
  }
  void Reset() {
    std::lock_guard lock(mutex_);
    output_ = exited_ = false;
  }
  void WaitOutput() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 10s, [&] { return output_; });
  }
  void WaitExit() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 10s, [&] { return exited_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool output_ = false;
  bool exited_ = false;
};

std::vector<std::string> Child(int which) {
  if (which == 0) return {"/usr/bin/python3", "-c", "print('ready')"};
  return {"/bin/echo", "ready"};
}

void BM_TrackedRunFirstOutput(benchmark::State& state) {
  const auto argv = Child(static_cast<int>(state.range(0)));
  const std::vector<std::string> args(argv.begin() + 1, argv.end());
  const auto dir = std::filesystem::temp_directory_path();
  kelo::host::HostState host_state;
  FirstOutputSink sink;
  for (auto _ : state) {
    sink.Reset();
    auto pid = kelo::runner::StartTracked(host_state, sink, argv[0], args, dir);
    if (!pid) {
      state.SkipWithError(pid.error().c_str());
      break;
    }
    sink.WaitOutput();
    state.PauseTiming();
    sink.WaitExit();
    state.ResumeTiming();
  }
  kelo::runner::StopTracked(host_state);
  kelo::runner::WaitForRunnerThreads(10s);
}

void BM_DirectChildFirstOutput(benchmark::State& state) {
  kelo::platform::SpawnOptions options;
  options.argv = Child(static_cast<int>(state.range(0)));
  options.cwd = std::filesystem::temp_directory_path();
  options.pipe_stdin = options.pipe_stderr = false;
  for (auto _ : state) {
    auto child = kelo::platform::Spawn(options);
    if (!child) {
      state.SkipWithError(child.error().c_str());
      break;
    }
    auto first = (*child)->Read(1, 8192);
    benchmark::DoNotOptimize(first);
    state.PauseTiming();
    (*child)->Wait();
    state.ResumeTiming();
  }
}

// Argument 0: the interpreter printing at once (the case that matters); 1: a trivial program,
// where the runner's own share is largest.
BENCHMARK(BM_TrackedRunFirstOutput)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectChildFirstOutput)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
