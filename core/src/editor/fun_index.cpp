/*
 * Loads the built-in function index once from an embedded JSON resource, with its groups,
 * functions and recipes, and answers lookups by function name, group id and widget type with
 * linear scans. Missing string fields read as empty and missing arrays as empty lists. Returned
 * pointers point into the single static index.
 */
#include "kelo/editor/fun_index.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "kelo/common/embedded.hpp"
#include "kelo/common/json_text.hpp"

namespace kelo::editor {
namespace {

std::string Text(const Json& object, const char* key) {
  auto it = object.find(key);
  // A missing or non-string field reads as empty.
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<std::string> Texts(const Json& object, const char* key) {
  std::vector<std::string> out;
  auto it = object.find(key);
  if (it == object.end() || !it->is_array()) return out;
  for (const Json& item : *it) {
    // Non-string items are skipped.
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace

bool FunGroup::Fits(std::string_view type) const {
  // "*" in a group's types matches any widget type.
  return std::any_of(types.begin(), types.end(), [&](const std::string& t) { return t == "*" || t == type; });
}

const FunIndex& FunIndex::Builtin() {
  // The lambda runs once, on the first call; later calls return the same index.
  static const FunIndex index = [] {
    // A missing resource reads as "null", which then fails the object check.
    JsonRead source = ReadJsonText(EmbeddedFile("data/runtime/fun_index.json").value_or("null"), 16);
    if (!source.ok() || !source.value.is_object()) {
      // The index ships with the program; a broken one is a build fault, caught by the tests.
      std::fprintf(stderr, "运行时函数索引有误：%s\n", source.error.c_str());
      std::abort();
    }
    const Json& root = source.value;
    FunIndex built;
    for (const Json& g : root.value("groups", Json::array())) {
      built.groups_.push_back(FunGroup{Text(g, "id"), Text(g, "zh"), Text(g, "en"), Texts(g, "types")});
    }
    for (const Json& f : root.value("functions", Json::array())) {
      FunEntry entry{Text(f, "name"), Text(f, "sig"), Text(f, "group"), Text(f, "zh"), Text(f, "en"), Text(f, "example")};
      // Without an integer widgetArg, the entry keeps its default.
      if (f.contains("widgetArg") && f["widgetArg"].is_number_integer()) entry.widget_arg = f["widgetArg"].get<int>();
      built.functions_.push_back(std::move(entry));
    }
    for (const Json& r : root.value("recipes", Json::array())) {
      built.recipes_.push_back(FunRecipe{Text(r, "id"), Text(r, "zh"), Text(r, "en"), Texts(r, "code"), Texts(r, "see")});
    }
    return built;
  }();
  return index;
}

const FunEntry* FunIndex::Find(std::string_view name) const {
  for (const FunEntry& entry : functions_) {
    // The first entry with that name wins.
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

const FunGroup* FunIndex::FindGroup(std::string_view id) const {
  for (const FunGroup& group : groups_) {
    if (group.id == id) return &group;
  }
  return nullptr;
}

std::vector<const FunGroup*> FunIndex::GroupsFor(std::string_view type) const {
  std::vector<const FunGroup*> out;
  for (const FunGroup& group : groups_) {
    // Only exact matches count here; "*" is not treated as a wildcard, unlike in Fits.
    if (std::find(group.types.begin(), group.types.end(), type) != group.types.end()) out.push_back(&group);
  }
  return out;
}

}  // namespace kelo::editor
