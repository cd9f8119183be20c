// The finished catalog as JSON: what the UI imports (data/catalog/widgets.built.json).

#include <cmath>
#include <cstdint>

#include "kelo/catalog/catalog.hpp"
#include "kelo/catalog/help_tip.hpp"
#include "kelo/catalog/toolbox.hpp"

namespace kelo::catalog {
namespace {

// Each bilingual label becomes an object with "zh" and "en" members. Every label in the output has
// this shape.
Json LabelJson(const LabelText& label) { return Json{{"zh", label.zh}, {"en", label.en}}; }

// Whole numbers are written without a fraction (6, not 6.0), as the source has them.
Json NumberJson(double value) {
  // The 9e15 bound keeps the cast inside the int64 range and below 2^53, where every double is an
  // exact integer. For example, 6.0 is written as 6, 0.5 stays 0.5, and 1e16 or infinity stays a
  // double. NaN fails the equality test and stays a double.
  if (std::trunc(value) == value && std::fabs(value) < 9e15) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

// Key, label, kind, group and default are always written. The optional parts appear only when they
// are set, so the UI sees them as absent rather than null.
Json PropJson(const PropertyDef& prop) {
  Json out = {{"key", prop.key},
              {"label", LabelJson(prop.label)},
              {"kind", PropKindName(prop.kind)},
              {"group", PropGroupName(prop.group)},
              {"def", prop.def}};
  if (prop.min) out["min"] = NumberJson(*prop.min);
  if (prop.max) out["max"] = NumberJson(*prop.max);
  if (!prop.options.empty()) {
    Json options = Json::array();
    for (const PropOption& option : prop.options) {
      // Each option is flattened into its value plus both label texts, without a nested label
      // object.
      options.push_back({{"v", option.v}, {"zh", option.label.zh}, {"en", option.label.en}});
    }
    out["options"] = std::move(options);
  }
  if (prop.hint) out["hint"] = LabelJson(*prop.hint);
  // Only true is written; a false flag is left out.
  if (prop.transparent) out["transparent"] = true;
  if (prop.when) out["when"] = {{"key", prop.when->key}, {"in", prop.when->in}};
  if (prop.after_set) {
    Json by_value = Json::object();
    // The by_value pairs become members of one object keyed by the triggering value. If a key
    // repeats, the later pair wins.
    for (const auto& [when, value] : prop.after_set->by_value) by_value[when] = value;
    out["afterSet"] = {{"set", prop.after_set->set}, {"byValue", std::move(by_value)}};
  }
  return out;
}

Json HelpTipJson(const HelpTip& tip) {
  return {{"title", tip.title}, {"about", tip.about}, {"usage", tip.usage}};
}

// The output uses camelCase keys (fitText, nonVisual, helpTip) for the snake_case C++ fields.
Json TypeJson(const WidgetType& type) {
  Json out = {{"type", type.type},      {"label", LabelJson(type.label)},
              {"icon", type.icon},      {"cat", type.cat},
              {"prefix", type.prefix},  {"w", type.w},
              {"h", type.h},            {"fitText", type.fit_text},
              {"container", type.container}, {"nonVisual", type.non_visual},
              {"module", type.module},  {"hidden", type.hidden}};
  // fitPad is written only when fit_text is set.
  if (type.fit_text) out["fitPad"] = {{"x", type.fit_pad.x}, {"y", type.fit_pad.y}};
  if (type.chip) {
    // An empty from_key means a fixed tag, so only "tag" is written; otherwise only "tagFrom" is
    // written, never both. This is the same choice ChipTag makes.
    if (type.chip->from_key.empty()) {
      out["tag"] = type.chip->fixed;
    } else {
      out["tagFrom"] = {{"key", type.chip->from_key},
                        {"suffix", type.chip->suffix},
                        {"fallback", type.chip->fallback}};
    }
  }
  Json props = Json::array();
  for (const PropertyDef& prop : type.props) props.push_back(PropJson(prop));
  out["props"] = std::move(props);
  Json events = Json::array();
  for (const EventDef& event : type.events) {
    events.push_back({{"key", event.key}, {"label", LabelJson(event.label)}, {"bind", event.bind}});
  }
  out["events"] = std::move(events);
  // The tips come from BuildHelpTip in both languages, so a type without its own help text still
  // carries generated tips in the file.
  out["helpTip"] = {{"zh", HelpTipJson(BuildHelpTip(type, text::Lang::Zh))},
                    {"en", HelpTipJson(BuildHelpTip(type, text::Lang::En))}};
  return out;
}

// Serialises the result of BuildToolbox and refers to each type by its type name instead of
// repeating its definition.
Json ToolboxJson(const Catalog& catalog) {
  Json tabs = Json::array();
  for (const ToolboxTab& tab : BuildToolbox(catalog)) {
    Json sections = Json::array();
    for (const ToolboxSection& section : tab.sections) {
      Json types = Json::array();
      for (const WidgetType* type : section.types) types.push_back(type->type);
      // section.category and tab.tab point into the catalog, so they are valid only while the
      // catalog lives.
      sections.push_back({{"cat", section.category->cat},
                          {"label", LabelJson(section.category->label)},
                          {"types", std::move(types)}});
    }
    tabs.push_back({{"key", tab.tab->key},
                    {"label", LabelJson(tab.tab->label)},
                    {"headings", tab.headings},
                    {"sections", std::move(sections)}});
  }
  return tabs;
}

}  // namespace

// The top-level order is about, tabs, categories, groups, types, toolbox, and each list keeps the
// catalog's own order.
Json Catalog::ToJson() const {
  Json out = Json::object();
  out["about"] =
      "Built from data/catalog/widgets.json by the catalog builder (core/src/catalog); do not "
      "edit. Regenerate with KELO_WRITE_CATALOG=1 "
      "kelo_catalog_tests --gtest_filter='BuiltCatalogFile.*'.";
  Json tabs = Json::array();
  for (const TabInfo& tab : tabs_) tabs.push_back({{"key", tab.key}, {"label", LabelJson(tab.label)}});
  out["tabs"] = std::move(tabs);
  Json categories = Json::array();
  for (const Category& category : categories_) {
    categories.push_back(
        {{"cat", category.cat}, {"label", LabelJson(category.label)}, {"tab", category.tab}});
  }
  out["categories"] = std::move(categories);
  Json groups = Json::array();
  for (const GroupInfo& group : groups_) {
    groups.push_back({{"key", group.key}, {"label", LabelJson(group.label)}});
  }
  out["groups"] = std::move(groups);
  Json types = Json::array();
  for (const WidgetType& type : types_) types.push_back(TypeJson(type));
  out["types"] = std::move(types);
  // The toolbox is derived from the same tabs, categories and types, so it agrees with the lists
  // written above it.
  out["toolbox"] = ToolboxJson(*this);
  return out;
}

}  // namespace kelo::catalog
