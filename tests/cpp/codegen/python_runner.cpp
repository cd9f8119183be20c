/*
 * Helpers for the codegen tests: a temporary directory removed with its owner, binary file reads
 * and writes, checks for python3 and for a display, and a runner that starts /usr/bin/python3
 * through the shell under `timeout`. The runner sends stdout and stderr to files in its own
 * temporary directory and reads them back before that directory is deleted.
 */
#include "python_runner.hpp"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace kelo::codegen::testing {
namespace fs = std::filesystem;
namespace {

// Wraps the argument in single quotes for a POSIX shell. An embedded quote closes the string, adds
// an escaped quote and reopens it, so it's becomes 'it'\''s'.
std::string Quote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

bool OnPath(const std::string& program) {
  // `command -v` exits with 0 only when the program is found. Its output is discarded, so only the
  // exit status matters.
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

TempDir::TempDir() {
  std::random_device rd;
  // The name combines a random_device value with steady-clock ticks, so two test runs at the same
  // time are unlikely to share a directory.
  path_ = fs::temp_directory_path() / ("kelo_codegen_" + std::to_string(rd()) + "_" +
                                       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing, and a failed removal is ignored.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  // Binary mode writes the text byte for byte, so CRLF test inputs stay CRLF on every platform.
  std::ofstream out(file, std::ios::binary);
  out << text;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFiles(const fs::path& dir, const std::vector<GeneratedFile>& files) {
  for (const auto& f : files) WriteText(dir / f.rel, f.content);
}

// Only this fixed path is checked, because RunPython always starts exactly this interpreter.
bool HavePython() { return fs::exists("/usr/bin/python3"); }

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  // A window can be shown when DISPLAY is set and not empty, or when xvfb-run can supply a virtual
  // one.
  return (display && *display) || OnPath("xvfb-run");
}

PyRun RunPython(const std::vector<std::string>& args, const fs::path& cwd, bool window, int timeout_s) {
  TempDir logs;
  // For `window`, xvfb-run -a is added only when no display is set. The -a option picks a free
  // server number.
  std::string command = "cd " + Quote(cwd.string()) + " && timeout " + std::to_string(timeout_s) + " ";
  const char* display = std::getenv("DISPLAY");
  if (window && !(display && *display)) command += "xvfb-run -a ";
  command += "/usr/bin/python3";
  for (const auto& a : args) command += " " + Quote(a);
  command += " >" + Quote((logs.path() / "out").string()) + " 2>" + Quote((logs.path() / "err").string());
  PyRun run;
  // The result is a wait status, and WEXITSTATUS gives python's exit code or the one `timeout`
  // reports when it stops the run (124).
  int status = std::system(command.c_str());
  // A run that did not exit normally is reported as -1.
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Both logs are read before `logs` goes out of scope and its directory is removed.
  run.out = ReadText(logs.path() / "out");
  run.err = ReadText(logs.path() / "err");
  return run;
}

PyRun CompileAll(const fs::path& dir) {
  // The script path is absolute, so the run can use the target directory as its working directory.
  return RunPython({TestScript("compile_all.py").string(), dir.string()}, dir);
}

// KELO_SOURCE_DIR must be defined by the build, so helper scripts are found wherever the test
// binary runs.
fs::path TestScript(const std::string& name) { return fs::path(KELO_SOURCE_DIR) / "tests/cpp/codegen" / name; }

}  // namespace kelo::codegen::testing
