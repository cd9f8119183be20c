// Virtual environments and packages with the machine's real interpreter: one environment is
// created for the suite, found by detection, and gets a wheel built here installed into it
// (there is no package index on these machines).
#include <gtest/gtest.h>

#include <string>

#include "kelo/host/command.hpp"
#include "kelo/platform/process.hpp"
#include "kelo/python/packages.hpp"
#include "kelo/python/venv.hpp"
#include "kelo/runner/runner.hpp"
#include "runner/test_support.hpp"

namespace kelo::python {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kelo::testing::kSystemPython;
using kelo::testing::ReadText;
using kelo::testing::RecordingSink;
using kelo::testing::TempDir;
using kelo::testing::WriteExecutable;
using kelo::testing::WriteText;

class EnvironmentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempDir();
    project_ = root_->path() / "MyProj";
    created_ = new Result<fs::path>(CreateVenv(kSystemPython, project_.string(), ".venv"));
  }
  static void TearDownTestSuite() {
    delete created_;
    delete root_;
  }
  void TearDown() override {
    runner::StopTracked(state_);
    ASSERT_TRUE(runner::WaitForRunnerThreads(10s));
  }

  Result<Json> Call(std::string_view name, const Json& args) {
    return host::RunCommand(ctx_, name, args);
  }

  static TempDir* root_;
  static fs::path project_;
  static Result<fs::path>* created_;
  TempDir scratch_;
  host::HostState state_;
  RecordingSink sink_;
  host::CommandContext ctx_{state_, sink_, nullptr, nullptr, {}};
};

TempDir* EnvironmentTest::root_ = nullptr;
fs::path EnvironmentTest::project_;
Result<fs::path>* EnvironmentTest::created_ = nullptr;

// A new environment answers its interpreter; asking again reuses it; detection over the project
// folder finds it as a venv named after the project.
TEST_F(EnvironmentTest, CreatedEnvironmentIsReusedAndDetected) {
  ASSERT_TRUE(*created_) << created_->error();
  const fs::path python = project_ / ".venv" / "bin" / "python";
  EXPECT_EQ(**created_, python);
  EXPECT_TRUE(fs::exists(project_ / ".venv" / "pyvenv.cfg"));

  auto again = Call("create_venv", {{"basePython", kSystemPython},
                                    {"parent", " " + project_.string() + " "},
                                    {"name", ".venv"}});
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, python.string());

  auto found = Call("detect_pythons", {{"preferred", ""}, {"roots", {project_.string()}}});
  ASSERT_TRUE(found) << found.error();
  ASSERT_FALSE(found->empty());
  const Json& first = (*found)[0];
  EXPECT_EQ(first["path"], python.string());
  EXPECT_EQ(first["envKind"], "venv");
  EXPECT_EQ(first["envName"], "MyProj/.venv");
  EXPECT_EQ(first["hasTkinter"], true);
}

// Refusals and failures of create_venv, each with the user's message. A name of dots would put
// the environment into the parent folder or above it.
TEST_F(EnvironmentTest, CreateVenvRefusals) {
  const fs::path parent = scratch_.path();
  WriteExecutable(parent / "plain" / "bin" / "python", "exit 0\n");
  WriteExecutable(parent / "fails-loud", "echo 'Error: 磁盘已满' >&2\nexit 1\n");
  WriteExecutable(parent / "fails-quiet", "exit 2\n");
  WriteExecutable(parent / "does-nothing", "exit 0\n");
  const std::string p = parent.string();
  struct Case {
    std::string base, name, error;
  } cases[] = {
      {kSystemPython, "my env", "环境名只能包含字母、数字、_、-、."},
      {kSystemPython, "  ", "环境名只能包含字母、数字、_、-、."},
      {kSystemPython, "..", "环境名只能包含字母、数字、_、-、."},
      {kSystemPython, "a/b", "环境名只能包含字母、数字、_、-、."},
      {"/no/such/python3", "env1", "基础解释器不存在：/no/such/python3"},
      {kSystemPython, "plain", "目录已存在且不是 venv：" + p + "/plain"},
      {p + "/fails-loud", "env2", "Error: 磁盘已满"},
      {p + "/fails-quiet", "env3", "python -m venv 失败（退出码 2）"},
      {p + "/does-nothing", "env4", "venv 创建成功但找不到 python：" + p + "/env4"},
  };
  for (const auto& c : cases) {
    auto made = Call("create_venv", {{"basePython", c.base}, {"parent", p}, {"name", c.name}});
    ASSERT_FALSE(made) << c.name;
    EXPECT_EQ(made.error(), c.error) << c.name;
  }
  EXPECT_FALSE(fs::exists(parent / "pyvenv.cfg"));
}

// pip runs as the tracked child with the fixed options, the trimmed extra arguments and then the
// package; leaving extraArgs out and passing an empty list are the same call.
TEST_F(EnvironmentTest, PipInstallArgumentVector) {
  WriteExecutable(scratch_ / "fake-python", "for a in \"$@\"; do printf '<%s>' \"$a\"; done\n");
  const std::string python = (scratch_ / "fake-python").string();
  const std::string fixed = "<-m><pip><install><--disable-pip-version-check>";
  struct Case {
    Json extra;
    std::string argv;
  } cases[] = {
      {nullptr, fixed + "<requests>"},
      {Json::array(), fixed + "<requests>"},
      {{"  --no-index ", "", "   ", "-i", "https://example.invalid/simple"},
       fixed + "<--no-index><-i><https://example.invalid/simple><requests>"},
  };
  for (const auto& c : cases) {
    sink_.Clear();
    Json args = {{"python", python}, {"pkg", "requests"}, {"dir", scratch_.path().string()}};
    if (!c.extra.is_null()) args["extraArgs"] = c.extra;
    auto pid = Call("pip_install", args);
    ASSERT_TRUE(pid) << pid.error();
    ASSERT_TRUE(sink_.WaitForExit());
    EXPECT_EQ(sink_.Output(), c.argv);
    EXPECT_EQ(sink_.Exits(), std::vector<Json>{Json(0)});
  }

  // A package that starts with "-" would be read as an option (-r file, --target …).
  sink_.Clear();
  for (const char* pkg : {"-rrequirements.txt", " --target=/tmp/x"}) {
    auto refused = Call("pip_install",
                        {{"python", python}, {"pkg", pkg}, {"dir", scratch_.path().string()}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), std::string("包名不能以 - 开头：") + pkg);
  }
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(sink_.Events().empty());
}

// Writes a minimal wheel of the module kelo_probe_pkg and answers its path.
fs::path BuildWheel(const fs::path& dir) {
  WriteText(dir / "make_wheel.py",
            "import zipfile, sys\n"
            "name = 'kelo_probe_pkg-0.1-py3-none-any.whl'\n"
            "info = 'kelo_probe_pkg-0.1.dist-info/'\n"
            "files = {\n"
            "  'kelo_probe_pkg/__init__.py': 'VALUE = 42\\n',\n"
            "  info + 'METADATA': 'Metadata-Version: 2.1\\nName: kelo-probe-pkg\\nVersion: 0.1\\n',\n"
            "  info + 'WHEEL': 'Wheel-Version: 1.0\\nGenerator: kelo-test\\n"
            "Root-Is-Purelib: true\\nTag: py3-none-any\\n',\n"
            "}\n"
            "with zipfile.ZipFile(name, 'w') as z:\n"
            "    for path, text in files.items():\n"
            "        z.writestr(path, text)\n"
            "    z.writestr(info + 'RECORD', ''.join(p + ',,\\n' for p in files) + info + 'RECORD,,\\n')\n"
            "print(name)\n");
  platform::SpawnOptions options;
  options.argv = {kSystemPython, "make_wheel.py"};
  options.cwd = dir;
  auto run = platform::RunCapture(options, "", 30s);
  EXPECT_TRUE(run && run->code == 0) << (run ? run->err : run.error());
  return dir / "kelo_probe_pkg-0.1-py3-none-any.whl";
}

// A real install into the suite's environment, streamed as events, then seen by the module check.
TEST_F(EnvironmentTest, PipInstallsALocalWheelIntoTheEnvironment) {
  ASSERT_TRUE(*created_) << created_->error();
  const std::string python = created_->value().string();
  const fs::path wheel = BuildWheel(scratch_.path());
  ASSERT_TRUE(fs::exists(wheel));
  EXPECT_FALSE(HasPythonModule(python, "kelo_probe_pkg"));

  auto pid = Call("pip_install", {{"python", python},
                                  {"pkg", wheel.string()},
                                  {"dir", scratch_.path().string()},
                                  {"extraArgs", {"--no-index", " "}}});
  ASSERT_TRUE(pid) << pid.error();
  ASSERT_TRUE(sink_.WaitForExit(120s));
  EXPECT_EQ(sink_.Exits(), std::vector<Json>{Json(0)}) << sink_.Output();
  EXPECT_NE(sink_.Output("stdout").find("Successfully installed kelo-probe-pkg-0.1"),
            std::string::npos)
      << sink_.Output();

  auto has = Call("has_python_module", {{"python", python}, {"module", "kelo_probe_pkg"}});
  ASSERT_TRUE(has) << has.error();
  EXPECT_EQ(*has, true);
  EXPECT_FALSE(HasPythonModule(kSystemPython, "kelo_probe_pkg"));
}

// The module name is data: names that would be code if pasted into "import …" run nothing.
TEST_F(EnvironmentTest, ModuleCheckNeverRunsTheName) {
  const std::string marker = (scratch_ / "pwned").string();
  struct Case {
    std::string module;
    bool present;
  } cases[] = {
      {"json", true},
      {"xml.etree.ElementTree", true},
      {"kelo_no_such_module", false},
      {"", false},
      {"os; open('" + marker + "', 'w')", false},
      {"os\nopen('" + marker + "', 'w')", false},
      {"__import__('os').system('touch " + marker + "')", false},
      {"-c", false},
  };
  for (const auto& c : cases) {
    auto has = Call("has_python_module", {{"python", kSystemPython}, {"module", c.module}});
    ASSERT_TRUE(has) << has.error();
    EXPECT_EQ(*has, c.present) << c.module;
  }
  EXPECT_FALSE(fs::exists(marker));
  auto missing = Call("has_python_module", {{"python", "/no/such/python"}, {"module", "json"}});
  ASSERT_TRUE(missing);
  EXPECT_EQ(*missing, false);
}

// has_pyinstaller asks for exactly the module PyInstaller.
TEST_F(EnvironmentTest, PyInstallerCheckAsksForItsModule) {
  const fs::path log = scratch_ / "argv.txt";
  WriteExecutable(scratch_ / "fake-python",
                  "printf '%s|' \"$@\" > '" + log.string() + "'\n"
                  "[ \"$3\" = PyInstaller ]\n");
  auto has = Call("has_pyinstaller", {{"python", (scratch_ / "fake-python").string()}});
  ASSERT_TRUE(has) << has.error();
  EXPECT_EQ(*has, true);
  EXPECT_TRUE(ReadText(log).ends_with("|PyInstaller|")) << ReadText(log);
}

}  // namespace
}  // namespace kelo::python
