#pragma once

// A project kept open between the calls of an outside tool (the MCP server): each call runs
// project commands on the open store and saves the way the command line does (generated files
// regenerated, user code kept, atomic writes). A call is all or nothing: when a command fails,
// nothing reaches the disk and the open project is put back as the disk has it.
//
// In the studio the session works on the editor's own store instead: each call is one undo step
// there, a failed call puts the document back as it was before the call, and a call that
// changed the project saves it the way the editor does after its assistant's run.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelo/commands/code_tools.hpp"
#include "kelo/commands/invocation.hpp"
#include "kelo/commands/mcp_tools.hpp"
#include "kelo/commands/runner.hpp"
#include "kelo/common/text.hpp"

namespace kelo::commands {

struct SessionOptions {
  //! What the commands reach; `read_stdin` should be empty where standard input carries a
  //! protocol, and `programs` empty unless programs may be started.
  CommandEnv env;
  //! The project folder.
  std::string dir;
  //! The language of generated texts when a command does not give --lang.
  text::Lang lang = text::Lang::Zh;
  //! A text that changes whenever the file changes (its size and modification time); none when
  //! the file cannot be examined. With it the session notices a project saved by another program
  //! (the studio) and reads it again before acting.
  std::function<std::optional<std::string>(const std::string& path)> file_stamp;
  //! For a session over the project open in the editor: the editor's store, or null when no
  //! project is open (calls then fail with "NO_PROJECT"). `dir`, `lang` and `file_stamp` are
  //! not used; generated texts take the store's language.
  std::function<project::ProjectStore*()> editor_store;
};

class ProjectSession {
 public:
  //! Opens the project ("NOT_PROJECT" when the folder holds none).
  static Expected<std::unique_ptr<ProjectSession>> Open(SessionOptions options);
  //! A session over the editor's store (`options.editor_store` must be set).
  static std::unique_ptr<ProjectSession> OverEditor(SessionOptions options);
  ~ProjectSession();

  //! The commands this session offers as tools.
  ToolOffer Offer() const;

  //! Runs one command with parsed flags; the result envelope.
  Json RunCommand(const ProjectCommand& command, ParsedArgs args);
  //! Runs command lines in order, stopping at the first failure; saves once when all succeeded.
  //! Success: {ok, cmd "run_commands", data {results}}; failure: the failing command's error
  //! (message prefixed with its place), plus `results` so far and the `skipped` lines.
  Json RunLines(const std::vector<std::string>& lines);
  CodeToolAnswer ReadCode(const Json& args);
  CodeToolAnswer WriteCode(const Json& args);

  //! The open project, read again first when the project file changed on disk; null when the
  //! editor has none open.
  project::ProjectStore* Current();
  //! The project folder ("" when the editor has no project open).
  std::string dir() const;

 private:
  struct Step {
    std::string name;
    ParsedArgs args;
  };
  struct Applied {
    std::vector<Json> results;
    std::optional<size_t> failed;      //!< the step that failed
    std::optional<Failure> save_error;  //!< every step succeeded but the save did not
    std::optional<std::string> warning;  //!< saved while an editor has the project open
  };

  ProjectSession(SessionOptions options, std::unique_ptr<project::ProjectStore> store);
  bool OverEditor() const { return static_cast<bool>(options_.editor_store); }
  Applied Apply(std::vector<Step> steps, bool several);
  //! Opens the project again from the disk (after a failed call or a change by another program).
  void Reopen();
  std::optional<std::string> ProjectStamp() const;

  SessionOptions options_;
  std::string dir_;
  CommandRunner runner_;
  std::unique_ptr<project::ProjectStore> store_;
  std::optional<std::string> stamp_;
};

}  // namespace kelo::commands
