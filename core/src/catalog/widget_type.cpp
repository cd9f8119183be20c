/*
 * Looks up a widget type's properties and events by key and converts property kinds and groups to
 * and from their text names. Both directions read the same tables, so a name written by
 * PropKindName or PropGroupName parses back to the same value. The lookups are linear scans that
 * return the first match or null. An enum value missing from a table is written as "text" or
 * "basic".
 */
#include "kelo/catalog/widget_type.hpp"

#include <array>

namespace kelo::catalog {
namespace {

constexpr std::array<std::pair<PropKind, std::string_view>, 7> kKindNames = {{
    {PropKind::Text, "text"},
    {PropKind::Area, "area"},
    {PropKind::Num, "num"},
    {PropKind::Bool, "bool"},
    {PropKind::Color, "color"},
    {PropKind::Select, "select"},
    {PropKind::Button, "button"},
}};

constexpr std::array<std::pair<PropGroup, std::string_view>, 4> kGroupNames = {{
    {PropGroup::Basic, "basic"},
    {PropGroup::Appear, "appear"},
    {PropGroup::Data, "data"},
    {PropGroup::Behavior, "behavior"},
}};

}  // namespace

// The returned pointer points into props and stays valid only while that vector is unchanged.
const PropertyDef* WidgetType::FindProp(std::string_view key) const {
  for (const PropertyDef& prop : props) {
    if (prop.key == key) return &prop;
  }
  return nullptr;
}

const EventDef* WidgetType::FindEvent(std::string_view key) const {
  for (const EventDef& event : events) {
    if (event.key == key) return &event;
  }
  return nullptr;
}

std::string_view PropKindName(PropKind kind) {
  for (const auto& [value, name] : kKindNames) {
    if (value == kind) return name;
  }
  return "text";
}

// Names must match exactly, case included; an unknown name gives nothing rather than a default.
std::optional<PropKind> ParsePropKind(std::string_view name) {
  for (const auto& [value, text] : kKindNames) {
    if (text == name) return value;
  }
  return std::nullopt;
}

std::string_view PropGroupName(PropGroup group) {
  for (const auto& [value, name] : kGroupNames) {
    if (value == group) return name;
  }
  return "basic";
}

std::optional<PropGroup> ParsePropGroup(std::string_view name) {
  for (const auto& [value, text] : kGroupNames) {
    if (text == name) return value;
  }
  return std::nullopt;
}

}  // namespace kelo::catalog
