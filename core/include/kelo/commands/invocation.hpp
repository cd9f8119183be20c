#pragma once

// One running command: its row, its arguments, the project it acts on and the helpers the
// command handlers share (finding forms and widgets, reading flags, records of the results).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kelo/commands/command_table.hpp"
#include "kelo/commands/runner.hpp"
#include "kelo/commands/tokenize.hpp"
#include "kelo/project/project_store.hpp"

namespace kelo::commands {

//! A value or the failure that prevented it.
template <typename T>
class Expected {
 public:
  Expected(T value) : state_(std::move(value)) {}
  Expected(Failure failure) : state_(std::move(failure)) {}
  explicit operator bool() const { return state_.index() == 0; }
  T& operator*() { return std::get<0>(state_); }
  const T& operator*() const { return std::get<0>(state_); }
  T* operator->() { return &std::get<0>(state_); }
  const Failure& failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

//! Where a command runs.
enum class RunPlace { CommandLine, Editor, Batch };

//! The project a runner is bound to for the length of an editor call or a batch, with the file
//! changes a batch holds back until it saves.
struct CommandRunner::Binding {
  project::ProjectStore* store = nullptr;
  RunPlace place = RunPlace::CommandLine;
  //! Batch only: file writes and deletions (and `build --out`) applied when the batch saves.
  std::vector<std::function<Result<void>()>> deferred;
  //! Batch only: project-relative path → pending text (none: pending deletion), so that later
  //! commands of the batch read what earlier ones wrote.
  std::map<std::string, std::optional<std::string>> overlay;
  //! Files named by commands (--from, @file, --out) must lie inside the project, as in the
  //! editor: set for callers that take command lines from a model.
  bool project_files_only = false;
};

//! A widget found by name or id: its form's index and its id.
struct WidgetRef {
  size_t form = 0;
  std::string id;
};

class Invocation {
 public:
  Invocation(CommandRunner& runner, const ProjectCommand& command, ParsedArgs args,
             CommandRunner::Binding* binding);
  ~Invocation();

  const ProjectCommand& command() const { return command_; }
  const ParsedArgs& args() const { return args_; }
  const CommandEnv& env() const { return runner_.env_; }
  CommandRunner& runner() { return runner_; }
  RunPlace place() const { return binding_ ? binding_->place : RunPlace::CommandLine; }
  bool bound() const { return binding_ != nullptr; }
  CommandRunner::Binding* binding() { return binding_; }
  text::Lang lang() const;
  //! True when files named by the command must lie inside the project (the editor, and bindings
  //! that ask for it).
  bool ProjectFilesOnly() const {
    return binding_ && (binding_->place == RunPlace::Editor || binding_->project_files_only);
  }

  //! The project folder from --dir, KELO_PROJECT or the working folder ("NO_DIR" when none).
  Expected<std::string> ProjectDir() const;
  //! The bound store, or the project opened from `ProjectDir` ("NOT_PROJECT").
  Expected<project::ProjectStore*> Store();
  //! The store already obtained (only after a successful `Store()`).
  project::ProjectStore& store() { return *store_; }
  //! True when a store was opened or bound for this command.
  bool has_store() const { return store_ != nullptr; }

  //! The --target of save and build ("BAD_TARGET"); none when not given.
  Expected<std::optional<std::string>> Target() const;

  //! A path as the command line means it: absolute as given, else below the working folder.
  std::string LocalPath(std::string_view path) const;
  //! Reads a file named by a flag value (--file, --from, @file): inside the editor a path inside
  //! the project, elsewhere a local path.
  Expected<std::string> ReadNamedFile(std::string_view path) const;
  //! Reads standard input ("-" values and piped input).
  std::optional<std::string> ReadStdin(bool explicit_request) const;
  //! A JSON flag value: "@file", "-" (standard input) or the JSON text itself ("BAD_JSON").
  Expected<Json> JsonFlag(std::string_view flag) const;

  //! A project-relative path from --rel: "\" to "/", leading "/" removed; empty, ".." segments,
  //! drive letters, NUL and the like give "BAD_PATH", and so does a path that a symbolic link
  //! carries out of the project (only after a successful `Store()`).
  Expected<std::string> RelFlag(std::string_view missing_message) const;
  //! A path inside the project named by a value (`--out`, `--from`, `@file` in the editor,
  //! `--entry`): the project folder joined with it by the one safe join ("BAD_PATH" with `hint`
  //! when it is empty, climbs out or leads out through a link).
  Expected<std::string> InsideProject(std::string_view value, std::string_view hint) const;

  //! Holds an action back until the batch saves; runs it at once elsewhere.
  Result<void> Defer(std::function<Result<void>()> action);

 private:
  CommandRunner& runner_;
  const ProjectCommand& command_;
  ParsedArgs args_;
  CommandRunner::Binding* binding_;
  std::unique_ptr<project::ProjectStore> owned_;
  project::ProjectStore* store_ = nullptr;
};

// ---- look-ups shared by the handlers -----------------------------------------------------------

//! The form of --form (id, exact name, name ignoring case; "NO_FORM") or the active form.
Expected<size_t> ResolveForm(Invocation& inv);
//! The widget of --widget (else positional 0) in --form or in every form ("NO_WIDGET",
//! "AMBIGUOUS"); its form becomes the active form.
Expected<WidgetRef> ResolveWidget(Invocation& inv);
//! A --parent value checked against the widget it would hold (empty `self_id` for a new one).
Expected<std::string> ResolveParent(Invocation& inv, size_t form, std::string_view name, std::string_view self_id);

//! --text and every --prop, converted by the property's kind and set with `setProp`; then the
//! content fit unless --w or --h was given.
std::optional<Failure> ApplyProps(Invocation& inv, const std::string& widget_id);

//! BAD_PROP when `value` (not empty) is a colour Tk does not know, which would stop the window
//! from opening; "transparent" passes where `allow_transparent`.
std::optional<Failure> BadColor(const std::string& key, const std::string& value, bool allow_transparent);

//! The widget record of the results.
Json WidgetRecord(const project::ProjectStore& store, size_t form, const Json& widget, bool props, bool events);
//! The form record of the results.
Json FormRecord(const project::ProjectStore& store, size_t form);
//! Brief rows of every form (id, name, title, width, height, widgets, entry).
Json FormRows(const project::ProjectStore& store);

//! `^[A-Za-z_][A-Za-z0-9_]*$` and not a Python keyword.
bool IsHandlerName(std::string_view name);

//! Names joined by ", ", or "（无）" when there are none.
std::string JoinNames(const std::vector<std::string>& names);

}  // namespace kelo::commands
