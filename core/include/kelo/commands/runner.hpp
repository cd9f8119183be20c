#pragma once

// Running project commands: from the command line (a project opened from a folder and saved
// after each change), inside the editor (the editor's open store, never saved here), and as a
// batch (one project, saved once at the end, nothing written when anything failed).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/commands/command_table.hpp"
#include "kelo/commands/tokenize.hpp"
#include "kelo/common/clock.hpp"
#include "kelo/common/fs.hpp"
#include "kelo/common/json.hpp"
#include "kelo/common/random.hpp"
#include "kelo/common/result.hpp"
#include "kelo/common/text.hpp"

namespace kelo::project {
class ProjectStore;
}

namespace kelo::commands {

//! The version the command set reports.
inline constexpr std::string_view kCommandSetVersion = "2.0.11";

//! A child program run to its end by `run`.
struct ProgramRequest {
  std::vector<std::string> argv;
  std::string cwd;
  std::optional<std::string> input;  //!< written to the child's input, which is then closed
  int timeout_ms = 20000;
  size_t output_cap = 200000;  //!< characters kept per stream; the rest is read and dropped
};

struct ProgramResult {
  int exit_code = 0;
  std::string out;
  std::string err;
  int64_t ms = 0;
  bool timed_out = false;
};

//! Starts programs for `run` (the command-line host implements it; the editor has none).
class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  //! Runs the program to its end; after the time limit the child is asked to stop and, 1.5 s
  //! later, killed. Fails only when the program cannot be started.
  virtual Result<ProgramResult> Run(const ProgramRequest& request) = 0;
};

//! What the commands reach outside core.
struct CommandEnv {
  Fs* fs = nullptr;
  const Clock* clock = nullptr;
  Random* random = nullptr;
  //! The working folder (the project when neither --dir nor KELO_PROJECT is given).
  std::string cwd;
  //! An environment variable, or none.
  std::function<std::optional<std::string>(const std::string&)> get_env;
  //! Standard input: with `explicit_request` (a "-" value) it is read even from a terminal;
  //! otherwise only when something is piped in. None when there is nothing to read.
  std::function<std::optional<std::string>(bool explicit_request)> read_stdin;
  ProgramRunner* programs = nullptr;
  //! `node` of `version`: the host runtime's version text.
  std::string host_version = "native";
  //! The interpreter `run` starts when neither --python nor KELO_PYTHON names one.
  std::string default_python = "python";
  //! For a process that ends right after its command (the command line): the project the
  //! command opened is kept by the runner rather than freed, so the process can exit without
  //! taking apart a large document it no longer needs.
  bool keep_opened_project = false;
  //! The language of generated texts when a command has no --lang (the command line takes it
  //! from the user's settings, so a choice of English sticks).
  text::Lang default_lang = text::Lang::Zh;
  //! Names the build that generates code (`StoreContext::generator_stamp`): with it, saves
  //! keep the build record that spares regenerating unchanged forms. Empty: no record.
  std::string generator_stamp;
  //! The process id of an editor that has the project in `dir` open, when the host can tell:
  //! a change saved here then says that the editor will ask to reload or overwrite.
  std::function<std::optional<long>(const std::string& dir)> editor_holding;
};

//! The result envelope: {ok true, cmd, data} or {ok false, cmd, error {code, message, hint?}}.
Json SuccessEnvelope(std::string_view cmd, Json data);
Json FailureEnvelope(std::string_view cmd, const Failure& failure);

class CommandRunner {
 public:
  explicit CommandRunner(CommandEnv env);
  ~CommandRunner();

  //! Runs the command named by process arguments (the command-line host).
  Json RunArgs(const std::vector<std::string>& tokens);
  //! Runs one command line as the command-line host would.
  Json RunLine(std::string_view line);
  //! Runs one command line against the editor's open store (null: "NO_PROJECT"). `new`,
  //! `batch` and `run` are refused; nothing is saved; files stay inside the project.
  Json RunInEditor(project::ProjectStore* store, std::string_view line, text::Lang editor_lang);

  const CommandEnv& env() const { return env_; }

  //! The project a runner is bound to during an editor call or a batch (defined with
  //! `Invocation`).
  struct Binding;
  //! Runs a resolved command with parsed arguments, bound or not.
  Json Dispatch(const std::string& name, ParsedArgs args, Binding* binding);
  //! The `batch` command (needs the runner to run its elements).
  Outcome RunBatch(Invocation& inv);

 private:
  friend class Invocation;

  CommandEnv env_;
  std::vector<std::unique_ptr<project::ProjectStore>> kept_;
};

}  // namespace kelo::commands
