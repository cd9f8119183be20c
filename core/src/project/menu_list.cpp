#include "kelo/project/menu_list.hpp"

#include <string>
#include <vector>

#include "kelo/common/names.hpp"

namespace kelo::project::menu_list {
namespace {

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
    if (trimmed.empty()) continue;
    Json fields = Json{{"text", trimmed}, {"icon", icon}};
    if (child) {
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

}  // namespace

Json ReadItems(std::string_view menu, std::string_view items) {
  const Json parsed = Json::parse(menu, nullptr, false);
  if (!parsed.is_discarded() && parsed.is_array() && !parsed.empty()) return FromJson(parsed);
  return FromLines(items);
}

}  // namespace kelo::project::menu_list
