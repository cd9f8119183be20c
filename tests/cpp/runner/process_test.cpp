#include "kelo/platform/process.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "runner/test_support.hpp"

namespace kelo::platform {
namespace {

using namespace std::chrono_literals;
using kelo::testing::IsAlive;
using kelo::testing::kSystemPython;
using kelo::testing::ReadText;
using kelo::testing::TempDir;
using kelo::testing::WaitGone;

// Arguments reach the child exactly as given: a shell in between would split, expand or run
// them.
TEST(ProcessTest, ArgumentsReachTheChildUnchanged) {
  TempDir dir;
  const std::vector<std::string> args = {"two words", "$(touch pwned)", "a;b|c", "'\"", "", "*"};
  SpawnOptions options;
  options.argv = {"printf", "<%s>\n"};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  options.cwd = dir.path();
  auto run = RunCapture(options, "", 5s);
  ASSERT_TRUE(run) << run.error();
  EXPECT_EQ(run->out, "<two words>\n<$(touch pwned)>\n<a;b|c>\n<'\">\n<>\n<*>\n");
  EXPECT_EQ(run->code, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

// Working folder, added variables and the exit code all reach the caller.
TEST(ProcessTest, WorkingFolderEnvironmentAndExitCode) {
  TempDir dir;
  SpawnOptions options;
  options.argv = {"sh", "-c", "pwd; printf '%s' \"$KELO_PROBE\"; echo oops >&2; exit 7"};
  options.cwd = dir.path();
  options.env = {{"KELO_PROBE", "值 1"}};
  auto run = RunCapture(options, "", 5s);
  ASSERT_TRUE(run) << run.error();
  EXPECT_EQ(run->out, std::filesystem::canonical(dir.path()).string() + "\n值 1");
  EXPECT_EQ(run->err, "oops\n");
  EXPECT_EQ(run->code, 7);
  EXPECT_FALSE(run->timed_out);
}

// Large output on both pipes and large input at once: a capture that reads one pipe after the
// other, or writes all input before reading, deadlocks here.
TEST(ProcessTest, CaptureDrainsBothPipesWhileFeedingInput) {
  SpawnOptions options;
  options.argv = {kSystemPython, "-c",
                  "import sys\n"
                  "data = sys.stdin.buffer.read()\n"
                  "for i in range(2000):\n"
                  "    sys.stderr.write('e' * 511 + '\\n')\n"
                  "    sys.stdout.write('o' * 511 + '\\n')\n"
                  "sys.stdout.write(str(len(data)))\n"};
  std::string input(300000, 'x');
  auto run = RunCapture(options, input, 20s);
  ASSERT_TRUE(run) << run.error();
  EXPECT_FALSE(run->timed_out);
  EXPECT_EQ(run->code, 0);
  EXPECT_EQ(run->err.size(), 2000u * 512);
  EXPECT_EQ(run->out.size(), 2000u * 512 + 6);
  EXPECT_EQ(run->out.substr(run->out.size() - 6), "300000");
}

// A time-out ends the child and what it started, and answers soon after the limit.
TEST(ProcessTest, CaptureTimeoutKillsTheWholeTree) {
  TempDir dir;
  SpawnOptions options;
  options.argv = {"sh", "-c", "sleep 30 & echo $! > grandchild.pid; wait"};
  options.cwd = dir.path();
  auto start = std::chrono::steady_clock::now();
  auto run = RunCapture(options, "", 500ms);
  auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(run) << run.error();
  EXPECT_TRUE(run->timed_out);
  EXPECT_LT(took, 3s);
  int grandchild = std::stoi(ReadText(dir / "grandchild.pid"));
  EXPECT_TRUE(WaitGone(grandchild));
}

TEST(ProcessTest, StartFailuresCarryTheSystemMessage) {
  SpawnOptions missing;
  missing.argv = {"/no/such/python3"};
  auto a = Spawn(missing);
  ASSERT_FALSE(a);
  EXPECT_EQ(a.error(), "No such file or directory");

  SpawnOptions bare;
  bare.argv = {"kelo-no-such-program-here"};
  EXPECT_FALSE(Spawn(bare));

  SpawnOptions bad_cwd;
  bad_cwd.argv = {"true"};
  bad_cwd.cwd = "/no/such/folder";
  EXPECT_FALSE(RunCapture(bad_cwd, "", 5s));
}

// Where each open descriptor of this process points ("pipe:[123]" …).
std::set<std::string> OpenTargets() {
  std::set<std::string> targets;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    auto target = std::filesystem::read_symlink(entry.path(), ec);
    if (!ec) targets.insert(target.string());
  }
  return targets;
}

// The parent's pipe ends are close-on-exec: a second child must not inherit the first one's
// pipes (an inherited write end keeps a reader from ever seeing the end of the stream).
TEST(ProcessTest, PipesDoNotLeakIntoOtherChildren) {
  auto before = OpenTargets();
  SpawnOptions first;
  first.argv = {"sleep", "5"};
  auto holder = Spawn(first);
  ASSERT_TRUE(holder) << holder.error();
  std::vector<std::string> holder_pipes;
  for (const auto& target : OpenTargets()) {
    if (!before.count(target) && target.starts_with("pipe:")) holder_pipes.push_back(target);
  }
  ASSERT_EQ(holder_pipes.size(), 3u);

  SpawnOptions second;
  second.argv = {kSystemPython, "-c",
                 "import os\n"
                 "for f in os.listdir('/proc/self/fd'):\n"
                 "    try: print(os.readlink('/proc/self/fd/' + f))\n"
                 "    except OSError: pass\n"};
  auto run = RunCapture(second, "", 10s);
  (*holder)->KillTree();
  (*holder)->Wait();
  ASSERT_TRUE(run) << run.error();
  for (const auto& pipe : holder_pipes) EXPECT_EQ(run->out.find(pipe), std::string::npos) << pipe;
}

// The group is ended even after its leader is gone: a stop that only signals the child would
// leave the grandchild running.
TEST(ProcessTest, KillTreeEndsGrandchildrenAfterTheLeaderExited) {
  TempDir dir;
  SpawnOptions options;
  options.argv = {"sh", "-c", "sleep 30 & echo $! > grandchild.pid"};
  options.cwd = dir.path();
  options.pipe_stdin = options.pipe_stdout = options.pipe_stderr = false;
  auto child = Spawn(options);
  ASSERT_TRUE(child) << child.error();
  EXPECT_EQ((*child)->Wait(), 0);
  int grandchild = std::stoi(ReadText(dir / "grandchild.pid"));
  ASSERT_TRUE(IsAlive(grandchild));
  (*child)->KillTree();
  EXPECT_TRUE(WaitGone(grandchild));
}

// Two threads waiting for one child (a stop and an exit watcher) both get its code.
TEST(ProcessTest, ConcurrentWaitersAgreeOnTheCode) {
  SpawnOptions options;
  options.argv = {"sh", "-c", "sleep 0.2; exit 5"};
  auto child = Spawn(options);
  ASSERT_TRUE(child) << child.error();
  int from_thread = -1;
  std::thread waiter([&] { from_thread = (*child)->Wait(); });
  int polled = -1;
  while (true) {
    if (auto code = (*child)->TryWait()) {
      polled = *code;
      break;
    }
    std::this_thread::sleep_for(5ms);
  }
  waiter.join();
  EXPECT_EQ(from_thread, 5);
  EXPECT_EQ(polled, 5);
  EXPECT_EQ((*child)->Wait(), 5);
}

TEST(ProcessTest, WritingToAChildThatClosedItsInputFailsWithoutKillingTheHost) {
  SpawnOptions options;
  options.argv = {"sh", "-c", "exec 0<&-; sleep 5"};
  auto child = Spawn(options);
  ASSERT_TRUE(child) << child.error();
  std::this_thread::sleep_for(200ms);
  auto wrote = (*child)->WriteInput("hello\n");
  EXPECT_FALSE(wrote);
  if (!wrote) {
    EXPECT_EQ(wrote.error(), "Broken pipe");
  }
  (*child)->KillTree();
  (*child)->Wait();
}

TEST(ProcessTest, OutputFileTakesBothStreams) {
  TempDir dir;
  SpawnOptions options;
  options.argv = {"sh", "-c", "echo out; echo err >&2"};
  options.pipe_stdin = options.pipe_stdout = options.pipe_stderr = false;
  options.output_file = dir / "log.txt";
  auto child = Spawn(options);
  ASSERT_TRUE(child) << child.error();
  EXPECT_EQ((*child)->Wait(), 0);
  EXPECT_EQ(ReadText(dir / "log.txt"), "out\nerr\n");
}

TEST(ProcessTest, FindProgramSearchesPath) {
  auto sh = FindProgram("sh");
  ASSERT_TRUE(sh);
  EXPECT_TRUE(sh->is_absolute());
  EXPECT_FALSE(FindProgram("kelo-no-such-program-here"));
  EXPECT_EQ(FindProgram("/bin/sh"), std::filesystem::path("/bin/sh"));
}

}  // namespace
}  // namespace kelo::platform
