#pragma once

// The items of the MenuList widget: a two-level list of {id, text, icon?, tip?, children}
// stored as JSON text in its `menu` property. Projects from before the JSON form kept the items
// as lines of text in `items`; reading falls back to those.

#include <string_view>

#include "kelo/common/json.hpp"

namespace kelo::project::menu_list {

//! The items of a MenuList. `menu` as a JSON list when it is one and not empty (missing ids
//! become "m<i>" and "m<i>_c<j>" by position, 1-based); otherwise the older `items` text: one
//! item per line, the text optionally followed by "|" and an icon name; a line starting with
//! white space, "-" or "·" is a child of the last top-level item ("<parent id>_c<n>"; there is
//! none before the first top-level line, so such a line is skipped), any other line a new
//! top-level item "m<n>"; blank lines and lines without text are skipped.
Json ReadItems(std::string_view menu, std::string_view items);

}  // namespace kelo::project::menu_list
