#pragma once

#include <string>
#include <vector>

#include "kelo/catalog/catalog.hpp"

namespace kelo::catalog {

//! One category on a toolbox tab with its visible types in catalog order.
struct ToolboxSection {
  const Category* category = nullptr;
  std::vector<const WidgetType*> types;
};

//! One toolbox tab. Category headings are shown only on a tab holding more than one category.
struct ToolboxTab {
  const TabInfo* tab = nullptr;
  bool headings = false;
  std::vector<ToolboxSection> sections;
};

//! The toolbox tabs in order, categories in toolbox order, hidden types left out; a category
//! without visible types is left out.
std::vector<ToolboxTab> BuildToolbox(const Catalog& catalog);

}  // namespace kelo::catalog
