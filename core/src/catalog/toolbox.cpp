/*
 * Groups the catalog's types into toolbox tabs and sections, in catalog order. Each tab gets one
 * section per category assigned to it, holding that category's types that are not hidden. Sections
 * without types are dropped, and headings are on only when a tab keeps more than one section. The
 * result points into the catalog and must not outlive it.
 */
#include "kelo/catalog/toolbox.hpp"

namespace kelo::catalog {

std::vector<ToolboxTab> BuildToolbox(const Catalog& catalog) {
  std::vector<ToolboxTab> tabs;
  for (const TabInfo& info : catalog.Tabs()) {
    ToolboxTab tab;
    tab.tab = &info;
    for (const Category& category : catalog.Categories()) {
      if (category.tab != info.key) continue;
      ToolboxSection section{&category, {}};
      for (const WidgetType& type : catalog.Types()) {
        if (type.cat == category.cat && !type.hidden) section.types.push_back(&type);
      }
      if (!section.types.empty()) tab.sections.push_back(std::move(section));
    }
    tab.headings = tab.sections.size() > 1;
    tabs.push_back(std::move(tab));
  }
  return tabs;
}

}  // namespace kelo::catalog
