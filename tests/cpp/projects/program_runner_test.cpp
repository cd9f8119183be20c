// `kelo run`'s child programs: output caps with both pipes drained, input, the time limit with
// a stop request and then a kill, and a program that cannot start.
#include <gtest/gtest.h>

#include "kelo/projects/program_runner.hpp"

namespace kelo::projects {
namespace {

commands::ProgramRequest Shell(const std::string& script, int timeout_ms = 10000) {
  commands::ProgramRequest request;
  request.argv = {"/bin/sh", "-c", script};
  request.timeout_ms = timeout_ms;
  return request;
}

// A child that writes far more than the cap to both streams must finish (neither pipe may fill
// up and block it) and each stream keeps exactly the cap in characters.
TEST(ProgramRunner, CapsBothStreamsInCharactersAndDrainsThePipes) {
  ProcessProgramRunner runner;
  auto request = Shell("i=0; while [ $i -lt 3000 ]; do echo 中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中; "
                       "echo errerrerrerrerrerrerrerrerrerrerrerrerrerrerrerrerrerrerrerrerrerrerrerrerrerrerrerrerr >&2; "
                       "i=$((i+1)); done; exit 3");
  request.output_cap = 100000;
  auto result = runner.Run(request);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->exit_code, 3);
  EXPECT_FALSE(result->timed_out);
  size_t chars = 0;
  for (unsigned char c : result->out) chars += (c & 0xC0) != 0x80;
  EXPECT_EQ(chars, 100000u);
  EXPECT_EQ(result->err.size(), 100000u);
}

TEST(ProgramRunner, InputIsWrittenAndClosed) {
  ProcessProgramRunner runner;
  auto request = Shell("cat; echo done");
  request.input = "line one\n";
  auto result = runner.Run(request);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->out, "line one\ndone\n");
}

// After the limit the child is asked to stop; one that ignores the request is killed 1.5 s
// later, and the run reports that the limit struck.
TEST(ProgramRunner, TimeLimitStopsThenKills) {
  ProcessProgramRunner runner;
  auto polite = runner.Run(Shell("trap 'echo stopping; exit 5' TERM; while true; do sleep 0.05; done", 300));
  ASSERT_TRUE(polite);
  EXPECT_TRUE(polite->timed_out);
  EXPECT_EQ(polite->exit_code, 5);
  EXPECT_EQ(polite->out, "stopping\n");

  auto stubborn = runner.Run(Shell("trap '' TERM; while true; do sleep 0.05; done", 300));
  ASSERT_TRUE(stubborn);
  EXPECT_TRUE(stubborn->timed_out);
  EXPECT_EQ(stubborn->exit_code, 128 + 9);
  EXPECT_GE(stubborn->ms, 1700);
  EXPECT_LT(stubborn->ms, 6000);
}

TEST(ProgramRunner, AProgramThatCannotStartFails) {
  ProcessProgramRunner runner;
  commands::ProgramRequest request;
  request.argv = {"/no/such/python3", "main.py"};
  EXPECT_FALSE(runner.Run(request));
}

}  // namespace
}  // namespace kelo::projects
