/*
 * Checks the toolbox built from the builtin catalog: three tabs, each split into category sections
 * of widget types. Only the widgets tab shows headings, since it alone holds several categories.
 * The charts and components tabs each have a single section, checked by size and by a few entries.
 */
#include "kelo/catalog/toolbox.hpp"

#include <gtest/gtest.h>

namespace kelo::catalog {
namespace {

// Turns a section's type pointers into names so whole sections can be compared as string lists.
std::vector<std::string> Names(const ToolboxSection& section) {
  std::vector<std::string> names;
  for (const WidgetType* type : section.types) names.push_back(type->type);
  return names;
}

// Hidden types stay out; headings only where a tab holds several categories.
TEST(Toolbox, TabsSectionsAndCounts) {
  std::vector<ToolboxTab> tabs = BuildToolbox(Catalog::Builtin());
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_EQ(tabs[0].tab->key, "widgets");
  EXPECT_EQ(tabs[0].tab->label.zh, "控件");
  EXPECT_TRUE(tabs[0].headings);
  ASSERT_EQ(tabs[0].sections.size(), 4u);
  EXPECT_EQ(tabs[0].sections[0].category->cat, "basic");
  EXPECT_EQ(tabs[0].sections[0].category->label.zh, "基础控件");
  // These comparisons check sequence as well as membership, so reordering types within a category
  // breaks them.
  EXPECT_EQ(Names(tabs[0].sections[0]),
            (std::vector<std::string>{"Label", "Button", "Entry", "Text", "CheckBox", "RadioButton",
                                      "ComboBox", "ListBox", "ToggleSwitch", "DatePicker"}));
  EXPECT_EQ(Names(tabs[0].sections[1]),
            (std::vector<std::string>{"PictureBox", "Canvas", "ProgressBar", "Slider", "SpinBox",
                                      "TreeView", "Separator", "TreeNode", "StatusBar"}));
  EXPECT_EQ(Names(tabs[0].sections[2]),
            (std::vector<std::string>{"Frame", "Notebook", "PanedWindow"}));
  EXPECT_EQ(Names(tabs[0].sections[3]),
            (std::vector<std::string>{"Carousel", "MenuList", "ButtonNav"}));

  EXPECT_EQ(tabs[1].tab->key, "charts");
  EXPECT_FALSE(tabs[1].headings);
  ASSERT_EQ(tabs[1].sections.size(), 1u);
  EXPECT_EQ(tabs[1].sections[0].types.size(), 10u);

  EXPECT_EQ(tabs[2].tab->label.en, "Components");
  EXPECT_FALSE(tabs[2].headings);
  ASSERT_EQ(tabs[2].sections.size(), 1u);
  std::vector<std::string> components = Names(tabs[2].sections[0]);
  // The count pins how many component types the tab holds; adding or hiding one changes it.
  EXPECT_EQ(components.size(), 27u);
  EXPECT_EQ(components.front(), "Timer");
  EXPECT_EQ(components[1], "Database");
  // WebView and HttpClient are kept out of the components list.
  EXPECT_EQ(std::count(components.begin(), components.end(), "WebView"), 0);
  EXPECT_EQ(std::count(components.begin(), components.end(), "HttpClient"), 0);
}

}  // namespace
}  // namespace kelo::catalog
