#pragma once

// The files a debug run needs in the project's .kelo folder: the tracer, the entry that loads
// the breakpoints and runs main.py under it, and the breakpoint table. Rewritten before every
// debug run, so an old tracer never meets a new editor.

#include <vector>

#include "kelo/common/fs.hpp"
#include "kelo/common/json.hpp"

namespace kelo::editor {

//! The folder, relative to the project, that holds them.
inline constexpr const char* kDebugDir = ".kelo";
//! The entry the runner starts, relative to the project.
inline constexpr const char* kDebugEntry = ".kelo/debug_main.py";

//! `.kelo/kelo_debug.py`, `.kelo/debug_main.py` and `.kelo/breakpoints.json` (the project's
//! breakpoint map with two-space indentation, `{}` when it is not an object). Only entries that
//! name a file and list whole line numbers are kept.
std::vector<OutFile> DebugFiles(const Json& breakpoints);

}  // namespace kelo::editor
