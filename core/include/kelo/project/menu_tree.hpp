#pragma once

// The rules of a form's menu tree (`menu`, `tray`: lists of MenuItem records), shared by the
// menu editor (through the store operation "menuEdit") and the project command set: fresh ids,
// ids for items that lack one, and the editor's edits with their refusals. Everything works on
// copies; nothing here touches a document.

#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"

namespace kelo::project::menu {

//! Position of an item: the index at each level from the top.
using Path = std::vector<size_t>;

//! `prefix` followed by the smallest number from 1 up that no item of the tree uses as id
//! ("menu" gives menu1, "menu1_c" gives menu1_c1).
std::string FreshId(const Json& tree, std::string_view prefix);

//! A copy of the tree where every item is an object with an id: missing or repeated ids get
//! fresh ones ("menu<N>" at the top, "<parent id>_c<N>" below, "sep<N>" and "chk<N>" by kind).
//! Entries that are not objects are dropped.
Json AssignIds(const Json& tree);

//! One edit of the editor. `op`: "save", "addTop", "addChild", "separator", "check", "delete",
//! "up", "down". `path`: the selected item (empty: nothing selected).
struct Edit {
  std::string op;
  Path path;
  std::string text;
  std::string shortcut;  //!< empty: none
};

//! The tree after an edit and the item selected afterwards (empty: none).
struct Outcome {
  Json tree;
  Path selected;
};

//! Applies an edit to a copy of the tree. A refusal is an error code the editor shows as a
//! message: NO_SELECTION, TEXT_REQUIRED, DUPLICATE, SHORTCUT_TAKEN:<key>, TYPE_TEXT_FIRST,
//! SELECT_PARENT, TYPE_CHILD_FIRST, SELECT_PARENT_SEP, SELECT_PARENT_CHECK, TYPE_CHECK_FIRST,
//! SELECT_DELETE, SELECT_MOVE, BAD_PATH, BAD_OP.
Result<Outcome> ApplyEdit(const Json& tree, const Edit& edit);

}  // namespace kelo::project::menu
