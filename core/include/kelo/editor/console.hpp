#pragma once

// The run console's model: how the chunks of a child's output become classed lines, how the
// debugger's stop records are told from output, which traceback lines link to project files.
// The editor's console, the lessons and the assistant read the same lines, so the rules live here
// and the page only draws what they give.

#include <cstddef>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/json.hpp"

namespace kelo::editor {

//! Closed lines kept by a console; the oldest goes when one more arrives.
inline constexpr std::size_t kConsoleMaxLines = 800;
//! Lines mentioning "[Kelo]" kept for the tools that listen for them.
inline constexpr std::size_t kKeloLinesMax = 300;
//! Start of a debugger stop record on the child's standard output.
inline constexpr std::string_view kDebugMarker = "@@KELODBG@@";

//! A traceback frame that points into the project: the file to open and the line.
struct TraceLink {
  std::string rel;
  int line = 0;
};

//! One console line. `cls`: "" (standard output), "err", "warn", "sys", "ok", "stdin", "group".
struct ConsoleLine {
  std::string text;
  std::string cls;
  std::string group;  //!< for "group" lines: the kind of progress they stand for
};

//! Where the debugged program stopped. `file` is empty when the code lies outside the project.
struct DebugStop {
  std::string file;
  int line = 0;
  std::string func;
  Json vars = Json::object();  //!< name → shown text, in the program's order
};

//! What an unfinished line carries from one chunk to the next.
struct ConsoleCarry {
  std::string open;         //!< text received without a line break yet
  std::string open_stream;  //!< "stdout" or "stderr" when `open` is not empty
  bool held_cr = false;     //!< the last chunk ended in CR: a LF opening the next one joins it
};

//! Lines closed by one chunk, and the stop records found among them (removed from the lines).
struct ConsoleIntake {
  std::vector<ConsoleLine> lines;
  std::vector<DebugStop> stops;
};

//! Terminal escape sequences removed: CSI (ESC [ … final letter), OSC (ESC ] … BEL or ESC \),
//! lone escapes, and bare "[…m" colour codes left by programs that drop the escape.
std::string StripAnsi(std::string_view text);

//! The class of one standard-error line: "warn" when it begins with "warning:" or
//! "warning[…]:" in any case, else "err".
std::string StderrClass(std::string_view line);

//! A stop record: the marker, optional white space, then a JSON object whose `t` is "stop" and
//! whose `line` is a number. Anything else (bad JSON, another `t`, a text line) is no stop.
std::optional<DebugStop> ParseDebugStop(std::string_view line);

//! Kind of installation or build progress a line reports ("download", "collect", "install",
//! "compile"), or "" for ordinary lines. Lines of one kind collapse into one updating line.
std::string ProgressKind(std::string_view line);

//! Feeds one piece of the console's input to `carry` and answers the lines it closes:
//! - "stdout" / "stderr": output; stderr loses terminal escapes, CR not followed by LF becomes a
//!   line break (a CR at the very end is held until the next chunk shows whether a LF follows),
//!   CR LF counts once, each stderr line is classed by itself;
//! - "stdin": a line the user typed: appended to the open line (the prompt), which closes, or a
//!   "stdin" line of its own;
//! - "close": the program ended: a held CR and the open line are closed.
//! A chunk of the other stream first closes the open line. Stop records are taken out.
ConsoleIntake TakeConsoleInput(ConsoleCarry& carry, std::string_view stream, std::string_view text);

//! `File "{path}", line {n}` pointing at a Python file inside `project_dir` (compared without
//! regard to case), other than the entry and support modules of generated projects and files in
//! `generated` (relative paths, any case) or starting with "_kelo_".
std::optional<TraceLink> ParseTraceLink(std::string_view line, std::string_view project_dir,
                                        const std::set<std::string>& generated);

//! The console of one editor: closed lines (at most 800), the open line, the "[Kelo]" lines.
class ConsoleBuffer {
 public:
  //! Takes a chunk (see `TakeConsoleInput`) and answers the stop records it held.
  std::vector<DebugStop> Take(std::string_view stream, std::string_view text);
  //! Adds a closed line: a progress line replaces the earlier line of its kind.
  void Push(ConsoleLine line);
  //! Replaces everything with one line ("开始运行…").
  void Reset(ConsoleLine first);
  void Clear();

  const std::deque<ConsoleLine>& lines() const { return lines_; }
  const std::string& open_line() const { return carry_.open; }
  //! True while an unfinished line stands: the program waits at an input prompt.
  bool waiting() const { return !carry_.open.empty(); }
  const std::deque<std::string>& kelo_lines() const { return kelo_lines_; }

 private:
  std::deque<ConsoleLine> lines_;
  std::deque<std::string> kelo_lines_;
  ConsoleCarry carry_;
};

//! A line and a stop as JSON for the page: {text, cls, group?} and {file|null, line, func, vars}.
Json ConsoleLineJson(const ConsoleLine& line);
Json DebugStopJson(const DebugStop& stop);

}  // namespace kelo::editor
