/*
 * Cleans lines that a model writes as commands and decides whether text reads as a kelo command.
 * CleanModelLine strips, in order, a list marker, a prompt mark, a leading "/", a short label
 * before a colon, and a "kelo" or "python -m kelo" prefix. IsCommandLine then checks the first
 * word against the command table, either as a full command or as a group name. IsCommandBlock
 * applies both to a fenced code block: a shell language tag accepts the block outright, and
 * otherwise every line that is not a comment must clean to a placeholder-free command.
 */
#include "kelo/common/ascii.hpp"
#include "kelo/commands/model_lines.hpp"

#include <cctype>
#include <regex>
#include <vector>

#include "kelo/commands/command_table.hpp"

namespace kelo::commands {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  return text;
}

// Removes `prefix` when it is followed by at least one blank (or ends the text).
bool StripWord(std::string_view& text, std::string_view prefix, bool need_blank) {
  // Only the text side is lowercased, so the prefix must be given in lowercase. "Kelo form add"
  // matches "kelo".
  if (text.size() < prefix.size() || ascii::Lower(text.substr(0, prefix.size())) != prefix) return false;
  std::string_view rest = text.substr(prefix.size());
  if (need_blank && (rest.empty() || !Blank(rest.front()))) return false;
  text = Trim(rest);
  return true;
}

// The full "python -m kelo" form is tried first, on a copy, so a partial match such as "python x"
// leaves the text untouched. Then "kelo" alone is tried. For example, "python -m kelo form add"
// gives "form add".
std::string_view StripProgram(std::string_view text) {
  std::string_view copy = text;
  if (StripWord(copy, "python", true) && StripWord(copy, "-m", true) && StripWord(copy, "kelo", true)) return copy;
  copy = text;
  if (StripWord(copy, "kelo", true)) return copy;
  return text;
}

std::string FirstWord(std::string_view text) {
  size_t end = 0;
  while (end < text.size() && !Blank(text[end])) ++end;
  return std::string(text.substr(0, end));
}

}  // namespace

// A bare group name counts as a command line, even though Dispatch answers it with the group's
// member list rather than running anything.
bool IsCommandLine(std::string_view cleaned) {
  const std::string word = FirstWord(Trim(cleaned));
  if (word.empty()) return false;
  return FindCommand(word) != nullptr || !GroupMembers(word).empty();
}

std::string CleanModelLine(std::string_view line) {
  std::string_view text = Trim(line);
  // List markers: "1." "1)" "-" "*" "•" followed by blanks.
  size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  // digits + 1 < size requires a character after the marker, so a lone "1." is not stripped, and
  // the blank that follows must be present.
  if (digits > 0 && digits + 1 < text.size() && (text[digits] == '.' || text[digits] == ')') && Blank(text[digits + 1])) {
    text = Trim(text.substr(digits + 1));
  } else if (text.size() > 1 && (text[0] == '-' || text[0] == '*') && Blank(text[1])) {
    text = Trim(text.substr(1));
  } else if (text.rfind("•", 0) == 0 && text.size() > 3 && Blank(text[3])) {
    text = Trim(text.substr(3));
  }
  // A shell prompt mark and a leading "/".
  if (!text.empty() && (text[0] == '$' || text[0] == '>')) text = Trim(text.substr(1));
  if (!text.empty() && text[0] == '/') text = Trim(text.substr(1));
  // "步骤一：kelo widget add …" — a label before a colon close to the start.
  size_t chars = 0;
  // Looks for a colon within the first 16 characters, not bytes, and the first colon found ends
  // the scan. The label is dropped only if what follows is a command: "步骤一：kelo form add" becomes
  // "kelo form add", while "note: hello" is kept whole.
  for (size_t i = 0; i < text.size() && chars < 16; ++chars) {
    const bool ascii_colon = text[i] == ':';
    const bool wide_colon = text.compare(i, 3, "：") == 0;
    if (ascii_colon || wide_colon) {
      std::string_view after = Trim(text.substr(i + (ascii_colon ? 1 : 3)));
      if (IsCommandLine(StripProgram(after))) text = after;
      break;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Steps by the length of the UTF-8 lead byte: 0xF0 and above is four bytes, 0xE0 and above
    // three, 0xC0 and above two, and anything else one.
    i += c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  }
  return std::string(StripProgram(text));
}

// A recognised shell tag accepts the block without looking at its body.
bool IsCommandBlock(std::string_view language, std::string_view body) {
  static const std::string_view kShellTags[] = {"bash", "sh", "shell", "zsh", "console", "terminal",
                                                "cmd", "bat", "batch", "powershell", "ps1"};
  const std::string tag = ascii::Lower(Trim(language));
  for (std::string_view shell : kShellTags) {
    if (tag == shell) return true;
  }
  static const std::regex kPlaceholder(R"(<[^<>\s]+>)");
  bool any = false;
  size_t start = 0;
  // Using <= reads a final line that has no newline. An empty body yields one empty line, which is
  // skipped, so the result is false.
  while (start <= body.size()) {
    size_t end = body.find('\n', start);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view line = Trim(body.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.rfind("#", 0) == 0 || line.rfind("//", 0) == 0) continue;
    const std::string cleaned = CleanModelLine(line);
    if (!IsCommandLine(cleaned)) return false;
    // An ellipsis or an angle-bracket placeholder such as "<name>" means the block is a template,
    // and the whole block is rejected.
    if (cleaned.find("...") != std::string::npos || cleaned.find("…") != std::string::npos ||
        std::regex_search(cleaned, kPlaceholder)) {
      return false;
    }
    any = true;
  }
  // A block holding only blank or comment lines is not a command block.
  return any;
}

}  // namespace kelo::commands
