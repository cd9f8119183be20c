#pragma once

// `kelo mcp`: the project command set as a Model Context Protocol server over standard input and
// output (one JSON-RPC message per line; standard output carries protocol messages only).

#include <string>
#include <vector>

#include "kelo/commands/runner.hpp"

namespace kelo::cli {

//! Runs the server until its input ends. `args` are the words after "mcp"; `env` is the command
//! line's environment (standard input and, unless --allow-run, program starts are taken away).
//! Returns the process exit code.
int RunMcp(const std::vector<std::string>& args, commands::CommandEnv env);

}  // namespace kelo::cli
