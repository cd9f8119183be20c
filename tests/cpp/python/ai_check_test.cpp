/*
 * These tests run a Python check script in a project folder, through the host command and through
 * AiCheck directly. They cover the answer's outputs, exit code and environment, large output on
 * both pipes, the time limit and refused starts. Each case that checks the folder requires the
 * temporary script _kelo_aicheck.py to be gone afterwards.
 */
#include "kelo/python/ai_check.hpp"

#include <gtest/gtest.h>

#include <string>

#include "kelo/host/command.hpp"
#include "runner/test_support.hpp"

namespace kelo::python {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kelo::testing::kSystemPython;
using kelo::testing::RecordingSink;
using kelo::testing::TempDir;

class AiCheckTest : public ::testing::Test {
 protected:
  bool ScriptLeft() const { return fs::exists(dir_ / "_kelo_aicheck.py"); }
  TempDir dir_;
};

// Both outputs, the exit code and the check's environment come back, and the script is gone.
TEST_F(AiCheckTest, AnswersOutputsAndCodeThroughTheCommand) {
  host::HostState state;
  RecordingSink sink;
  host::CommandContext ctx{state, sink, nullptr, nullptr, {}};
  // The interpreter path is padded with spaces, which the command trims before starting it.
  auto answer = host::RunCommand(
      ctx, "ai_check",
      {{"python", " " + std::string(kSystemPython) + " "},
       {"dir", dir_.path().string()},
       {"script",
        "import os, sys\n"
        "print('检查', os.environ['KELO_AI_CHECK'], os.environ['PYTHONUTF8'], sys.argv[0])\n"
        "sys.stdout.flush()\n"
        "sys.stdout.buffer.write(b'bad\\xff\\n')\n"
        "print('oops', file=sys.stderr)\n"
        "sys.exit(3)\n"}});
  ASSERT_TRUE(answer) << answer.error();
  // The invalid byte 0xFF is decoded as U+FFFD, EF BF BD in UTF-8. The script sees KELO_AI_CHECK
  // and PYTHONUTF8 set to 1 and runs under the name _kelo_aicheck.py.
  EXPECT_EQ(answer->dump(),
            Json({{"stdout", "检查 1 1 _kelo_aicheck.py\nbad\xEF\xBF\xBD\n"},
                  {"stderr", "oops\n"},
                  {"code", 3},
                  {"timedOut", false}})
                .dump());
  EXPECT_FALSE(ScriptLeft());
}

// Megabytes on both pipes neither block the child nor read as a time-out.
TEST_F(AiCheckTest, LargeOutputIsNotATimeout) {
  // 4000 lines of 512 bytes on each stream, about 2 MB apiece, must all arrive within the 10 s
  // limit.
  auto result = AiCheck(kSystemPython, dir_.path().string(),
                        "import sys\n"
                        "for i in range(4000):\n"
                        "    sys.stdout.write('o' * 511 + '\\n')\n"
                        "    sys.stderr.write('e' * 511 + '\\n')\n",
                        10s);
  ASSERT_TRUE(result) << result.error();
  EXPECT_FALSE(result->timed_out);
  EXPECT_EQ(result->code, 0);
  EXPECT_EQ(result->stdout_text.size(), 4000u * 512);
  EXPECT_EQ(result->stderr_text.size(), 4000u * 512);
}

// A script that never ends is killed at the limit with what it printed so far.
TEST_F(AiCheckTest, EndlessScriptTimesOut) {
  auto start = std::chrono::steady_clock::now();
  // With a 1 s limit the run must end well under 5 s. A killed script has no exit code, which
  // ToJson writes as null, and output printed before the kill is kept.
  auto result = AiCheck(kSystemPython, dir_.path().string(),
                        "import time\nprint('start', flush=True)\nwhile True: time.sleep(1)\n",
                        1s);
  ASSERT_TRUE(result) << result.error();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_TRUE(result->timed_out);
  EXPECT_FALSE(result->code.has_value());
  EXPECT_EQ(result->stdout_text, "start\n");
  EXPECT_EQ(result->ToJson()["code"], nullptr);
  EXPECT_FALSE(ScriptLeft());
}

TEST_F(AiCheckTest, Refusals) {
  const std::string dir = dir_.path().string();
  struct Case {
    std::string python, dir, error;
  } cases[] = {
      {kSystemPython, dir + "/missing", "工程目录不存在: " + dir + "/missing"},
      {"  ", dir, "没有配置 Python 解释器"},
      {"/no/such/python", dir, "启动 Python 失败: No such file or directory"},
  };
  // Each refusal returns its exact message: for a missing folder, a blank interpreter setting, and
  // an interpreter that cannot start.
  for (const auto& c : cases) {
    auto result = AiCheck(c.python, c.dir, "print(1)\n");
    ASSERT_FALSE(result) << c.error;
    EXPECT_EQ(result.error(), c.error);
  }
  EXPECT_FALSE(ScriptLeft());
}

}  // namespace
}  // namespace kelo::python
