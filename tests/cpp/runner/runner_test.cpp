/*
 * Drives the runner through host::RunCommand with a fresh HostState and a RecordingSink per test.
 * Tests start Python or a fake interpreter with run_project, debug_run or spawn_detached. They
 * check the events the sink records (output text and exit codes) and which processes are still
 * alive. TearDown stops whatever state_ still tracks and waits for the runner's threads, so every
 * tracked child must be stoppable through state_. The cases cover argument passing, draining
 * output before the exit event, UTF-8 reassembly, stopping whole process trees, feeding input with
 * debug_command, debugger files and detached children with their logs.
 */
#include "kelo/runner/runner.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "kelo/host/command.hpp"
#include "runner/test_support.hpp"

namespace kelo::runner {
namespace {

using namespace std::chrono_literals;
using kelo::testing::Eventually;
using kelo::testing::IsAlive;
using kelo::testing::kSystemPython;
using kelo::testing::ReadText;
using kelo::testing::RecordingSink;
using kelo::testing::TempDir;
using kelo::testing::WaitGone;
using kelo::testing::WriteExecutable;
using kelo::testing::WriteText;

class RunnerTest : public ::testing::Test {
 protected:
  // Runs after every test, even a failed one: it stops tracked children and waits up to 10 s for
  // runner threads. A leftover thread then fails this test instead of leaking into the next.
  void TearDown() override {
    StopTracked(state_);
    ASSERT_TRUE(WaitForRunnerThreads(10s)) << "runner threads still running";
  }

  // The empty-object default gives argument-less commands such as stop_project a valid Json.
  Result<Json> Call(std::string_view name, const Json& args = Json::object()) {
    return host::RunCommand(ctx_, name, args);
  }

  // run_project of a Python snippet written as main.py in the scratch folder.
  Result<Json> RunPython(const std::string& code) {
    // Each call overwrites main.py, so a second RunPython replaces the first script before
    // starting it.
    WriteText(dir_ / "main.py", code);
    return Call("run_project", {{"dir", dir_.path().string()},
                                {"python", kSystemPython},
                                {"entry", "main.py"},
                                {"args", Json::array()}});
  }

  // Polls the sink until the marker and a newline after it both appear, then parses the digits
  // between them. For example, "grandchild 4242\n" with marker "grandchild " gives 4242.
  int PidFromOutput(const std::string& marker) {
    std::string text;
    EXPECT_TRUE(Eventually([&] {
      text = sink_.Output();
      return text.find('\n', text.find(marker)) != std::string::npos &&
             text.find(marker) != std::string::npos;
    }));
    auto at = text.find(marker) + marker.size();
    return std::stoi(text.substr(at, text.find('\n', at) - at));
  }

  TempDir dir_;
  host::HostState state_;
  RecordingSink sink_;
  // Declared after state_ and sink_, which it refers to, so both are constructed first.
  host::CommandContext ctx_{state_, sink_, nullptr, nullptr, {}};
};

// The program and its arguments arrive as an argument vector in the project folder, with the
// fixed environment; each command puts its own fixed arguments first.
TEST_F(RunnerTest, CommandsStartTheInterpreterWithTheirArgumentVector) {
  // The fake interpreter prints each argument in angle brackets, then the two Python environment
  // variables and its working folder, and exits 3. One stdout line thus shows argv, environment
  // and cwd.
  WriteExecutable(dir_ / "fake-python",
                  "for a in \"$@\"; do printf '<%s>' \"$a\"; done\n"
                  "printf '|%s|%s|%s\\n' \"$PYTHONIOENCODING\" \"$PYTHONUNBUFFERED\" \"$(pwd)\"\n"
                  "exit 3\n");
  const std::string python = (dir_ / "fake-python").string();
  // The expected folder is the canonical path, to match what the child's pwd prints.
  const std::string where = std::filesystem::canonical(dir_.path()).string();
  struct Case {
    const char* command;
    Json args;
    std::string argv;
  } cases[] = {
      {"run_project",
       {{"dir", dir_.path().string()},
        {"python", python},
        {"entry", "main.py"},
        {"args", {"two words", "$(touch pwned)", "-c"}}},
       "<main.py><two words><$(touch pwned)><-c>"},
      {"debug_run", {{"dir", dir_.path().string()}, {"python", python}}, "<.kelo/debug_main.py>"},
  };
  // debug_run takes no entry or args; its argv is only the generated .kelo/debug_main.py.
  for (const auto& c : cases) {
    // Clearing per case keeps one command's output and exit apart from the other's.
    sink_.Clear();
    // The command answers with the child's pid right after start; output and exit arrive later as
    // events.
    auto pid = Call(c.command, c.args);
    ASSERT_TRUE(pid) << pid.error();
    EXPECT_TRUE(pid->is_number_integer());
    ASSERT_TRUE(sink_.WaitForExit()) << c.command;
    EXPECT_EQ(sink_.Output("stdout"), c.argv + "|utf-8|1|" + where + "\n") << c.command;
    EXPECT_EQ(sink_.Exits(), std::vector<Json>{Json(3)}) << c.command;
  }
  // The "$(touch pwned)" argument would create this file if a shell had expanded it.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "pwned"));
}

// Everything a child writes just before it ends arrives before its "run:exit".
TEST_F(RunnerTest, OutputIsDrainedBeforeTheExitEvent) {
  // 300000 bytes per stream make the child block on full pipes until the runner reads. The exit
  // event must still come after all of that output.
  ASSERT_TRUE(RunPython("import sys\n"
                        "sys.stdout.write('o' * 300000)\n"
                        "sys.stderr.write('e' * 300000)\n"
                        "sys.exit(4)\n"));
  ASSERT_TRUE(sink_.WaitForExit());
  auto events = sink_.Events();
  EXPECT_EQ(events.back().name, "run:exit");
  EXPECT_EQ(events.back().payload["code"], 4);
  EXPECT_EQ(sink_.Output("stdout"), std::string(300000, 'o'));
  EXPECT_EQ(sink_.Output("stderr"), std::string(300000, 'e'));
  // Each output event carries at most 8192 bytes of text.
  for (const auto& e : events) {
    if (e.name == "run:output") {
      EXPECT_LE(e.payload["text"].get<std::string>().size(), 8192u);
    }
  }
}

// A character cut between two writes (so between two reads) arrives whole.
TEST_F(RunnerTest, CharacterSplitAcrossReadsArrivesIntact) {
  // Each first character is split across two flushed writes with a pause between. The runner must
  // hold the incomplete leading bytes until the rest arrives.
  ASSERT_TRUE(RunPython("import sys, time\n"
                        "out = sys.stdout.buffer\n"
                        "for i in range(3):\n"
                        "    out.write(b'\\xe4\\xb8'); out.flush(); time.sleep(0.05)\n"
                        "    out.write(b'\\xad\\xe6\\x96\\x87\\n'); out.flush()\n"
                        "print('错误', file=sys.stderr)\n"));
  ASSERT_TRUE(sink_.WaitForExit());
  EXPECT_EQ(sink_.Output("stdout"), "中文\n中文\n中文\n");
  EXPECT_EQ(sink_.Output("stderr"), "错误\n");
}

// Bytes that are not UTF-8 become U+FFFD and do not hold back the stream until the program ends.
TEST_F(RunnerTest, InvalidBytesDoNotStallTheStream) {
  // The 0xff byte is not UTF-8. The sleep keeps the child alive, so the replacement must be sent
  // without waiting for the stream to end.
  ASSERT_TRUE(RunPython("import sys, time\n"
                        "sys.stdout.buffer.write(b'ok\\xff!\\n'); sys.stdout.flush()\n"
                        "time.sleep(30)\n"));
  EXPECT_TRUE(sink_.WaitForOutput("ok\xEF\xBF\xBD!\n", 5s));
  EXPECT_TRUE(sink_.Exits().empty()) << "the program should still be running";
}

// stop_project ends the child and what it started, and stands for the child's only exit event.
TEST_F(RunnerTest, StopEndsTheWholeTreeWithOneExitEvent) {
  // The child starts a sleeping grandchild and prints its pid for PidFromOutput.
  auto pid = RunPython("import subprocess, time\n"
                       "p = subprocess.Popen(['sleep', '60'])\n"
                       "print('grandchild', p.pid, flush=True)\n"
                       "time.sleep(60)\n");
  ASSERT_TRUE(pid) << pid.error();
  const int grandchild = PidFromOutput("grandchild ");
  ASSERT_TRUE(IsAlive(grandchild));

  auto stopped = Call("stop_project");
  ASSERT_TRUE(stopped) << stopped.error();
  // stop_project answers null, and only after the child has ended, so the pid check needs no
  // waiting.
  EXPECT_TRUE(stopped->is_null());
  EXPECT_FALSE(IsAlive(pid->get<int>())) << "stop returns after the child has ended";
  EXPECT_TRUE(WaitGone(grandchild));
  // Leaves time for a late watcher event; only the single -1 reported by stop may be recorded.
  std::this_thread::sleep_for(400ms);  // time for a stray watcher event
  EXPECT_EQ(sink_.Exits(), std::vector<Json>{Json(-1)});
  // Stopping also empties the input slot.
  EXPECT_EQ(Call("debug_command", {{"cmd", "x"}}).error(), "进程没有在运行");
}

TEST_F(RunnerTest, StopWithNothingRunningStillReportsAnExit) {
  // stop_project reports an exit of -1 even when no child exists.
  auto stopped = Call("stop_project");
  ASSERT_TRUE(stopped);
  EXPECT_TRUE(stopped->is_null());
  EXPECT_EQ(sink_.Exits(), std::vector<Json>{Json(-1)});
}

// A new run replaces the running one: the first ends with its subprocesses and gets no exit
// event; the second's output and exit follow.
TEST_F(RunnerTest, ANewRunStopsThePreviousOne) {
  auto first = RunPython("import subprocess, time\n"
                         "p = subprocess.Popen(['sleep', '60'])\n"
                         "print('grandchild', p.pid, flush=True)\n"
                         "time.sleep(60)\n");
  ASSERT_TRUE(first) << first.error();
  const int grandchild = PidFromOutput("grandchild ");
  // Cleared so the checks below see only the second run's output and exit.
  sink_.Clear();

  auto second = RunPython("print('second')\n");
  ASSERT_TRUE(second) << second.error();
  // Starting the second run has already ended the first when the call returns.
  EXPECT_FALSE(IsAlive(first->get<int>()));
  EXPECT_TRUE(WaitGone(grandchild));
  ASSERT_TRUE(sink_.WaitForExit());
  // Gives any exit event of the first run time to appear; Exits must hold only the second run's 0.
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(sink_.Output(), "second\n");
  EXPECT_EQ(sink_.Exits(), std::vector<Json>{Json(0)});
}

// Lines sent with debug_command reach the child's input in order, non-ASCII text included.
TEST_F(RunnerTest, DebugCommandFeedsTheChildsInput) {
  // Before any run, debug_command fails with the not-running error.
  EXPECT_EQ(Call("debug_command", {{"cmd", "c"}}).error(), "进程没有在运行");
  ASSERT_TRUE(RunPython("import sys\n"
                        "for line in sys.stdin:\n"
                        "    print('got:' + line.rstrip('\\n'), flush=True)\n"));
  // Each call writes one line to the child, which echoes the lines in the order sent.
  for (const char* line : {"c", "第一行", "two words"}) {
    auto sent = Call("debug_command", {{"cmd", line}});
    ASSERT_TRUE(sent) << sent.error();
  }
  EXPECT_TRUE(sink_.WaitForOutput("got:two words\n"));
  EXPECT_EQ(sink_.Output(), "got:c\ngot:第一行\ngot:two words\n");
}

// debug_run writes its own tracer, entry and breakpoint table (malformed entries dropped) into
// .kelo before it starts, so a stale or missing tracer never runs; the stop record and the "c"
// reply travel over the child's streams.
TEST_F(RunnerTest, DebugRunWritesItsFilesAndStopsAtABreakpoint) {
  WriteText(dir_ / "main.py", "a = 1\nb = a + 1\nprint('b', b)\n");
  // This stale tracer would exit at once if debug_run did not overwrite it before starting.
  WriteText(dir_ / ".kelo/kelo_debug.py", "raise SystemExit('stale tracer')\n");
  // Only the integer 2 survives: "x" and 0 are dropped, and gone.py with its empty list
  // disappears. The key keeps its case "MAIN.py", while the stop record reports main.py.
  const Json breakpoints = {{"MAIN.py", {2, "x", 0}}, {"gone.py", Json::array()}};
  auto started = Call("debug_run", {{"dir", dir_.path().string()}, {"python", kSystemPython},
                                    {"breakpoints", breakpoints}});
  ASSERT_TRUE(started) << started.error();
  // The breakpoint table is written with two-space indents before the child starts.
  EXPECT_EQ(ReadText(dir_ / ".kelo/breakpoints.json"), "{\n  \"MAIN.py\": [\n    2\n  ]\n}\n");
  // The tracer prints stop records on the child's stdout behind a marker prefix. They include the
  // locals at that line, where only a is set yet.
  ASSERT_TRUE(sink_.WaitForOutput("@@KELODBG@@{\"t\": \"stop\", \"file\": \"main.py\", \"line\": 2"))
      << sink_.Output();
  EXPECT_NE(sink_.Output().find("\"vars\": {\"a\": \"1\"}"), std::string::npos) << sink_.Output();
  // "c" continues, so the program runs on and prints "b 2".
  ASSERT_TRUE(Call("debug_command", {{"cmd", "c"}}));
  EXPECT_TRUE(sink_.WaitForOutput("b 2\n"));
  ASSERT_TRUE(Eventually([&] { return !sink_.Exits().empty(); }));
  EXPECT_EQ(sink_.Exits().front(), 0);
}

// A child that has ended leaves no input behind to write to.
TEST_F(RunnerTest, InputSlotEmptiesWhenTheChildEnds) {
  ASSERT_TRUE(RunPython("print('bye')\n"));
  ASSERT_TRUE(sink_.WaitForExit());
  // After the exit event, debug_command finds no input slot to write to.
  EXPECT_EQ(Call("debug_command", {{"cmd", "late"}}).error(), "进程没有在运行");
}

TEST_F(RunnerTest, MissingInterpreterFailsWithoutEvents) {
  auto started = Call("run_project", {{"dir", dir_.path().string()},
                                      {"python", "/no/such/python"},
                                      {"entry", "main.py"},
                                      {"args", Json::array()}});
  ASSERT_FALSE(started);
  // A spawn failure comes back as an error naming the interpreter and the system message, with no
  // events afterwards.
  EXPECT_EQ(started.error(), "启动进程失败: /no/such/python (No such file or directory)");
  // Leaves time for a stray event to show up.
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(sink_.Events().empty());
}

// A detached child writes both streams to its log, is never tracked and outlives a stop.
TEST_F(RunnerTest, DetachedChildLogsAndSurvivesAStop) {
  // The script prints its arguments on stdout and a warning on stderr, then sleeps so it is still
  // alive at the stop.
  WriteText(dir_ / "server.py",
            "import sys, time\n"
            "print('serving', sys.argv[1:], flush=True)\n"
            "print('warn', file=sys.stderr, flush=True)\n"
            "time.sleep(60)\n");
  // A null log puts the log at _detached.log in the project folder. The command answers with the
  // pid.
  auto pid = Call("spawn_detached", {{"python", kSystemPython},
                                     {"dir", dir_.path().string()},
                                     {"script", "server.py"},
                                     {"args", {"--port", "5000"}},
                                     {"log", nullptr}});
  ASSERT_TRUE(pid) << pid.error();
  const auto log = dir_ / "_detached.log";
  EXPECT_TRUE(Eventually([&] { return ReadText(log).find("warn") != std::string::npos; }));
  // Both streams land in one file, in write order.
  EXPECT_EQ(ReadText(log), "serving ['--port', '5000']\nwarn\n");

  // stop_project leaves detached children running but still reports -1, and their output never
  // reaches the sink.
  ASSERT_TRUE(Call("stop_project"));
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(IsAlive(pid->get<int>()));
  EXPECT_EQ(sink_.Exits(), std::vector<Json>{Json(-1)});
  EXPECT_EQ(sink_.Output(), "");
  ::kill(pid->get<int>(), SIGKILL);
  EXPECT_TRUE(WaitGone(pid->get<int>()));
}

TEST_F(RunnerTest, DetachedLogPlaces) {
  WriteText(dir_ / "hello.py", "print('hi')\n");
  // The log's missing parent folders are created.
  const auto nested = dir_ / "logs" / "deep" / "run.log";
  auto pid = Call("spawn_detached", {{"python", kSystemPython},
                                     {"dir", dir_.path().string()},
                                     {"script", "hello.py"},
                                     {"args", Json::array()},
                                     {"log", nested.string()}});
  ASSERT_TRUE(pid) << pid.error();
  EXPECT_TRUE(Eventually([&] { return ReadText(nested) == "hi\n"; }));

  // A log file that cannot be created fails the spawn, with an error that starts with the log
  // path.
  auto refused = Call("spawn_detached", {{"python", kSystemPython},
                                         {"dir", dir_.path().string()},
                                         {"script", "hello.py"},
                                         {"args", Json::array()},
                                         {"log", "/proc/kelo/run.log"}});
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("无法创建日志文件 /proc/kelo/run.log: ")) << refused.error();
}

}  // namespace
}  // namespace kelo::runner
