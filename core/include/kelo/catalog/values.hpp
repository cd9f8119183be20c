#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/json.hpp"

namespace kelo::catalog {

//! An item list property ("items", ListBox "selected", ...) split at ",", "，" and line breaks,
//! entries trimmed and empty ones dropped.
std::vector<std::string> SplitItems(std::string_view text);

//! The `scrollbar` mode of a stored value: older projects hold true ("vertical"), false ("none")
//! or an empty value ("vertical"); an unknown text reads as "vertical" too.
std::string ScrollbarMode(const Json& value);

}  // namespace kelo::catalog
