#include "kelo/catalog/rules.hpp"

#include <cmath>
#include <optional>

namespace kelo::catalog {
namespace {

// A number held as a JSON number or as a text that reads wholly as one ("3306").
std::optional<double> AsNumber(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  if (text.empty()) return std::nullopt;
  try {
    size_t used = 0;
    double number = std::stod(text, &used);
    if (used == text.size() && std::isfinite(number)) return number;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// Equal as JSON values, numbers compared by value and numeric texts as numbers ("3306" = 3306).
bool SameValue(const Json& a, const Json& b) {
  std::optional<double> x = AsNumber(a);
  std::optional<double> y = AsNumber(b);
  if (x && y) return *x == *y;
  return a == b;
}

}  // namespace

bool ConditionHolds(const PropCondition& condition, const Json& effective) {
  if (!effective.is_object()) return false;
  auto it = effective.find(condition.key);
  if (it == effective.end()) return false;
  for (const Json& wanted : condition.in) {
    if (SameValue(*it, wanted)) return true;
  }
  return false;
}

bool PropShown(const PropertyDef& prop, const Json& effective) {
  return !prop.when || ConditionHolds(*prop.when, effective);
}

Json AfterSetValues(const PropertyDef& prop, const Json& value, const Json& effective) {
  Json out = Json::object();
  if (!prop.after_set || !value.is_string()) return out;
  const AfterSetRule& rule = *prop.after_set;
  const Json* target = nullptr;
  for (const auto& [when, result] : rule.by_value) {
    if (when == value.get_ref<const std::string&>()) target = &result;
  }
  if (target == nullptr) return out;
  // The current value must be unset or one the rule itself would set; anything else was the
  // user's choice and stays.
  const Json* current = nullptr;
  if (effective.is_object()) {
    if (auto it = effective.find(rule.set); it != effective.end()) current = &*it;
  }
  bool replaceable = current == nullptr || current->is_null() || *current == "";
  for (const auto& [when, result] : rule.by_value) {
    replaceable = replaceable || SameValue(*current, result);
  }
  if (replaceable && !(current != nullptr && SameValue(*current, *target))) {
    out[rule.set] = *target;
  }
  return out;
}

Json AfterSetValues(const Catalog& catalog, std::string_view type, std::string_view key,
                    const Json& value, const Json& effective) {
  const WidgetType* found = catalog.Find(type);
  const PropertyDef* prop = found != nullptr ? found->FindProp(key) : nullptr;
  return prop != nullptr ? AfterSetValues(*prop, value, effective) : Json::object();
}

}  // namespace kelo::catalog
