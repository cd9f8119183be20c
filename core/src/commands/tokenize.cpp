/*
 * Splits a command line into words, picks the command name from them, and reads flags and
 * positionals into ParsedArgs. Tokenize handles quotes and backslash-escaped spaces. ResolveName
 * moves leading common flags behind the command and joins up to three words with dots when
 * FindCommand knows the result. Parse then sorts the remaining tokens into named flags and
 * positionals, which Text, List, Number, Bool and Has query. ParseNumber backs Number and accepts
 * decimal text and 0x, 0o and 0b integers.
 */
#include "kelo/commands/tokenize.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "kelo/commands/command_table.hpp"

namespace kelo::commands {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool StartsWithDash(const std::string& token) { return !token.empty() && token[0] == '-'; }

// "-5", "-0.5" or "12": a value even though it may start with "-".
bool LooksNumeric(const std::string& token) {
  if (token.empty()) return false;
  if (std::isdigit(static_cast<unsigned char>(token[0]))) return true;
  return token.size() > 1 && token[0] == '-' && std::isdigit(static_cast<unsigned char>(token[1]));
}

}  // namespace

std::vector<std::string> Tokenize(std::string_view line) {
  std::vector<std::string> tokens;
  std::string current;
  bool has_token = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Inside double quotes a backslash makes the next character literal; single quotes take
    // everything as written. has_token is set first so that an empty pair of quotes still yields
    // an empty token.
    if (c == '"' || c == '\'') {
      has_token = true;
      size_t j = i + 1;
      for (; j < line.size() && line[j] != c; ++j) {
        if (c == '"' && line[j] == '\\' && j + 1 < line.size()) ++j;
        current += line[j];
      }
      i = j;  // at the closing quote, or past the end of an unclosed run
      continue;
    }
    if (c == '\\' && i + 1 < line.size() && IsSpace(line[i + 1])) {
      current += line[++i];
      has_token = true;
      continue;
    }
    if (IsSpace(c)) {
      if (has_token) tokens.push_back(std::move(current));
      current.clear();
      has_token = false;
      continue;
    }
    current += c;
    has_token = true;
  }
  if (has_token) tokens.push_back(std::move(current));
  return tokens;
}

ResolvedName ResolveName(const std::vector<std::string>& given) {
  // Common flags written before the command ("kelo --dir P info") are moved behind its words.
  std::vector<std::string> leading;
  size_t start = 0;
  while (start < given.size()) {
    const std::string& token = given[start];
    const std::string flag = token.substr(0, token.find('='));
    if (flag != "--dir" && flag != "--lang" && flag != "--no-save") break;
    leading.push_back(token);
    ++start;
    const bool takes_value = flag == "--dir" || flag == "--lang";
    // "--dir P" consumes P as well, while "--dir=P" and "--no-save" stand alone. A value-taking
    // flag at the very end takes nothing.
    if (takes_value && token.find('=') == std::string::npos && start < given.size()) leading.push_back(given[start++]);
  }
  std::vector<std::string> tokens(given.begin() + static_cast<long>(start), given.end());
  if (!leading.empty()) {
    // The stripped tokens no longer begin with a common flag, so this recursion goes only one
    // level deep; the saved flags are then put at the front of args.
    ResolvedName resolved = ResolveName(tokens);
    resolved.args.insert(resolved.args.begin(), leading.begin(), leading.end());
    return resolved;
  }
  if (tokens.empty()) return {"help", {}};
  auto rest = [&](size_t from) { return std::vector<std::string>(tokens.begin() + static_cast<long>(from), tokens.end()); };
  if (tokens[0].find('.') != std::string::npos) return {tokens[0], rest(1)};
  // Longest match first: for "cache clear x", "cache.clear.x" is tried before "cache.clear". A
  // word starting with "-" ends the name, and if no join is known the first word alone is the
  // name.
  if (tokens.size() > 1 && !StartsWithDash(tokens[1])) {
    if (tokens.size() > 2 && !StartsWithDash(tokens[2])) {
      const std::string three = tokens[0] + "." + tokens[1] + "." + tokens[2];
      if (FindCommand(three)) return {three, rest(3)};
    }
    const std::string two = tokens[0] + "." + tokens[1];
    if (FindCommand(two)) return {two, rest(2)};
  }
  return {tokens[0], rest(1)};
}

ParsedArgs ParsedArgs::Parse(const std::vector<std::string>& tokens) {
  ParsedArgs args;
  bool flags_done = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    if (flags_done) {
      args.positional_.push_back(token);
      continue;
    }
    if (token == "--") {
      flags_done = true;
      continue;
    }
    // "--" alone is caught above, and single-dash tokens such as "-v" or "-5" fall through as
    // positionals. A flag without "=" takes the next token as its value unless that token begins
    // with "--"; otherwise it is stored with no value.
    if (token.size() > 2 && token.rfind("--", 0) == 0) {
      const size_t eq = token.find('=');
      if (eq != std::string::npos) {
        args.Add(token.substr(2, eq - 2), token.substr(eq + 1));
        continue;
      }
      const std::string name = token.substr(2);
      if (i + 1 < tokens.size() && (tokens[i + 1].rfind("--", 0) != 0 || LooksNumeric(tokens[i + 1]))) {
        args.Add(name, tokens[++i]);
      } else {
        args.Add(name, std::nullopt);
      }
      continue;
    }
    args.positional_.push_back(token);
  }
  return args;
}

// Searches flags_ from the back and skips entries without a value, so "--out a --out" gives "a".
std::optional<std::string> ParsedArgs::Text(std::string_view name) const {
  for (auto it = flags_.rbegin(); it != flags_.rend(); ++it) {
    if (it->first == name && it->second.text) return it->second.text;
  }
  return std::nullopt;
}

std::vector<std::string> ParsedArgs::List(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [flag, value] : flags_) {
    if (flag == name && value.text) values.push_back(*value.text);
  }
  return values;
}

std::optional<double> ParsedArgs::Number(std::string_view name) const {
  auto text = Text(name);
  if (!text) return std::nullopt;
  return ParseNumber(*text);
}

// The entry nearest the back for this name decides: a bare flag means true, "false" or "0" mean
// false, and any other text means true. Only when the name never appears does its "no-" form make
// it false; with neither present, the result is empty.
std::optional<bool> ParsedArgs::Bool(std::string_view name) const {
  for (auto it = flags_.rbegin(); it != flags_.rend(); ++it) {
    if (it->first != name) continue;
    if (!it->second.text) return true;
    return *it->second.text != "false" && *it->second.text != "0";
  }
  const std::string negated = "no-" + std::string(name);
  for (const auto& [flag, value] : flags_) {
    if (flag == negated) return false;
  }
  return std::nullopt;
}

bool ParsedArgs::Has(std::string_view name) const {
  const std::string negated = "no-" + std::string(name);
  for (const auto& [flag, value] : flags_) {
    if (flag == name || flag == negated) return true;
  }
  return false;
}

std::optional<std::string> ParsedArgs::Positional(size_t index) const {
  if (index >= positional_.size()) return std::nullopt;
  return positional_[index];
}

std::optional<double> ParseNumber(std::string_view text) {
  size_t start = 0, end = text.size();
  while (start < end && IsSpace(text[start])) ++start;
  while (end > start && IsSpace(text[end - 1])) --end;
  const std::string trimmed(text.substr(start, end - start));
  // Empty or all-whitespace text counts as 0 rather than as an error.
  if (trimmed.empty()) return 0.0;
  // A 0x, 0o or 0b prefix followed by at least one more character is read as an unsigned integer
  // in base 16, 8 or 2, so "0b101" is 5; any leftover character refuses the text. A bare "0x"
  // falls through and fails the decimal filter below.
  if (trimmed.size() > 2 && trimmed[0] == '0' && std::string_view("xXoObB").find(trimmed[1]) != std::string_view::npos) {
    const int base = (trimmed[1] == 'x' || trimmed[1] == 'X') ? 16 : (trimmed[1] == 'o' || trimmed[1] == 'O') ? 8 : 2;
    char* stop = nullptr;
    const unsigned long long value = std::strtoull(trimmed.c_str() + 2, &stop, base);
    if (*stop != '\0') return std::nullopt;
    return static_cast<double>(value);
  }
  // Only plain decimal text: strtod alone would also take "inf", "nan" and hex floats.
  for (char c : trimmed) {
    if (!std::isdigit(static_cast<unsigned char>(c)) && std::string_view("+-.eE").find(c) == std::string_view::npos) {
      return std::nullopt;
    }
  }
  char* stop = nullptr;
  const double value = std::strtod(trimmed.c_str(), &stop);
  if (*stop != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace kelo::commands
