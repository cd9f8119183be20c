/*
 * Runs a supplied check script with the configured Python interpreter inside a project folder and
 * returns its decoded output and exit status. AiCheck first checks the folder and the interpreter,
 * then writes the script under a fixed name into the folder and runs it with a time limit. A
 * ScriptFile guard removes the script on every return after the write.
 */
#include "kelo/python/ai_check.hpp"

#include <filesystem>

#include "kelo/common/names.hpp"
#include "kelo/platform/files.hpp"
#include "kelo/platform/process.hpp"
#include "kelo/runner/utf8_stream.hpp"

namespace kelo::python {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScriptName = "_kelo_aicheck.py";

// The whole output is fed to the stream decoder at once, followed by Finish for the end of the
// stream.
std::string Lossy(const std::string& bytes) {
  runner::Utf8StreamDecoder decoder;
  return decoder.Feed(bytes) + decoder.Finish();
}

// Removes the script however the run ended.
class ScriptFile {
 public:
  explicit ScriptFile(fs::path path) : path_(std::move(path)) {}
  ~ScriptFile() {
    std::error_code ec;
    fs::remove(path_, ec);
  }
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;

 private:
  fs::path path_;
};

}  // namespace

Json AiCheckResult::ToJson() const {
  return {{"stdout", stdout_text},
          {"stderr", stderr_text},
          {"code", code ? Json(*code) : Json(nullptr)},
          {"timedOut", timed_out}};
}

Result<AiCheckResult> AiCheck(const std::string& python, const std::string& dir,
                              const std::string& script, std::chrono::milliseconds limit) {
  const fs::path folder = names::TrimSpace(dir);
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return Error("工程目录不存在: " + dir);
  const std::string interpreter = names::TrimSpace(python);
  if (interpreter.empty()) return Error("没有配置 Python 解释器");

  const fs::path script_path = folder / kScriptName;
  if (auto written = platform::WriteFileAtomic(script_path, script); !written) {
    return Error("写检查脚本失败: " + written.error());
  }
  ScriptFile cleanup(script_path);

  platform::SpawnOptions options;
  // The script is named relative to cwd, which is the project folder it was written to.
  options.argv = {interpreter, kScriptName};
  options.cwd = folder;
  options.env = {{"PYTHONIOENCODING", "utf-8"}, {"PYTHONUTF8", "1"}, {"KELO_AI_CHECK", "1"}};
  options.pipe_stdin = false;
  auto run = platform::RunCapture(options, "", limit);
  if (!run) return Error("启动 Python 失败: " + run.error());

  AiCheckResult result;
  result.stdout_text = Lossy(run->out);
  result.stderr_text = Lossy(run->err);
  result.timed_out = run->timed_out;
  // On a timeout or an unknown status, code stays empty, and ToJson sends null for it.
  if (!run->timed_out && run->code != platform::Process::kStatusUnknown) result.code = run->code;
  return result;
}

}  // namespace kelo::python
