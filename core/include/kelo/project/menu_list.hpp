#pragma once

// The items of the MenuList widget: a two-level list of {id, text, icon?, tip?, children}
// stored as JSON text in its `menu` property. Projects from before the JSON form kept the items
// as lines of text in `items`; reading falls back to those. The item editor's edits work on a
// copy; nothing here touches a document.

#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"

namespace kelo::project::menu_list {

//! The items of a MenuList. `menu` as a JSON list when it is one and not empty (missing ids
//! become "m<i>" and "m<i>_c<j>" by position, 1-based); otherwise the older `items` text: one
//! item per line, the text optionally followed by "|" and an icon name; a line starting with
//! white space, "-" or "·" is a child of the last top-level item ("<parent id>_c<n>"; there is
//! none before the first top-level line, so such a line is skipped), any other line a new
//! top-level item "m<n>"; blank lines and lines without text are skipped.
Json ReadItems(std::string_view menu, std::string_view items);

//! One edit of the item editor. `op`: "save", "addTop", "addChild", "delete", "up", "down".
//! `path`: the selected item ({top} or {top, child}; empty: nothing selected).
struct Edit {
  std::string op;
  std::vector<size_t> path;
  std::string text;
  std::string icon;  //!< empty: none
  std::string tip;   //!< empty: none
};

//! The items after an edit and the item selected afterwards (empty: none).
struct Outcome {
  Json items;
  std::vector<size_t> selected;
};

//! Applies an edit to a copy of the items (read as `ReadItems` reads JSON, so every item has an
//! id). New ids take the smallest free number in the whole list: "m<N>" at the top,
//! "<parent id>_c<N>" for a child; a sibling added after a selected child is "m<N>". A refusal
//! is a code the editor shows as a message: NO_SELECTION, TEXT_REQUIRED, DUPLICATE,
//! TYPE_TEXT_FIRST, SELECT_PARENT, TYPE_CHILD_FIRST, DUPLICATE_HERE, SELECT_DELETE,
//! SELECT_MOVE, BAD_PATH, BAD_OP.
Result<Outcome> ApplyEdit(const Json& items, const Edit& edit);

//! The list as it is stored on confirming: items (top-level or children) whose text is blank
//! are dropped, texts trimmed, empty icons and tips left out.
Json Finish(const Json& items);

}  // namespace kelo::project::menu_list
