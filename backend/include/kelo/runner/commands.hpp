#pragma once

#include "kelo/host/command.hpp"

namespace kelo::runner {

//! run_project {dir, python, entry, args}: python entry args… in dir, tracked; the process id.
Result<Json> RunProjectCommand(host::CommandContext& ctx, const Json& args);
//! spawn_detached {python, dir, script, args, log?}: an untracked child writing to a log file.
Result<Json> SpawnDetachedCommand(host::CommandContext& ctx, const Json& args);
//! debug_run {dir, python, breakpoints?}: writes the tracer, its entry and the breakpoint table
//! (given, else the open project's when it is `dir`) into dir/.kelo, then runs the entry, tracked.
Result<Json> DebugRunCommand(host::CommandContext& ctx, const Json& args);
//! debug_command {cmd}: one line to the tracked child's input.
Result<Json> DebugCommandCommand(host::CommandContext& ctx, const Json& args);
//! stop_project: ends the tracked child's tree and emits "run:exit" with code -1, always.
Result<Json> StopProjectCommand(host::CommandContext& ctx, const Json& args);

//! console_take {stream, text, carry?, dir?, generated?}: one piece of console input ("stdout",
//! "stderr", "stdin" typed by the user, "close" at the end) through the console rules → {carry,
//! lines: [{text, cls, group?, link?: {rel, line}}], stops: [{file, line, func, vars}]}. The
//! page keeps `carry` (the open line) and hands it back with the next piece; links point at
//! project files under `dir` other than the `generated` ones.
Result<Json> ConsoleTakeCommand(host::CommandContext& ctx, const Json& args);

//! explain_error {lines, lang?, dir?, generated?}: the last error in the console's lines →
//! {summary, type, message, explanation, site?: {rel, line}}, or null when there is none. The
//! explanation is in `lang` ("zh" or "en"); the site is the innermost frame in a project file
//! under `dir` other than the `generated` ones.
Result<Json> ExplainErrorCommand(host::CommandContext& ctx, const Json& args);

}  // namespace kelo::runner
