#pragma once

// Reading a project command line: tokens, the command name, flags and positional arguments.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelo::commands {

//! Splits a line into tokens. Single and double quotes open a quoted run that ends at the same
//! quote; inside double quotes a backslash takes the next character literally; a quoted run
//! always gives a token, even an empty one. Outside quotes white space ends a token and a
//! backslash before white space puts that character into the token.
std::vector<std::string> Tokenize(std::string_view line);

//! The resolved command name and the tokens after the command words.
struct ResolvedName {
  std::string name;
  std::vector<std::string> args;
};

//! No tokens: "help". A first token with "." is the name. Otherwise three words, then two words
//! joined by "." when they name a command (none of them starting with "-"), else the first
//! token alone. Common flags (--dir, --lang, --no-save) written before the command words
//! are handed to the command as if written after them.
ResolvedName ResolveName(const std::vector<std::string>& tokens);

//! Flags and positional arguments of one command.
class ParsedArgs {
 public:
  //! Scans `tokens`: "--" ends flags; "--name=value"; "--name value" when the next token does
  //! not start with "--" or looks like a negative number; otherwise "--name" is true. Other
  //! tokens are positional. A flag given several times keeps every value.
  static ParsedArgs Parse(const std::vector<std::string>& tokens);

  //! One value of a flag: text, or true for a bare flag.
  struct Value {
    std::optional<std::string> text;  //!< nullopt: a bare flag (true)
  };

  //! The last text value of the flag (a bare flag gives none).
  std::optional<std::string> Text(std::string_view name) const;
  //! Every text value of the flag, in order.
  std::vector<std::string> List(std::string_view name) const;
  //! The last text value as a finite number; none when absent, bare or not a number.
  std::optional<double> Number(std::string_view name) const;
  //! The last value as a boolean (text is true unless "false" or "0"); when the flag is absent
  //! but --no-<name> was given, false. None when neither was given.
  std::optional<bool> Bool(std::string_view name) const;
  //! True when the flag, or --no-<name>, was given.
  bool Has(std::string_view name) const;

  const std::vector<std::string>& positional() const { return positional_; }
  //! The positional argument at `index`, or none.
  std::optional<std::string> Positional(size_t index) const;
  const std::vector<std::pair<std::string, Value>>& flags() const { return flags_; }

  //! Adds a flag value (used when a batch element becomes a command).
  void Add(std::string name, std::optional<std::string> text) { flags_.push_back({std::move(name), {std::move(text)}}); }
  void AddPositional(std::string text) { positional_.push_back(std::move(text)); }

 private:
  std::vector<std::pair<std::string, Value>> flags_;
  std::vector<std::string> positional_;
};

//! A text read as a number the way a browser's `Number()` does: trimmed; empty gives 0; decimal
//! with optional sign and exponent, or 0x/0o/0b integers; none when not finite.
std::optional<double> ParseNumber(std::string_view text);

}  // namespace kelo::commands
