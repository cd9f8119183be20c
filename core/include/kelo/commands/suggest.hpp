#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelo::commands {

//! Command names close to a mistyped one ("widget.ad" → widget.add), best first, at most three.
//! Spaces count as dots, so "widget ad" finds the same.
std::vector<std::string> SuggestCommands(std::string_view name);

}  // namespace kelo::commands
