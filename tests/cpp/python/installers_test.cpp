/*
 * Tests the rule for accepted Python versions and the installer commands reached through
 * host::RunCommand. The version test feeds strings to CheckPythonVersion and treats an empty
 * expected error as acceptance. The command test puts two-byte placeholder files in the system
 * temp directory and in a separate folder, then runs each command with a throwaway HostState and
 * NullEventSink. Every case must come back as an error. Path and name checks are reported first,
 * and a path that passes them ends at the package-manager message instead of anything being
 * downloaded or run. The files the test created are removed at the end.
 */
#include "kelo/python/installers.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "kelo/common/text.hpp"
#include "kelo/host/command.hpp"
#include "runner/test_support.hpp"

namespace kelo::python {
namespace {

namespace fs = std::filesystem;
using kelo::testing::TempDir;
using kelo::testing::WriteText;

// Accepted versions are three dot-separated numbers, trimmed, between 3.8 and 3.13. For example
// "3.14.0" parses but is out of range. "3.11" has too few parts and gets the format message with a
// hint. "3.x.1" and "3.11." get the format message without the hint.
TEST(InstallersTest, PythonVersionRule) {
  struct Case {
    const char* version;
    const char* error;  // empty: accepted
  } cases[] = {
      {"3.11.9", ""},
      {" 3.8.0 ", ""},
      {"3.13.1", ""},
      {"3.14.0", "只支持 Python 3.8 ~ 3.13：3.14.0"},
      {"3.7.9", "只支持 Python 3.8 ~ 3.13：3.7.9"},
      {"2.7.18", "只支持 Python 3.8 ~ 3.13：2.7.18"},
      {"3.11", "版本号格式不正确：3.11（应形如 3.11.9）"},
      {"3.11.9.1", "版本号格式不正确：3.11.9.1（应形如 3.11.9）"},
      {"3.x.1", "版本号格式不正确：3.x.1"},
      {"3.11.", "版本号格式不正确：3.11."},
      {"3.-1.0", "版本号格式不正确：3.-1.0"},
  };
  for (const auto& c : cases) {
    auto checked = CheckPythonVersion(c.version);
    // The expected error is a C string, so a first character of zero means the case must be
    // accepted.
    if (*c.error == '\0') {
      EXPECT_TRUE(checked) << c.version << ": " << checked.error();
    } else {
      // This is ASSERT rather than EXPECT so error() is never read from a successful result.
      ASSERT_FALSE(checked) << c.version;
      EXPECT_EQ(checked.error(), c.error);
    }
  }
}

// The installer commands check their arguments as on the system they are for, then name the
// package manager: nothing is downloaded or run.
TEST(InstallersTest, CommandsCheckArgumentsThenNameThePackageManager) {
  host::HostState state;
  host::NullEventSink sink;
  host::CommandContext ctx{state, sink, nullptr, nullptr, {}};
  const fs::path temp = fs::temp_directory_path();
  // The process id goes into the file names, so concurrent runs of the suite do not share or
  // delete each other's files.
  const std::string tag = std::to_string(::getpid());
  // The name has the shape of a downloaded Python installer and the file sits in the temp
  // directory, so it passes every check and reaches the package-manager answer.
  const fs::path in_temp = temp / ("kelo-python-3.11." + tag + "-amd64.exe");
  const fs::path misnamed = temp / ("kelo-test-" + tag + ".exe");
  const fs::path rustup = temp / "kelo-rustup-init.exe";
  TempDir elsewhere;
  // The name is correct but the folder is not the temp directory, so the command refuses it as
  // lying outside.
  const fs::path outside = elsewhere / "kelo-python-3.11.9-amd64.exe";
  for (const auto& f : {in_temp, misnamed, outside}) WriteText(f, "MZ");
  // The rustup name carries no tag and may already exist, so the test removes it only if it wrote
  // it.
  const bool own_rustup = !fs::exists(rustup);
  if (own_rustup) WriteText(rustup, "MZ");

  struct Case {
    const char* command;
    Json args;
    std::string error;
  } cases[] = {
      {"download_python_installer", {{"version", "3.14.0"}}, "只支持 Python 3.8 ~ 3.13：3.14.0"},
      {"download_python_installer", {{"version", "3.11.9"}}, text::T(text::Lang::Zh, kPythonFromPackageManagerKey)},
      {"download_python_installer", {{"version", "3.11.9"}, {"lang", "en"}}, text::T(text::Lang::En, kPythonFromPackageManagerKey)},
      {"install_python_installer", {{"path", (temp / "kelo-none-amd64.exe").string()}},
       "安装包不存在，请重新下载"},
      {"install_python_installer", {{"path", misnamed.string()}}, "这不是 Kelo 下载的安装包"},
      {"install_python_installer", {{"path", outside.string()}}, "安装包不在临时目录里，已拒绝执行"},
      {"install_python_installer", {{"path", in_temp.string()}}, text::T(text::Lang::Zh, kPythonFromPackageManagerKey)},
      {"download_rustup_installer", Json::object(), kRustFromPackageManager},
      {"install_rustup_installer", {{"path", in_temp.string()}}, "这不是 Kelo 下载的 rustup 安装包"},
      {"install_rustup_installer", {{"path", rustup.string()}}, kRustFromPackageManager},
  };
  // Each command must fail. The error is compared exactly, and the arguments are dumped so a
  // failing case can be identified.
  for (const auto& c : cases) {
    auto answer = host::RunCommand(ctx, c.command, c.args);
    ASSERT_FALSE(answer) << c.command;
    EXPECT_EQ(answer.error(), c.error) << c.command << " " << c.args.dump();
  }
  // The file named by outside is removed together with its TempDir. Only the temp-directory files
  // need explicit removal.
  fs::remove(in_temp);
  fs::remove(misnamed);
  if (own_rustup) fs::remove(rustup);
}

}  // namespace
}  // namespace kelo::python
