/*
 * Creates a Python virtual environment called `name` under `parent` by running `base_python -m
 * venv`. The interpreter path and the name are checked first. A target that already holds an
 * interpreter is reused only when it also has a pyvenv.cfg, and refused otherwise. When the child
 * fails, the error text comes from its decoded stdout and stderr, with the exit code as the
 * fallback.
 */
#include "kelo/python/venv.hpp"

#include <cctype>

#include "kelo/common/names.hpp"
#include "kelo/platform/process.hpp"
#include "kelo/python/interpreters.hpp"
#include "kelo/runner/utf8_stream.hpp"

namespace kelo::python {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Creating an environment copies pip in; slow disks take a while, a hung child is cut off.
constexpr auto kVenvLimit = 600s;

// Accepts only characters that std::isalnum passes, plus '_', '-' and '.', and rejects names made
// only of dots. For example, "my.env" passes, "..." fails and "a b" fails on the space.
bool IsEnvName(const std::string& name) {
  if (name.empty()) return false;
  // "." and ".." pass the character rule but name the parent or a folder above it.
  if (name.find_first_not_of('.') == std::string::npos) return false;
  for (unsigned char c : name) {
    if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
  }
  return true;
}

// Feed decodes the complete sequences, and Finish flushes any incomplete one at the end, so the
// whole buffer turns into text in a single call.
std::string Lossy(const std::string& bytes) {
  runner::Utf8StreamDecoder decoder;
  return decoder.Feed(bytes) + decoder.Finish();
}

}  // namespace

Result<fs::path> CreateVenv(const std::string& base_python, const std::string& parent,
                            const std::string& name) {
  const std::string base = names::TrimSpace(base_python);
  std::error_code ec;
  if (base.empty() || !fs::exists(base, ec)) return Error("基础解释器不存在：" + base);
  const std::string env_name = names::TrimSpace(name);
  if (!IsEnvName(env_name)) return Error("环境名只能包含字母、数字、_、-、.");

  const fs::path folder = fs::path(names::TrimSpace(parent));
  const fs::path target = folder / env_name;
  // A folder that has an interpreter but no pyvenv.cfg is refused, so that an unrelated Python
  // install is never handed back as an environment.
  if (auto existing = InterpreterInside(target)) {
    if (fs::is_regular_file(target / "pyvenv.cfg", ec)) return *existing;
    return Error("目录已存在且不是 venv：" + target.string());
  }
  // An empty parent leaves the target relative to the working directory, and no folder needs
  // creating.
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) return Error(ec.message());
  }

  platform::SpawnOptions options;
  options.argv = {base, "-m", "venv", target.string()};
  options.pipe_stdin = false;
  auto run = platform::RunCapture(options, "", kVenvLimit);
  if (!run) return Error(run.error());
  // A timeout counts as a failure even when the exit code is 0.
  if (run->code != 0 || run->timed_out) {
    std::string text = Lossy(run->out);
    const std::string err = Lossy(run->err);
    // Stderr goes after stdout, with a separating newline only when both are non-empty.
    if (!err.empty()) text += (text.empty() ? "" : "\n") + err;
    text = names::TrimSpace(text);
    if (!text.empty()) return Error(text);
    return Error("python -m venv 失败（退出码 " + std::to_string(run->code) + "）");
  }
  if (auto created = InterpreterInside(target)) return *created;
  return Error("venv 创建成功但找不到 python：" + target.string());
}

}  // namespace kelo::python
