#pragma once

// The project commands as tools for outside AI models: one tool per command of the command table
// (named with "_" for ".", such as `widget_add`), with an input JSON Schema made from the
// command's flags, plus `run_commands` and the code tools. Nothing here lists commands by hand.

#include <string>
#include <string_view>

#include "kelo/commands/command_table.hpp"
#include "kelo/commands/invocation.hpp"
#include "kelo/common/json.hpp"

namespace kelo::commands {

//! Which commands a server offers.
struct ToolOffer {
  bool allow_run = false;  //!< `run` starts programs: only when the server was started for it
  std::string runtime;     //!< the open project's runtime: api.* and avg.* only for their kinds
};

//! The tool a command is offered as ("widget.var.add" → "widget_var_add").
std::string ToolName(std::string_view command);

//! The command offered under a tool name, or null (also for commands not offered).
const ProjectCommand* CommandOfTool(std::string_view tool, const ToolOffer& offer);

//! Whether a command is offered as a tool: every command but `new` and `batch` (a server acts on
//! the one project it opened; `run_commands` takes several lines), `run` only when allowed, and
//! the web-service and drama commands only for projects of their kind.
bool IsOffered(const ProjectCommand& command, const ToolOffer& offer);

//! Names of the tools that are not commands.
inline constexpr std::string_view kRunCommandsTool = "run_commands";
inline constexpr std::string_view kReadCodeTool = "read_code";
inline constexpr std::string_view kWriteCodeTool = "write_code";
//! `run_commands` takes one to this many lines.
inline constexpr size_t kMaxCommandLines = 8;

//! The input schema of a command's tool: an object whose properties are the flags (without
//! "--"), typed, with their descriptions, enums and required flags; repeatable flags take lists.
Json CommandInputSchema(const ProjectCommand& command);

//! The output schema every tool shares: the `CommandResult` envelope.
Json EnvelopeSchema();

//! Every tool offered, in table order followed by run_commands, read_code and write_code.
//! `with_output_schema` for protocol revisions that know structured results.
Json ToolList(const ToolOffer& offer, bool with_output_schema);

//! Tool arguments as command flags, the way a batch element becomes one: true → --key, false →
//! --no-key, a list → the flag repeated, anything else → its text. Unknown names and values of
//! the wrong kind fail with "BAD_ARG".
Expected<ParsedArgs> ToolArguments(const ProjectCommand& command, const Json& arguments);

}  // namespace kelo::commands
