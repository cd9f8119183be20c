#pragma once

// Command lines written by a model: decoration stripped, and runnable command blocks recognised
// in its replies.

#include <string>
#include <string_view>

namespace kelo::commands {

//! The line without decoration: trimmed; a list marker ("1." "1)" "-" "*" "•" and blanks), a
//! shell prompt ("$" or ">") and a leading "/" removed; a label before a colon within the first
//! 16 characters dropped when a command follows it; a leading program name ("kelo",
//! "python -m kelo", any case) removed.
std::string CleanModelLine(std::string_view line);

//! True when the cleaned line's first word is a command name or the first part of one.
bool IsCommandLine(std::string_view cleaned);

//! True when a fenced block is a runnable command block: its language tag is a shell tag (bash,
//! sh, shell, zsh, console, terminal, cmd, bat, batch, powershell, ps1; any case), or every
//! non-empty line that is not a "#" or "//" comment cleans to a command and none holds "...",
//! "…" or a placeholder such as "<name>".
bool IsCommandBlock(std::string_view language, std::string_view body);

}  // namespace kelo::commands
