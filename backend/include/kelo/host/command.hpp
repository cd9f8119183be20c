#pragma once

#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"
#include "kelo/host/events.hpp"
#include "kelo/host/host_state.hpp"
#include "kelo/host/window_ops.hpp"

namespace kelo::host {

//! JSON shape an argument must have.
enum class ArgType { String, Bool, Int, Number, Object, Array, StringArray, Bytes, Any };

//! One named argument of a command.
struct ArgSpec {
  std::string_view key;
  ArgType type = ArgType::String;
  bool optional = false;  //!< optional keys accept absence and null
};

//! Inline commands run one at a time on the command thread; background ones on the worker pool.
enum class RunMode { Inline, Background };

//! What a command may reach besides its arguments.
struct CommandContext {
  HostState& state;
  EventSink& events;
  WindowOps* window = nullptr;    //!< null without a window (serve mode, command line)
  DialogOps* dialogs = nullptr;   //!< null without a window
  std::filesystem::path settings_dir;
  //! The project folder named on the command line ("kelo-studio DIR"), opened at start; or empty.
  std::string startup_project{};
};

//! Every handler has this signature. The dispatcher has checked the declared arguments first.
using CommandHandler = Result<Json> (*)(CommandContext& ctx, const Json& args);

//! One row of the host command table.
struct Command {
  std::string_view name;
  std::vector<ArgSpec> args;
  RunMode mode = RunMode::Inline;
  CommandHandler handler = nullptr;
};

//! The one static command table.
std::span<const Command> CommandTable();

//! The row named exactly `name` in `table` (the host table by default), or null.
const Command* FindCommand(std::string_view name, std::span<const Command> table = CommandTable());

//! Checks `args` against the row's declared arguments: a missing required key names the command
//! and the key; a wrong JSON type answers the decoder's message.
Result<void> CheckArgs(const Command& command, const Json& args);

//! Finds, checks and runs one command on the calling thread: an unknown name answers an error
//! naming it; exceptions thrown by a handler become its error string.
Result<Json> RunCommand(CommandContext& ctx, std::string_view name, const Json& args,
                        std::span<const Command> table = CommandTable());

}  // namespace kelo::host
