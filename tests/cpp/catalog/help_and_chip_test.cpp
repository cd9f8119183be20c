/*
 * Checks four catalog helpers against the builtin catalog: generated help tips, chip tags for
 * non-visual types, splitting of item lists, and reading of scrollbar modes. Each test takes
 * Catalog::Builtin() and looks types up by name. The expected strings therefore follow the builtin
 * catalog's labels, property lists and events, so changing any of those for these types changes
 * the expectations here.
 */
#include <gtest/gtest.h>

#include "kelo/catalog/chip.hpp"
#include "kelo/catalog/help_tip.hpp"
#include "kelo/catalog/values.hpp"

namespace kelo::catalog {
namespace {

using text::Lang;

TEST(HelpTip, GeneratedLinesInBothLanguages) {
  const Catalog& cat = Catalog::Builtin();
  // HelpTipFor returns an optional that is dereferenced unchecked. The Chinese usage lines come in
  // a fixed order: drag hint, common properties, bindable events, then a Fun.get lookup with a
  // sample name ending in 1.
  HelpTip label = *HelpTipFor(cat, "Label", Lang::Zh);
  EXPECT_EQ(label.title, "标签(Label)");
  EXPECT_EQ(label.about, (std::vector<std::string>{"标签：标准界面控件（类型 Label）。"}));
  EXPECT_EQ(label.usage, (std::vector<std::string>{
                             "从左侧工具条拖动「标签」到窗体即可创建。",
                             "常用属性：文本、对齐、文字色、背景色。",
                             "可绑定事件：点击、双击、右键。",
                             "代码里用 Fun.get(\"Label1\") 拿到控件对象。"}));

  // Chart types follow the same layout: the about line names matplotlib and the last usage line is
  // still the Fun.get lookup.
  HelpTip chart = *HelpTipFor(cat, "Pie", Lang::Zh);
  EXPECT_EQ(chart.about[0], "饼图：用 matplotlib 画统计图（类型 Pie）。");
  EXPECT_EQ(chart.usage.back(), "代码里用 Fun.get(\"Pie1\") 拿到控件对象。");

  // No properties and no events: those two lines are left out.
  HelpTip clip = *HelpTipFor(cat, "Clipboard", Lang::Zh);
  // Only the count is checked: with the property and event lines dropped, two of Label's four
  // kinds of line remain.
  EXPECT_EQ(clip.usage.size(), 2u);
  HelpTip timer = *HelpTipFor(cat, "Timer", Lang::Zh);
  // Timer keeps both optional lines, at indexes 1 and 2, filled from its own property and event
  // labels.
  EXPECT_EQ(timer.usage[1], "常用属性：间隔(毫秒)、启动时开始。");
  EXPECT_EQ(timer.usage[2], "可绑定事件：定时触发。");

  // The English tip is shorter than the Chinese one: one about line and one drag line, with no
  // property, event or lookup lines.
  HelpTip en = *HelpTipFor(cat, "TreeView", Lang::En);
  EXPECT_EQ(en.title, "Table(TreeView)");
  EXPECT_EQ(en.about, (std::vector<std::string>{"Table (TreeView)."}));
  EXPECT_EQ(en.usage, (std::vector<std::string>{"Drag \"Table\" onto the form."}));

  // An unknown type gives an empty optional rather than a tip.
  EXPECT_FALSE(HelpTipFor(cat, "NoSuchType", Lang::Zh).has_value());
}

// The seven types with their own lines keep them, Chinese title included, in both languages.
TEST(HelpTip, OwnLinesForExtensionsAndAiComponents) {
  const Catalog& cat = Catalog::Builtin();
  for (const char* type :
       {"Carousel", "MenuList", "ButtonNav", "AiChat", "AiImage", "AiTts", "AiWork"}) {
    // ASSERT inside the loop stops the whole test at the first type without its own help.
    const WidgetType& t = *cat.Find(type);
    ASSERT_TRUE(t.help.has_value()) << type;
    for (Lang lang : {Lang::Zh, Lang::En}) {
      // BuildHelpTip works on the WidgetType directly; for these types the title uses the Chinese
      // label even in English, and the about lines are the type's own help unchanged.
      HelpTip tip = BuildHelpTip(t, lang);
      EXPECT_EQ(tip.title, t.label.zh + "(" + type + ")") << type;
      EXPECT_EQ(tip.about, t.help->about) << type;
      EXPECT_FALSE(tip.usage.empty()) << type;
    }
  }
  // Counting over all types fixes the total at seven, so giving another type its own help lines
  // means changing this number.
  int with_help = 0;
  for (const WidgetType& t : cat.Types()) with_help += t.help ? 1 : 0;
  EXPECT_EQ(with_help, 7);
}

// ChipTag is given effective properties, so catalog defaults fill what a case leaves out: a Timer
// with no interval shows 1000ms.
TEST(ChipTag, FixedTagsAndTagsFromProperties) {
  const Catalog& cat = Catalog::Builtin();
  auto tag = [&](const char* type, const Json& props) {
    return ChipTag(*cat.Find(type), cat.EffectiveProps(type, props));
  };
  EXPECT_EQ(tag("Timer", Json::object()), "1000ms");
  EXPECT_EQ(tag("Timer", {{"interval", 250}}), "250ms");
  // A fractional interval keeps its fraction instead of being rounded.
  EXPECT_EQ(tag("Timer", {{"interval", 2.5}}), "2.5ms");
  // An empty interval falls back to the default rather than giving a bare ms.
  EXPECT_EQ(tag("Timer", {{"interval", ""}}), "1000ms");
  EXPECT_EQ(tag("Database", Json::object()), "SQLITE");
  EXPECT_EQ(tag("Database", {{"dbType", "MYSQL"}}), "MYSQL");
  EXPECT_EQ(tag("Serial", Json::object()), "COM");
  EXPECT_EQ(tag("Selenium", Json::object()), "WEB");
  EXPECT_EQ(tag("ObjectRecognizer", Json::object()), "AI-CV");
  EXPECT_EQ(tag("FileOpen", Json::object()), "open");
  EXPECT_EQ(tag("Label", Json::object()), "");
  // Every type has a chip exactly when it is non-visual, in both directions.
  for (const WidgetType& t : cat.Types()) {
    EXPECT_EQ(t.chip.has_value(), t.non_visual) << t.type;
  }
}

// SplitItems treats ASCII and full-width commas and both line endings as separators, trims
// surrounding spaces, and drops empty items.
TEST(Values, ItemListsSplitAtCommasAndLines) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  };
  // The escaped bytes around 甲 are trimmed as well, as the expected 甲 shows; empty input gives no
  // items.
  const std::vector<Case> cases = {
      {"选项一,选项二,选项三", {"选项一", "选项二", "选项三"}},
      {"a，b , c", {"a", "b", "c"}},
      {"a\nb\r\nc", {"a", "b", "c"}},
      {" ,a,,\n, b ,", {"a", "b"}},
      {"\xE3\x80\x80" "甲" "\xE3\x80\x80" ",乙", {"甲", "乙"}},
      {"", {}},
      {"one item", {"one item"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitItems(c.text), c.items) << c.text;
}

// ScrollbarMode takes booleans, strings or null: true, the empty string and null all give
// vertical, false gives none, and the three named modes pass through unchanged.
TEST(Values, ScrollbarModeReadsOlderValues) {
  EXPECT_EQ(ScrollbarMode(true), "vertical");
  EXPECT_EQ(ScrollbarMode(false), "none");
  EXPECT_EQ(ScrollbarMode(""), "vertical");
  EXPECT_EQ(ScrollbarMode(nullptr), "vertical");
  EXPECT_EQ(ScrollbarMode("both"), "both");
  EXPECT_EQ(ScrollbarMode("horizontal"), "horizontal");
  EXPECT_EQ(ScrollbarMode("none"), "none");
}

}  // namespace
}  // namespace kelo::catalog
