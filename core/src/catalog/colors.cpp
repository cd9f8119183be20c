/*
 * Decides which colour strings Tk accepts and which property keys hold colours. IsTkColor accepts
 * "#" followed by 3, 6, 9 or 12 hex digits, or a name from an embedded list compared in lower
 * case. UsableColor also lets "transparent" through and turns anything else into an empty string.
 * The name list and the colour-key set are each built once, on first use, in function-local
 * statics. The key set collects every property of kind Color in the builtin catalog.
 */
#include "kelo/common/ascii.hpp"
#include "kelo/catalog/colors.hpp"

#include <cctype>
#include <string>
#include <unordered_set>

#include "kelo/catalog/catalog.hpp"
#include "kelo/common/embedded.hpp"

namespace kelo::catalog {
namespace {

// The standard colour names, lower case, one per line (data/catalog/color_names.txt).
const std::unordered_set<std::string>& ColorNames() {
  static const std::unordered_set<std::string> names = [] {
    std::unordered_set<std::string> out;
    // If the embedded file is missing, the set is empty and only hex colours pass.
    std::string_view text = EmbeddedFile("data/catalog/color_names.txt").value_or("");
    while (!text.empty()) {
      const size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      if (!line.empty()) out.emplace(line);
      // The last line may lack a newline; npos then consumes the rest of the text.
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return out;
  }();
  return names;
}

}  // namespace

bool IsTkColor(std::string_view value) {
  if (value.empty()) return false;
  if (value.front() == '#') {
    const std::string_view digits = value.substr(1);
    if (digits.size() != 3 && digits.size() != 6 && digits.size() != 9 && digits.size() != 12) return false;
    for (char c : digits) {
      if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
  }
  return ColorNames().count(ascii::Lower(value)) > 0;
}

bool IsColorProperty(std::string_view key) {
  static const std::unordered_set<std::string> keys = [] {
    std::unordered_set<std::string> out;
    for (const WidgetType& type : Catalog::Builtin().Types()) {
      for (const PropertyDef& prop : type.props) {
        if (prop.kind == PropKind::Color) out.insert(prop.key);
      }
    }
    return out;
  }();
  return keys.count(std::string(key)) > 0;
}

std::string UsableColor(std::string_view value) {
  if (IsTkColor(value)) return std::string(value);
  // "transparent" is matched case-insensitively but returned in its original case.
  return ascii::Lower(value) == "transparent" ? std::string(value) : std::string();
}

}  // namespace kelo::catalog
