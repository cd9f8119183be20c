/*
 * Asks an interpreter whether a module imports or whether pip can install into it, builds pip
 * install arguments, and turns a pip failure log into a kind and a list of retry steps. The kind
 * returned by ClassifyPipFailure is the key PipRetrySteps takes. Each step's arguments have the
 * shape PipInstallArguments accepts as extra arguments, placed before the package name.
 */
#include "kelo/python/packages.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "kelo/common/names.hpp"
#include "kelo/platform/process.hpp"

namespace kelo::python {
namespace {

using namespace std::chrono_literals;

// An import that never returns (a module that waits on a device) must not hold a worker forever.
constexpr auto kImportLimit = 60s;

constexpr const char* kMirrorIndex = "https://pypi.tuna.tsinghua.edu.cn/simple";
constexpr const char* kOfficialIndex = "https://pypi.org/simple";

// Classes are tested in array order, and the first class with a matching marker decides the kind.
struct FailureClass {
  const char* kind;
  std::vector<std::string_view> markers;
};

// A function-local static, built once on first use.
const std::array<FailureClass, 3>& FailureClasses() {
  static const std::array<FailureClass, 3> classes = {{
      {"no-distribution",
       {"Could not find a version that satisfies the requirement",
        "No matching distribution found", "from versions: none"}},
      {"permission",
       {"Permission denied", "Access is denied", "WinError 5", "拒绝访问",
        "Could not install packages due to an OSError"}},
      {"network",
       {"Could not connect", "Connection error", "Connection refused", "Connection reset",
        "Connection timed out", "Read timed out", "TLS", "SSL", "certificate verify failed",
        "NewConnectionError", "Temporary failure in name resolution", "Network is unreachable",
        "retrying after connection broken"}},
  }};
  return classes;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// "Nuitka==2.4" and "nuitka" are both the package nuitka.
bool IsNuitka(std::string_view pkg) {
  // The name ends at the first version, extras, marker or space character, so "Nuitka[onefile]>=2"
  // becomes "nuitka".
  std::string name = Lower(names::TrimSpace(pkg));
  auto end = name.find_first_of("<>=!~[; ");
  return name.substr(0, end) == "nuitka";
}

}  // namespace

bool HasPythonModule(const std::string& python, const std::string& module) {
  platform::SpawnOptions options;
  // The module name travels as argv[1], not inside the code string, so it is never parsed as
  // Python source.
  options.argv = {python, "-c", "import importlib, sys; importlib.import_module(sys.argv[1])",
                  module};
  options.pipe_stdin = options.pipe_stdout = options.pipe_stderr = false;
  auto run = platform::RunCapture(options, "", kImportLimit);
  // A failed start, a timeout and an import error all give false.
  return run && !run->timed_out && run->code == 0;
}

std::string PipInstallBlocker(const std::string& python) {
  platform::SpawnOptions options;
  // 3: no pip; 4: a system interpreter managed by the system's package manager.
  options.argv = {python, "-c",
                  "import importlib.util as u, os, sys, sysconfig\n"
                  "if u.find_spec('pip') is None: sys.exit(3)\n"
                  "managed = os.path.isfile(os.path.join(sysconfig.get_path('stdlib'), 'EXTERNALLY-MANAGED'))\n"
                  "sys.exit(4 if managed and sys.prefix == sys.base_prefix else 0)"};
  options.pipe_stdin = options.pipe_stdout = options.pipe_stderr = false;
  auto run = platform::RunCapture(options, "", kImportLimit);
  // Timeouts and any exit code other than 0, 3 and 4, such as a crash, count as broken.
  if (!run || run->timed_out) return "broken";
  if (run->code == 0) return "";
  if (run->code == 3) return "no-pip";
  if (run->code == 4) return "system";
  return "broken";
}

Result<std::vector<std::string>> PipInstallArguments(const std::string& pkg,
                                                     const std::vector<std::string>& extra_args) {
  // A leading dash would make pip read the package as an option. Only the trimmed start is
  // checked.
  if (names::TrimSpace(pkg).starts_with("-")) return Error("包名不能以 - 开头：" + pkg);
  std::vector<std::string> args = {"-m", "pip", "install", "--disable-pip-version-check"};
  for (const auto& raw : extra_args) {
    std::string arg = names::TrimSpace(raw);
    if (!arg.empty()) args.push_back(std::move(arg));
  }
  // The package comes last, after the blank extras have been dropped.
  args.push_back(pkg);
  return args;
}

std::string ClassifyPipFailure(std::string_view errors) {
  // Both sides are lowercased, so "ssl error" matches the marker "SSL".
  const std::string text = Lower(errors);
  for (const auto& c : FailureClasses()) {
    for (auto marker : c.markers) {
      // The first hit wins, so a log that contains both "No matching distribution found" and "SSL"
      // is classed no-distribution.
      if (text.find(Lower(marker)) != std::string::npos) return c.kind;
    }
  }
  return "other";
}

std::vector<PipRetryStep> PipRetrySteps(std::string_view kind, std::string_view pkg) {
  using Args = std::vector<std::string>;
  // For nuitka, an extra first step allows source builds, and both index steps also carry
  // --no-binary=:all:. Other packages get only the two index steps.
  if (kind == "no-distribution") {
    const bool nuitka = IsNuitka(pkg);
    auto with_source = [&](Args args) {
      if (nuitka) args.push_back("--no-binary=:all:");
      return args;
    };
    std::vector<PipRetryStep> steps;
    if (nuitka) {
      steps.push_back({"允许从源码包安装（Nuitka 在部分 Python 版本没有 wheel）",
                       {"--no-binary=:all:"}});
    }
    steps.push_back({"换清华镜像重试", with_source({"-i", kMirrorIndex})});
    steps.push_back({"换官方 PyPI 重试", with_source({"-i", kOfficialIndex})});
    return steps;
  }
  if (kind == "network") {
    // Network failures also raise pip's timeout to 60 seconds and its retries to 3.
    return {{"换清华镜像并延长超时重试", {"-i", kMirrorIndex, "--timeout", "60", "--retries", "3"}},
            {"换官方 PyPI 重试", {"-i", kOfficialIndex, "--timeout", "60", "--retries", "3"}}};
  }
  if (kind == "other") return {{"换清华镜像重试", {"-i", kMirrorIndex}}};
  // permission and any unknown kind get no retry steps.
  return {};
}

}  // namespace kelo::python
