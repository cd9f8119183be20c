#pragma once

// What went wrong in a run, read from the console's lines: the last traceback's summary line and
// a plain explanation of the common Python errors a learner meets, in the user's language. The
// console, the lessons and the assistant read the same summary.

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/editor/console.hpp"

namespace kelo::editor {

//! The summary of the last traceback: `type` is the exception's name without its module
//! ("NameError"), `message` the text after ": ".
struct RuntimeErrorSummary {
  std::string line;
  std::string type;
  std::string message;
  //! The lines of the error's block, [block_begin, block_end): the traceback, or the lines a
  //! syntax error printed above its summary.
  std::size_t block_begin = 0;
  std::size_t block_end = 0;
};

//! What the console shows under a failed run: the summary, the explanation in the user's
//! language (empty when the table has none) and the deepest frame that points into the project.
struct ErrorReport {
  RuntimeErrorSummary error;
  std::string explanation;
  std::optional<TraceLink> site;
};

//! The last "Traceback (most recent call last):" block of `lines` ends before the first blank
//! line after its third line (or at the end); its summary is the block's last line that is not a
//! `File "` line and reads `Dotted.Name: …` with a name ending in Error, Exception, Warning, Exit,
//! Interrupt or Timeout. A syntax error reported without a traceback line counts too.
std::optional<RuntimeErrorSummary> LastRuntimeError(const std::vector<std::string>& lines);

//! A short explanation of a common error for a learner ("zh" or "en"), naming the culprit taken
//! from the message where there is one; empty for errors it has nothing useful to say about.
std::string ExplainError(const RuntimeErrorSummary& error, std::string_view lang);

//! The last error of `lines` explained, its site found among the block's frames by the console's
//! link rules (`ParseTraceLink`); none when the lines hold no error.
std::optional<ErrorReport> ExplainLastError(const std::vector<std::string>& lines, std::string_view lang,
                                            std::string_view project_dir, const std::set<std::string>& generated);

}  // namespace kelo::editor
