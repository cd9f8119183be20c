/*
 * Ranks near-miss spellings. A rolling-row edit distance scores each candidate, and anything
 * within a length-based limit is kept. A stable sort by distance then returns at most three names,
 * with ties left in input order. ClosestWords works on any list and ignores ASCII case, while
 * SuggestCommands checks the command table and reads spaces as dots.
 */
#include "kelo/common/ascii.hpp"
#include "kelo/commands/suggest.hpp"

#include <algorithm>
#include <cctype>

#include "kelo/commands/command_table.hpp"

namespace kelo::commands {
namespace {

// Levenshtein distance kept in a single row of b.size()+1 cells. `diagonal` carries the previous
// row's value at j-1 before it is overwritten, so memory stays linear in the length of b.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::vector<std::string> ClosestWords(std::string_view word, const std::vector<std::string>& candidates) {
  const std::string wanted = ascii::Lower(word);
  if (wanted.empty()) return {};
  // Allows roughly one edit per three characters, clamped to between 1 and 3: a 4-letter word
  // allows 1, 9 letters allow 3, and 20 letters still allow 3.
  const size_t limit = std::max<size_t>(1, std::min<size_t>(3, wanted.size() / 3));
  std::vector<std::pair<size_t, std::string>> close;
  for (const std::string& candidate : candidates) {
    const std::string lower = ascii::Lower(candidate);
    size_t distance = EditDistance(wanted, lower);
    // A candidate of three or more characters that contains the word, or is contained in it,
    // counts as close however far apart the lengths are.
    const bool contains = lower.size() >= 3 && (wanted.find(lower) != std::string::npos || lower.find(wanted) != std::string::npos);
    if (contains) distance = std::min(distance, limit);
    if (distance <= limit) close.emplace_back(distance, candidate);
  }
  std::stable_sort(close.begin(), close.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (size_t i = 0; i < close.size() && i < 3; ++i) names.push_back(close[i].second);
  return names;
}

std::vector<std::string> SuggestCommands(std::string_view name) {
  std::string wanted(name);
  // Spaces become dots, so "cache clear" is compared with a dotted table name. Unlike
  // ClosestWords, case is kept.
  std::replace(wanted.begin(), wanted.end(), ' ', '.');
  if (wanted.empty()) return {};
  // A slip of about one character in three is still recognisably the same command.
  const size_t limit = std::max<size_t>(1, std::min<size_t>(3, wanted.size() / 3));
  std::vector<std::pair<size_t, std::string>> close;
  for (const ProjectCommand& command : CommandTable()) {
    const size_t distance = EditDistance(wanted, command.name);
    if (distance <= limit) close.emplace_back(distance, std::string(command.name));
  }
  std::stable_sort(close.begin(), close.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (size_t i = 0; i < close.size() && i < 3; ++i) names.push_back(close[i].second);
  return names;
}

}  // namespace kelo::commands
