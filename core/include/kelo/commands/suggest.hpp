#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelo::commands {

//! Command names close to a mistyped one ("widget.ad" → widget.add), best first, at most three.
//! Spaces count as dots, so "widget ad" finds the same.
std::vector<std::string> SuggestCommands(std::string_view name);

//! The candidates close to a mistyped word ("clicked" → click), best first, at most three: a
//! slip of about one character in three, ignoring case, or one word containing the other.
std::vector<std::string> ClosestWords(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace kelo::commands
