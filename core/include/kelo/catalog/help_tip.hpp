#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/catalog/catalog.hpp"
#include "kelo/common/text.hpp"

namespace kelo::catalog {

//! The help box shown when the pointer rests on a toolbox entry.
struct HelpTip {
  std::string title;
  std::vector<std::string> about;
  std::vector<std::string> usage;
};

//! The help tip of a type in that language.
HelpTip BuildHelpTip(const WidgetType& type, text::Lang lang);

//! The same by type name; none for an unknown type.
std::optional<HelpTip> HelpTipFor(const Catalog& catalog, std::string_view type, text::Lang lang);

}  // namespace kelo::catalog
