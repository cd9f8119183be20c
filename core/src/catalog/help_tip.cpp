/*
 * Builds the help tip shown for a widget type, in Chinese or English. A type with its own help
 * text returns that text in either language, under a title that uses the Chinese label. Otherwise
 * the tip is generated from the type's label, type name, properties, events and prefix. The
 * Chinese version gives more detail than the English one.
 */
#include "kelo/catalog/help_tip.hpp"

namespace kelo::catalog {
namespace {

// Joins the Chinese labels of at most count items with the Chinese enumeration comma.
template <typename Item>
std::string JoinLabels(const std::vector<Item>& items, size_t count) {
  std::string out;
  for (size_t i = 0; i < items.size() && i < count; ++i) {
    if (i > 0) out += "、";
    out += items[i].label.zh;
  }
  return out;
}

}  // namespace

HelpTip BuildHelpTip(const WidgetType& type, text::Lang lang) {
  HelpTip tip;
  if (type.help) {
    tip.title = type.label.zh + "(" + type.type + ")";
    tip.about = type.help->about;
    tip.usage = type.help->usage;
    return tip;
  }
  const std::string& label = type.label.In(lang);
  tip.title = label + "(" + type.type + ")";
  if (lang == text::Lang::En) {
    tip.about.push_back(label + " (" + type.type + ").");
    tip.usage.push_back("Drag \"" + label + "\" onto the form.");
    return tip;
  }
  tip.about.push_back(type.cat == "chart"
                          ? label + "：用 matplotlib 画统计图（类型 " + type.type + "）。"
                          : label + "：标准界面控件（类型 " + type.type + "）。");
  tip.usage.push_back("从左侧工具条拖动「" + label + "」到窗体即可创建。");
  if (!type.props.empty()) tip.usage.push_back("常用属性：" + JoinLabels(type.props, 4) + "。");
  if (!type.events.empty()) tip.usage.push_back("可绑定事件：" + JoinLabels(type.events, 3) + "。");
  // Names the first default name, prefix plus 1, which is what DefaultName gives when no names are
  // taken.
  tip.usage.push_back("代码里用 Fun.get(\"" + type.prefix + "1\") 拿到控件对象。");
  return tip;
}

std::optional<HelpTip> HelpTipFor(const Catalog& catalog, std::string_view type, text::Lang lang) {
  const WidgetType* found = catalog.Find(type);
  if (found == nullptr) return std::nullopt;
  return BuildHelpTip(*found, lang);
}

}  // namespace kelo::catalog
