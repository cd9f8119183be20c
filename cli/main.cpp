// kelo: the project command line. Runs one project command, or a batch, against a project folder
// (--dir, $KELO_PROJECT or the working folder) and prints the result envelope as JSON
// (--pretty for people). Exits 0 when the command succeeded, 1 otherwise.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "kelo/commands/runner.hpp"
#include "kelo/common/json_text.hpp"
#include "kelo/files/disk_fs.hpp"
#include "kelo/platform/memory.hpp"
#include "kelo/platform/process.hpp"
#include "kelo/platform/system_time.hpp"
#include "kelo/projects/program_runner.hpp"
#include "mcp_stdio.hpp"

namespace {

std::optional<std::string> ReadStdin(bool explicit_request) {
  if (!explicit_request && ::isatty(STDIN_FILENO)) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  // Nothing piped in (an empty or closed input) is the same as no input, unless asked for.
  if (!explicit_request && text.empty()) return std::nullopt;
  return text;
}

std::optional<std::string> GetEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string WorkingDir() {
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  return ec ? std::string() : cwd.string();
}

// The interpreter `run` starts by default: the system's Python 3 (which has tkinter on Linux
// distributions that package it), else whatever "python3" is on PATH.
std::string DefaultPython() {
#ifdef _WIN32
  return "python";
#else
  std::error_code ec;
  return std::filesystem::exists("/usr/bin/python3", ec) ? "/usr/bin/python3" : "python3";
#endif
}

}  // namespace

int main(int argc, char** argv) {
  kelo::platform::PrepareHeapForBatchWork();
  std::vector<std::string> tokens;
  bool pretty = false;
  bool flags_done = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!flags_done && arg == "--") flags_done = true;
    if (!flags_done && arg == "--pretty") {
      pretty = true;
      continue;
    }
    if (!flags_done && tokens.empty() && (arg == "--version" || arg == "-v")) arg = "version";
    if (!flags_done && tokens.empty() && (arg == "--help" || arg == "-h")) arg = "help";
    tokens.push_back(std::move(arg));
  }

  kelo::files::DiskFs fs;
  kelo::platform::SystemClock clock;
  kelo::platform::SystemRandom random;
  kelo::projects::ProcessProgramRunner programs;
  kelo::commands::CommandEnv env;
  env.fs = &fs;
  env.clock = &clock;
  env.random = &random;
  env.cwd = WorkingDir();
  env.get_env = GetEnv;
  env.read_stdin = ReadStdin;
  env.programs = &programs;
  env.host_version = std::string("native ") + KELO_VERSION;
  env.default_python = DefaultPython();
  env.keep_opened_project = true;
  if (std::string stamp = kelo::platform::ExecutableStamp(); !stamp.empty()) {
    env.generator_stamp = std::string("kelo ") + KELO_VERSION + " " + stamp;
  }

  // `kelo mcp`: a server for outside AI tools instead of one command.
  if (!tokens.empty() && tokens[0] == "mcp") {
    return kelo::cli::RunMcp(std::vector<std::string>(tokens.begin() + 1, tokens.end()), env);
  }

  kelo::commands::CommandRunner runner(env);
  kelo::Json envelope = runner.RunArgs(tokens);
  std::string text = kelo::WriteJsJson(envelope, pretty ? 2 : 0);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  bool ok = envelope.value("ok", false);
  // A batch reports its own outcome inside its data.
  if (ok && envelope["data"].is_object() && envelope["data"].contains("failed")) {
    ok = envelope["data"].value("ok", false);
  }
  // The opened project is not taken apart: the process ends here.
  std::fflush(stdout);
  std::_Exit(ok ? 0 : 1);
}
