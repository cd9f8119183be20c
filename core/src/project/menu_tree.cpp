// Menu tree rules: ids, and the edits of the menu editor.
#include "kelo/project/menu_tree.hpp"

#include <set>

namespace kelo::project::menu {
namespace {

// Recursion stops below this depth, counting the top list as 0. Lists nested deeper are ignored
// when collecting ids, checking shortcuts and assigning ids.
constexpr int kMaxDepth = 16;

std::string Field(const Json& item, const char* key) {
  const auto it = item.find(key);
  return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool IsSep(const Json& item) { return Field(item, "kind") == "sep"; }

// Items that are not objects, and empty ids, are not collected.
void CollectIds(const Json& items, std::set<std::string>& ids, int depth = 0) {
  if (!items.is_array() || depth > kMaxDepth) return;
  for (const Json& item : items) {
    if (!item.is_object()) continue;
    if (auto id = Field(item, "id"); !id.empty()) ids.insert(id);
    if (item.contains("children")) CollectIds(item["children"], ids, depth + 1);
  }
}

// Takes the first number from 1 whose id is free, so gaps are reused: with menu2 taken, menu1
// comes first, and with menu1 and menu2 taken the result is menu3.
std::string FreshFrom(const std::set<std::string>& used, std::string_view prefix) {
  for (int n = 1;; ++n) {
    std::string id = std::string(prefix) + std::to_string(n);
    if (!used.count(id)) return id;
  }
}

// True when another item of the tree (not `self`) has that shortcut.
bool ShortcutTaken(const Json& items, const std::string& key, const Json* self, int depth = 0) {
  // Callers pass only non-empty keys, because an item without a shortcut reads as an empty string
  // and would match an empty key.
  if (!items.is_array() || depth > kMaxDepth) return false;
  for (const Json& item : items) {
    if (&item != self && Field(item, "shortcut") == key) return true;
    if (item.contains("children") && ShortcutTaken(item["children"], key, self, depth + 1)) return true;
  }
  return false;
}

// True when a sibling in `list` (not `self`, separators excepted) has that text.
bool TextTaken(const Json& list, const std::string& text, const Json* self) {
  for (const Json& item : list) {
    if (&item != self && !IsSep(item) && Field(item, "text") == text) return true;
  }
  return false;
}

// The list holding the item at `path`, and the item; null when the path does not lead anywhere.
Json* ListAt(Json& tree, const Path& path) {
  Json* list = &tree;
  // Every level but the last must be an item with a children array. For example, path {1, 0}
  // checks tree[1].children and then index 0 in it. An empty path gives null.
  for (size_t level = 0; level + 1 < path.size(); ++level) {
    if (!list->is_array() || path[level] >= list->size()) return nullptr;
    Json& item = (*list)[path[level]];
    if (!item.contains("children") || !item["children"].is_array()) return nullptr;
    list = &item["children"];
  }
  if (!list->is_array() || path.empty() || path.back() >= list->size()) return nullptr;
  return list;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// `taken`: every id present in the tree plus those handed out; `seen`: ids met so far, so that
// the second holder of an id gets a fresh one.
Json AssignInto(const Json& items, const std::string& parent_id, std::set<std::string>& taken,
                std::set<std::string>& seen, int depth) {
  Json out = Json::array();
  if (!items.is_array() || depth > kMaxDepth) return out;
  for (const Json& raw : items) {
    if (!raw.is_object()) continue;
    Json item = raw;
    std::string id = Field(item, "id");
    if (id.empty() || seen.count(id)) {
      const std::string kind = Field(item, "kind");
      // Separators get sep ids and check items chk ids. Top-level items get menu, and others get
      // their parent's id plus _c, so a child of menu2 becomes menu2_c1. A renamed item's children
      // use the new id as their prefix.
      const std::string prefix = kind == "sep" ? "sep" : kind == "check" ? "chk" : parent_id.empty() ? "menu" : parent_id + "_c";
      id = FreshFrom(taken, prefix);
      item["id"] = id;
      taken.insert(id);
    }
    // Recording the id after handing it out means only a later duplicate is renamed. The first
    // holder keeps its id.
    seen.insert(id);
    if (item.contains("children")) item["children"] = AssignInto(item["children"], id, taken, seen, depth + 1);
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace

std::string FreshId(const Json& tree, std::string_view prefix) {
  std::set<std::string> used;
  CollectIds(tree, used);
  return FreshFrom(used, prefix);
}

Json AssignIds(const Json& tree) {
  std::set<std::string> taken;
  // Starting from every id already in the tree keeps a fresh id from colliding with an id that
  // appears later in the walk.
  CollectIds(tree, taken);
  std::set<std::string> seen;
  return AssignInto(tree, "", taken, seen, 0);
}

Result<Outcome> ApplyEdit(const Json& tree_in, const Edit& edit) {
  Json tree = tree_in.is_array() ? tree_in : Json::array();
  const std::string text = Trim(edit.text);
  const std::string& key = edit.shortcut;
  Json* list = edit.path.empty() ? nullptr : ListAt(tree, edit.path);
  if (!edit.path.empty() && !list) return Error("BAD_PATH");
  Json* item = list ? &(*list)[edit.path.back()] : nullptr;

  if (edit.op == "save") {
    if (!item) return Error("NO_SELECTION");
    // Saving a separator changes nothing and keeps the selection.
    if (IsSep(*item)) return Outcome{tree, edit.path};
    if (text.empty()) return Error("TEXT_REQUIRED");
    // Text must be unique among siblings, separators aside. A shortcut must be unique across the
    // whole tree except for the item itself. The error carries the key after the colon.
    if (TextTaken(*list, text, item)) return Error("DUPLICATE");
    if (!key.empty() && ShortcutTaken(tree, key, item)) return Error("SHORTCUT_TAKEN:" + key);
    (*item)["text"] = text;
    // An empty shortcut field removes the shortcut.
    if (key.empty()) {
      item->erase("shortcut");
    } else {
      (*item)["shortcut"] = key;
    }
    return Outcome{tree, edit.path};
  }
  if (edit.op == "addTop") {
    if (text.empty()) return Error("TYPE_TEXT_FIRST");
    if (TextTaken(tree, text, nullptr)) return Error("DUPLICATE");
    if (!key.empty() && ShortcutTaken(tree, key, nullptr)) return Error("SHORTCUT_TAKEN:" + key);
    Json added{{"id", FreshId(tree, "menu")}, {"text", text}, {"kind", "item"}, {"children", Json::array()}};
    if (!key.empty()) added["shortcut"] = key;
    tree.push_back(std::move(added));
    return Outcome{tree, Path{tree.size() - 1}};
  }
  // Any selected item can take children through these three operations, so the tree is not limited
  // to two levels here.
  if (edit.op == "addChild" || edit.op == "separator" || edit.op == "check") {
    if (!item) {
      return Error(edit.op == "addChild" ? "SELECT_PARENT" : edit.op == "separator" ? "SELECT_PARENT_SEP" : "SELECT_PARENT_CHECK");
    }
    Json child;
    if (edit.op == "separator") {
      child = Json{{"id", FreshId(tree, "sep")}, {"text", ""}, {"kind", "sep"}};
    } else {
      if (text.empty()) return Error(edit.op == "addChild" ? "TYPE_CHILD_FIRST" : "TYPE_CHECK_FIRST");
      const Json children = item->contains("children") && (*item)["children"].is_array() ? (*item)["children"] : Json::array();
      if (TextTaken(children, text, nullptr)) return Error("DUPLICATE");
      // The field still shows the parent's accelerator when untouched: that counts as none.
      std::string child_key = edit.op == "addChild" && key != Field(*item, "shortcut") ? key : "";
      if (!child_key.empty() && ShortcutTaken(tree, child_key, nullptr)) return Error("SHORTCUT_TAKEN:" + child_key);
      if (edit.op == "addChild") {
        child = Json{{"id", FreshId(tree, Field(*item, "id") + "_c")}, {"text", text}, {"kind", "item"}};
        if (!child_key.empty()) child["shortcut"] = child_key;
      } else {
        child = Json{{"id", FreshId(tree, "chk")}, {"text", text}, {"kind", "check"}};
      }
    }
    // A children array is created when the parent has none or has a non-array value there.
    if (!item->contains("children") || !(*item)["children"].is_array()) (*item)["children"] = Json::array();
    // Adding a plain child turns the parent into a plain item whatever its kind was. Separators
    // and check items leave the parent's kind alone.
    if (edit.op == "addChild") (*item)["kind"] = "item";
    (*item)["children"].push_back(std::move(child));
    Path selected = edit.path;
    // The new child becomes the selection, one level below the parent's path.
    selected.push_back((*item)["children"].size() - 1);
    return Outcome{tree, selected};
  }
  if (edit.op == "delete") {
    if (!item) return Error("SELECT_DELETE");
    // Deleting removes the whole subtree and clears the selection.
    list->erase(edit.path.back());
    return Outcome{tree, Path{}};
  }
  if (edit.op == "up" || edit.op == "down") {
    if (!item) return Error("SELECT_MOVE");
    const size_t at = edit.path.back();
    const bool up = edit.op == "up";
    // A move past either end returns the tree and path unchanged rather than an error.
    if ((up && at == 0) || (!up && at + 1 >= list->size())) return Outcome{tree, edit.path};
    const size_t other = up ? at - 1 : at + 1;
    std::swap((*list)[at], (*list)[other]);
    Path selected = edit.path;
    selected.back() = other;
    return Outcome{tree, selected};
  }
  return Error("BAD_OP");
}

}  // namespace kelo::project::menu
