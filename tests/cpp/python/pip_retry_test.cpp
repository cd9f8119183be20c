/*
 * Tests retry planning for pip installs that fail. ClassifyPipFailure sorts pip's error text into
 * a class, and PipRetrySteps turns a class and a package into labelled lists of extra pip
 * arguments. The pip_retry_plan command runs both on a log and answers the class and the steps as
 * JSON.
 */
#include <gtest/gtest.h>

#include <string>

#include "kelo/host/command.hpp"
#include "kelo/python/packages.hpp"
#include "runner/test_support.hpp"

namespace kelo::python {
namespace {

// pip's own error texts, each with the class whose retries fit it. A wrong class means retries
// that cannot help (a mirror for a permission error) or none where one would.
TEST(PipRetryTest, ClassifiesPipErrors) {
  struct Case {
    const char* errors;
    const char* kind;
  } cases[] = {
      {"ERROR: Could not find a version that satisfies the requirement nuitka==9 (from versions: "
       "none)\nERROR: No matching distribution found for nuitka==9",
       "no-distribution"},
      {"ERROR: Could not install packages due to an OSError: [Errno 13] Permission denied: "
       "'/usr/lib/python3/dist-packages/x'",
       "permission"},
      {"拒绝访问。", "permission"},
      {"WARNING: Retrying (Retry(total=4)) after connection broken by "
       "'NewConnectionError(...)': /simple/requests/",
       "network"},
      {"ssl.SSLCertVerificationError: certificate verify failed", "network"},
      {"read timed out.", "network"},
      // Both kinds of message: a missing distribution wins over the network noise before it.
      {"WARNING: Retrying after connection broken\nERROR: No matching distribution found for x",
       "no-distribution"},
      {"error: subprocess-exited-with-error", "other"},
      {"", "other"},
  };
  // An empty log and unrecognised errors both fall into "other".
  for (const auto& c : cases) EXPECT_EQ(ClassifyPipFailure(c.errors), c.kind) << c.errors;
}

// Each step becomes its label, a colon, then its arguments separated by spaces. An empty step list
// gives an empty string.
std::string Describe(const std::vector<PipRetryStep>& steps) {
  std::string text;
  for (const auto& step : steps) {
    text += step.label + ":";
    for (const auto& arg : step.extra_args) text += " " + arg;
    text += "\n";
  }
  return text;
}

// A missing distribution tries the mirror and then the official index. For the Nuitka package, a
// source-build step comes first and its flag carries into both index steps. A network failure adds
// a longer timeout and retries. "other" gets the mirror only, and a permission error gets no
// steps, since another index cannot fix it.
TEST(PipRetryTest, RetryStepsPerClass) {
  const std::string mirror = "https://pypi.tuna.tsinghua.edu.cn/simple";
  const std::string official = "https://pypi.org/simple";
  struct Case {
    const char* kind;
    const char* pkg;
    std::string steps;
  } cases[] = {
      {"no-distribution", "pyinstaller",
       "换清华镜像重试: -i " + mirror + "\n换官方 PyPI 重试: -i " + official + "\n"},
      {"no-distribution", "Nuitka==2.4",
       "允许从源码包安装（Nuitka 在部分 Python 版本没有 wheel）: --no-binary=:all:\n"
       "换清华镜像重试: -i " + mirror + " --no-binary=:all:\n"
       "换官方 PyPI 重试: -i " + official + " --no-binary=:all:\n"},
      {"network", "cython",
       "换清华镜像并延长超时重试: -i " + mirror + " --timeout 60 --retries 3\n"
       "换官方 PyPI 重试: -i " + official + " --timeout 60 --retries 3\n"},
      {"other", "nuitka", "换清华镜像重试: -i " + mirror + "\n"},
      {"permission", "nuitka", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(PipRetrySteps(c.kind, c.pkg)), c.steps) << c.kind << " " << c.pkg;
  }
}

TEST(PipRetryTest, PlanCommandAnswersClassAndSteps) {
  host::HostState state;
  host::NullEventSink sink;
  host::CommandContext ctx{state, sink, nullptr, nullptr, {}};
  // "Connection refused" counts as a network error, so the answer has two steps, each with a label
  // and extraArgs, and the first step's arguments begin with -i.
  auto plan = host::RunCommand(ctx, "pip_retry_plan",
                               {{"pkg", "cython"}, {"log", "Connection refused"}});
  ASSERT_TRUE(plan) << plan.error();
  EXPECT_EQ((*plan)["kind"], "network");
  ASSERT_EQ((*plan)["steps"].size(), 2u);
  EXPECT_EQ((*plan)["steps"][0]["label"], "换清华镜像并延长超时重试");
  EXPECT_EQ((*plan)["steps"][1]["extraArgs"][0], "-i");
}

}  // namespace
}  // namespace kelo::python
