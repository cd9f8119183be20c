/*
 * Runs one program request as a child process under a deadline, with capped output. Two reader
 * threads drain standard output and standard error through AppendCapped, and a third writes the
 * request's input and then closes standard input. Meanwhile the main loop polls for the exit
 * status and escalates from a stop request to killing the process tree.
 */
#include "kelo/projects/program_runner.hpp"

#include <atomic>
#include <chrono>
#include <thread>

#include "kelo/common/utf8.hpp"
#include "kelo/platform/process.hpp"
#include "kelo/platform/process_stop.hpp"

namespace kelo::projects {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto kKillDelay = std::chrono::milliseconds(1500);
constexpr auto kPoll = std::chrono::milliseconds(20);

// A UTF-8 continuation byte has the form 10xxxxxx, and every other byte starts a character.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// Counts characters by their lead bytes, so a character is never split. With cap 2, "aéb" keeps
// "aé" (the second byte of é rides along) and drops "b". The reader keeps calling this after the
// cap, so the pipe is still drained.
void AppendCapped(std::string& text, size_t& chars, size_t cap, std::string_view data) {
  for (size_t i = 0; i < data.size(); ++i) {
    if (!IsContinuation(data[i])) {
      if (chars >= cap) return;
      ++chars;
    }
    text += data[i];
  }
}

Result<commands::ProgramResult> ProcessProgramRunner::Run(const commands::ProgramRequest& request) {
  platform::SpawnOptions options;
  options.argv = request.argv;
  options.cwd = request.cwd;
  options.env = {{"PYTHONIOENCODING", "utf-8"}, {"PYTHONUTF8", "1"}};
  const auto started = SteadyClock::now();
  auto spawned = platform::Spawn(options);
  if (!spawned) return Error(spawned.error());
  platform::Process& child = **spawned;

  std::string out, err;
  size_t out_chars = 0, err_chars = 0;
  std::atomic<int> readers_done{0};
  auto reader = [&child, &readers_done, cap = request.output_cap](int stream, std::string& text, size_t& chars) {
    for (;;) {
      std::string chunk = child.Read(stream);
      if (chunk.empty()) break;
      AppendCapped(text, chars, cap, chunk);
    }
    ++readers_done;
  };
  std::thread out_thread(reader, 1, std::ref(out), std::ref(out_chars));
  std::thread err_thread(reader, 2, std::ref(err), std::ref(err_chars));
  std::thread in_thread([&child, input = request.input] {
    if (input) (void)child.WriteInput(*input);
    child.CloseStdin();
  });

  commands::ProgramResult result;
  const auto deadline = started + std::chrono::milliseconds(request.timeout_ms);
  std::optional<int> code;
  std::optional<SteadyClock::time_point> kill_at;
  // The first time the deadline passes, a stop is requested, and kKillDelay later the tree is
  // killed. Setting kill_at to max keeps either branch from firing again. With timeout_ms 1000,
  // the stop comes at about 1 s and the kill at about 2.5 s.
  while (!(code = child.TryWait())) {
    const auto now = SteadyClock::now();
    if (!kill_at && now >= deadline) {
      result.timed_out = true;
      platform::RequestStop(child);
      kill_at = now + kKillDelay;
    } else if (kill_at && now >= *kill_at) {
      child.KillTree();
      kill_at = SteadyClock::time_point::max();
    }
    std::this_thread::sleep_for(kPoll);
  }
  // Something the child started may still hold the pipes: it gets a moment, then goes with the
  // child's process group.
  const auto grace = SteadyClock::now() + std::chrono::milliseconds(500);
  while (readers_done < 2 && SteadyClock::now() < grace) std::this_thread::sleep_for(kPoll);
  if (readers_done < 2) child.KillTree();
  in_thread.join();
  out_thread.join();
  err_thread.join();
  // The polling loop only ends once TryWait returned a status, so code holds a value here.
  result.exit_code = *code;
  result.out = Utf8Lossy(out);
  result.err = Utf8Lossy(err);
  result.ms = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - started).count();
  return result;
}

}  // namespace kelo::projects
