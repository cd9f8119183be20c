// kelo: the project command line. Runs one project command, or a batch, against a project folder
// (--dir, $KELO_PROJECT or the working folder) and prints the result envelope as JSON
// (--pretty for people). Help is printed as plain text on a terminal or with --text. Exits 0
// when the command succeeded (for `run`: when the program exited with 0; for `batch` and
// `check`: when nothing failed), 1 otherwise.
#include <unistd.h>

#include <algorithm>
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
#include "kelo/projects/editor_mark.hpp"
#include "kelo/projects/program_runner.hpp"
#include "kelo/settings/settings_store.hpp"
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

// The interface language the user chose in the studio's settings: generated texts follow it
// when a command has no --lang.
kelo::text::Lang SettingsLang() {
  const kelo::Json settings = kelo::settings::LoadSettings(kelo::settings::SettingsFolder());
  const bool en = settings.is_object() && settings.value("language", "") == "en";
  return en ? kelo::text::Lang::En : kelo::text::Lang::Zh;
}

// How many leading tokens are common flags (with their values) written in front of the command.
size_t LeadingCommonFlags(const std::vector<std::string>& tokens) {
  size_t i = 0;
  while (i < tokens.size()) {
    const std::string& token = tokens[i];
    const std::string flag = token.substr(0, token.find('='));
    if (flag == "--dir" || flag == "--lang") {
      i += token.find('=') == std::string::npos ? 2 : 1;
    } else if (flag == "--no-save") {
      ++i;
    } else {
      break;
    }
  }
  return std::min(i, tokens.size());
}

// True when the tokens ask for help: no command, or "help" as the first word.
bool AsksForHelp(const std::vector<std::string>& tokens) {
  const size_t first = LeadingCommonFlags(tokens);
  return first >= tokens.size() || tokens[first] == "help";
}

}  // namespace

int main(int argc, char** argv) {
  kelo::platform::PrepareHeapForBatchWork();
  std::vector<std::string> tokens;
  bool pretty = false;
  bool text_flag = false;
  bool flags_done = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!flags_done && arg == "--") flags_done = true;
    if (!flags_done && arg == "--pretty") {
      pretty = true;
      continue;
    }
    // In front of the command --text asks for plain help text (behind it, it is a widget's text).
    if (!flags_done && arg == "--text" && LeadingCommonFlags(tokens) == tokens.size()) {
      text_flag = true;
      continue;
    }
    if (!flags_done && tokens.empty() && (arg == "--version" || arg == "-v")) arg = "version";
    if (!flags_done && (arg == "--help" || arg == "-h") && AsksForHelp(tokens)) arg = "help";
    tokens.push_back(std::move(arg));
  }
  const bool help = AsksForHelp(tokens);
  if (help) {
    // `help` has no --text of its own: here it only chooses the plain text.
    std::erase_if(tokens, [&](const std::string& token) {
      if (token != "--text") return false;
      text_flag = true;
      return true;
    });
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
  env.default_lang = SettingsLang();
  env.editor_holding = kelo::projects::EditorHolding;
  if (std::string stamp = kelo::platform::ExecutableStamp(); !stamp.empty()) {
    env.generator_stamp = std::string("kelo ") + KELO_VERSION + " " + stamp;
  }

  // `kelo mcp`: a server for outside AI tools instead of one command.
  if (!tokens.empty() && tokens[0] == "mcp") {
    return kelo::cli::RunMcp(std::vector<std::string>(tokens.begin() + 1, tokens.end()), env);
  }

  kelo::commands::CommandRunner runner(env);
  kelo::Json envelope = runner.RunArgs(tokens);
  const bool plain = help && envelope.value("ok", false) && envelope["data"].is_object() &&
                     envelope["data"].contains("text") && (text_flag || ::isatty(STDOUT_FILENO));
  std::string text = plain ? envelope["data"]["text"].get<std::string>() : kelo::WriteJsJson(envelope, pretty ? 2 : 0);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  bool ok = envelope.value("ok", false);
  // A batch and a check report their own outcome inside their data.
  if (ok && envelope["data"].is_object() && envelope["data"].contains("ok") && envelope["data"]["ok"].is_boolean()) {
    ok = envelope["data"]["ok"].get<bool>();
  }
  // `run` succeeds as a command when the program could be started; the exit status says how
  // the program ended: 0 only when it exited with 0 within the time limit.
  if (ok && envelope.value("cmd", "") == "run" && envelope["data"].is_object()) {
    const kelo::Json& data = envelope["data"];
    ok = data.value("exit", -1) == 0 && !data.value("timeout", false);
  }
  // The opened project is not taken apart: the process ends here.
  std::fflush(stdout);
  std::_Exit(ok ? 0 : 1);
}
