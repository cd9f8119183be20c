#pragma once

// What went wrong in a run, read from the console's lines: the last traceback's summary line and
// a plain explanation of the common Python errors a learner meets, in the user's language. The
// console, the lessons and the assistant read the same summary.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::editor {

//! The summary of the last traceback: `type` is the exception's name without its module
//! ("NameError"), `message` the text after ": ".
struct RuntimeErrorSummary {
  std::string line;
  std::string type;
  std::string message;
};

//! The last "Traceback (most recent call last):" block of `lines` ends before the first blank
//! line after its third line (or at the end); its summary is the block's last line that is not a
//! `File "` line and reads `Dotted.Name: …` with a name ending in Error, Exception, Warning, Exit,
//! Interrupt or Timeout. A syntax error reported without a traceback line counts too.
std::optional<RuntimeErrorSummary> LastRuntimeError(const std::vector<std::string>& lines);

//! A short explanation of a common error for a learner ("zh" or "en"), naming the culprit taken
//! from the message where there is one; empty for errors it has nothing useful to say about.
std::string ExplainError(const RuntimeErrorSummary& error, std::string_view lang);

}  // namespace kelo::editor
