/*
 * Edits a two-level menu list kept as JSON: top items, each with a children array. ReadItems
 * accepts either a JSON array or an indented text format. FromJson reduces any array to items with
 * id, text, an optional icon and tip, and children. ApplyEdit performs one editor operation on
 * such a copy and returns the new list with the selection path, one index for a top item and two
 * for a child. Finish drops blank items before saving.
 */
#include "kelo/project/menu_list.hpp"

#include <string>
#include <vector>

#include "kelo/common/names.hpp"
#include "kelo/project/menu_tree.hpp"

namespace kelo::project::menu_list {
namespace {

// Text defaults to an empty string, and icon and tip are copied only when they are non-empty
// strings. Every other key, children included, is dropped, and callers add children themselves.
Json ItemOf(std::string id, const Json& from) {
  Json item = Json::object();
  item["id"] = std::move(id);
  item["text"] = from.contains("text") && from["text"].is_string() ? from["text"] : Json("");
  for (const char* key : {"icon", "tip"}) {
    if (from.contains(key) && from[key].is_string() && !from[key].get<std::string>().empty()) item[key] = from[key];
  }
  return item;
}

std::string IdOr(const Json& from, std::string fallback) {
  if (from.contains("id") && from["id"].is_string() && !from["id"].get<std::string>().empty()) {
    return from["id"].get<std::string>();
  }
  return fallback;
}

// Entries that are not objects are skipped and do not advance the counters, so fallback ids follow
// the kept items: m1, m2, and m2_c1 for the first child of m2 when it has no id. Children of
// children are not kept.
Json FromJson(const Json& list) {
  Json out = Json::array();
  size_t i = 0;
  for (const Json& top : list) {
    if (!top.is_object()) continue;
    ++i;
    Json item = ItemOf(IdOr(top, "m" + std::to_string(i)), top);
    item["children"] = Json::array();
    size_t j = 0;
    if (top.contains("children") && top["children"].is_array()) {
      for (const Json& child : top["children"]) {
        if (!child.is_object()) continue;
        ++j;
        item["children"].push_back(ItemOf(IdOr(child, item["id"].get<std::string>() + "_c" + std::to_string(j)), child));
      }
    }
    out.push_back(std::move(item));
  }
  return out;
}

// One item per line. Indentation, or a leading - or ·, makes the line a child of the last top
// item, and the marker is stripped. Text after | is the icon, so "  - Open | open.png" gives a
// child Open with icon open.png. Ids follow position: m1, m2, then m2_c1. The loop runs while
// start is at most the size, so a last line without a newline is still read.
Json FromLines(std::string_view text) {
  Json out = Json::array();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    std::string trimmed = names::TrimSpace(line);
    if (trimmed.empty()) continue;
    bool child = line[0] == ' ' || line[0] == '\t' || trimmed.starts_with("-") || trimmed.starts_with("·");
    if (trimmed.starts_with("-")) trimmed = names::TrimSpace(std::string_view(trimmed).substr(1));
    else if (trimmed.starts_with("·")) trimmed = names::TrimSpace(std::string_view(trimmed).substr(std::string_view("·").size()));
    std::string icon;
    if (const size_t bar = trimmed.find('|'); bar != std::string::npos) {
      icon = names::TrimSpace(std::string_view(trimmed).substr(bar + 1));
      trimmed = names::TrimSpace(std::string_view(trimmed).substr(0, bar));
    }
    // A line left with no text once the marker and icon are removed is skipped.
    if (trimmed.empty()) continue;
    Json fields = Json{{"text", trimmed}, {"icon", icon}};
    if (child) {
      // A child line before any top item has no parent and is dropped.
      if (out.empty()) continue;
      Json& parent = out.back();
      const std::string id = parent["id"].get<std::string>() + "_c" + std::to_string(parent["children"].size() + 1);
      parent["children"].push_back(ItemOf(id, fields));
    } else {
      Json item = ItemOf("m" + std::to_string(out.size() + 1), fields);
      item["children"] = Json::array();
      out.push_back(std::move(item));
    }
  }
  return out;
}

std::string Field(const Json& item, const char* key) {
  const auto it = item.find(key);
  return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// True when an item of `list` other than `self` has that text.
bool TextTaken(const Json& list, const std::string& text, const Json* self) {
  for (const Json& item : list) {
    if (&item != self && Field(item, "text") == text) return true;
  }
  return false;
}

// Icon and tip are trimmed here. The caller trims the text.
Json NewItem(std::string id, const Edit& edit, const std::string& text) {
  return ItemOf(std::move(id), Json{{"text", text}, {"icon", names::TrimSpace(edit.icon)}, {"tip", names::TrimSpace(edit.tip)}});
}

}  // namespace

// The menu JSON is used when it parses without throwing into a non-empty array. Otherwise the item
// lines are read.
Json ReadItems(std::string_view menu, std::string_view items) {
  const Json parsed = Json::parse(menu, nullptr, false);
  if (!parsed.is_discarded() && parsed.is_array() && !parsed.empty()) return FromJson(parsed);
  return FromLines(items);
}

Result<Outcome> ApplyEdit(const Json& items_in, const Edit& edit) {
  Json items = items_in.is_array() ? FromJson(items_in) : Json::array();
  const std::string text = names::TrimSpace(edit.text);
  const auto& path = edit.path;
  // Paths deeper than two levels, or indexes past the end of either level, are refused. An empty
  // path leaves item null, meaning nothing is selected.
  if (path.size() > 2) return Error("BAD_PATH");
  Json* list = nullptr;
  if (!path.empty()) {
    if (path[0] >= items.size()) return Error("BAD_PATH");
    list = &items;
    if (path.size() == 2) {
      list = &items[path[0]]["children"];
      if (path[1] >= list->size()) return Error("BAD_PATH");
    }
  }
  Json* item = list ? &(*list)[path.back()] : nullptr;

  if (edit.op == "save") {
    if (!item) return Error("NO_SELECTION");
    if (text.empty()) return Error("TEXT_REQUIRED");
    // Names must be unique only among siblings, and the item being saved does not clash with
    // itself.
    if (TextTaken(*list, text, item)) return Error("DUPLICATE");
    Json updated = NewItem(Field(*item, "id"), edit, text);
    // Saving rebuilds the item from the edit but keeps its id and its children.
    if (item->contains("children")) updated["children"] = (*item)["children"];
    *item = std::move(updated);
    return Outcome{items, path};
  }
  if (edit.op == "addTop") {
    if (text.empty()) return Error("TYPE_TEXT_FIRST");
    if (TextTaken(items, text, nullptr)) return Error("DUPLICATE");
    // FreshId looks at ids at every level, so with m1 and m2 present the new top item gets m3.
    Json added = NewItem(menu::FreshId(items, "m"), edit, text);
    added["children"] = Json::array();
    items.push_back(std::move(added));
    return Outcome{items, {items.size() - 1}};
  }
  if (edit.op == "addChild") {
    if (!item) return Error("SELECT_PARENT");
    if (text.empty()) return Error("TYPE_CHILD_FIRST");
    // With a top item selected, the new child goes to the end of its children and becomes the
    // selection.
    if (path.size() == 1) {
      Json& children = (*item)["children"];
      if (TextTaken(children, text, nullptr)) return Error("DUPLICATE_HERE");
      children.push_back(NewItem(menu::FreshId(items, Field(*item, "id") + "_c"), edit, text));
      return Outcome{items, {path[0], children.size() - 1}};
    }
    // Only two levels: with a child selected the new item becomes its next sibling.
    if (TextTaken(*list, text, nullptr)) return Error("DUPLICATE_HERE");
    // The new sibling gets an id with the m prefix, and the selection moves to its index, one past
    // the selected child.
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(path[1] + 1), NewItem(menu::FreshId(items, "m"), edit, text));
    return Outcome{items, {path[0], path[1] + 1}};
  }
  if (edit.op == "delete") {
    if (!item) return Error("SELECT_DELETE");
    // Deleting a top item takes its children with it and clears the selection.
    list->erase(path.back());
    return Outcome{items, {}};
  }
  if (edit.op == "up" || edit.op == "down") {
    if (!item) return Error("SELECT_MOVE");
    const size_t at = path.back();
    const bool up = edit.op == "up";
    // A move past either end returns the list and path unchanged instead of an error.
    if ((up && at == 0) || (!up && at + 1 >= list->size())) return Outcome{items, path};
    const size_t other = up ? at - 1 : at + 1;
    std::swap((*list)[at], (*list)[other]);
    std::vector<size_t> selected = path;
    selected.back() = other;
    return Outcome{items, selected};
  }
  return Error("BAD_OP");
}

// Normalises through FromJson, then trims text, icon and tip. An item whose text is blank is
// dropped, and a blank top item takes its whole children list with it.
Json Finish(const Json& items) {
  Json out = Json::array();
  if (!items.is_array()) return out;
  for (const Json& top : FromJson(items)) {
    const std::string text = names::TrimSpace(Field(top, "text"));
    if (text.empty()) continue;
    Json item = ItemOf(Field(top, "id"), Json{{"text", text}, {"icon", names::TrimSpace(Field(top, "icon"))}, {"tip", names::TrimSpace(Field(top, "tip"))}});
    item["children"] = Json::array();
    for (const Json& child : top["children"]) {
      const std::string child_text = names::TrimSpace(Field(child, "text"));
      if (child_text.empty()) continue;
      item["children"].push_back(ItemOf(Field(child, "id"), Json{{"text", child_text}, {"icon", names::TrimSpace(Field(child, "icon"))}, {"tip", names::TrimSpace(Field(child, "tip"))}}));
    }
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace kelo::project::menu_list
