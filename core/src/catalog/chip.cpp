#include "kelo/catalog/chip.hpp"

#include <charconv>
#include <cmath>

namespace kelo::catalog {
namespace {

// A property value as the chip shows it: texts as they are, whole numbers without a fraction.
std::string ShownValue(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float()) {
    double number = value.get<double>();
    if (!std::isfinite(number)) return {};
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    return error == std::errc() ? std::string(buffer, end) : std::string();
  }
  return {};
}

}  // namespace

std::string ChipTag(const WidgetType& type, const Json& effective) {
  if (!type.chip) return {};
  const ChipTagRule& rule = *type.chip;
  if (rule.from_key.empty()) return rule.fixed;
  std::string shown;
  if (effective.is_object()) {
    if (auto it = effective.find(rule.from_key); it != effective.end()) shown = ShownValue(*it);
  }
  return (shown.empty() ? rule.fallback : shown) + rule.suffix;
}

}  // namespace kelo::catalog
