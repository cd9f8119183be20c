// Construction lines of the extension widgets (carousel, menu list, button navigation, backed by
// MultiPage.py, MenuList.py and ButtonNav.py) and of the matplotlib charts.

#include <algorithm>
#include <cmath>

#include "kelo/codegen/form_writer.hpp"
#include "kelo/codegen/python_emit.hpp"
#include "kelo/common/names.hpp"
#include "kelo/project/geometry.hpp"

namespace kelo::codegen::form {
namespace {

using project::RoundHalfUp;

// "a|b" split at the first "|", both halves trimmed.
std::pair<std::string, std::string> SplitBar(std::string_view line) {
  // Only the first bar splits the line, so "a|b|c" gives "a" and "b|c". Without a bar, the whole
  // trimmed line comes first and the second part is empty.
  size_t bar = line.find('|');
  if (bar == std::string_view::npos) return {names::TrimSpace(line), ""};
  return {names::TrimSpace(line.substr(0, bar)), names::TrimSpace(line.substr(bar + 1))};
}

// Writes the Python literal False only when IsOff reports the property off, and True in every
// other case.
std::string Off(const WidgetView& w, std::string_view key) { return w.IsOff(key) ? "False" : "True"; }

void Chart(const WidgetView& w, WidgetCode& code) {
  code.before.push_back(Say(w.form().lang(), "# 图表：", "# chart: ") + PyCommentText(w.type()) +
                        Say(w.form().lang(), "（matplotlib）", " (matplotlib)"));
  // Passes its arguments positionally, in this order: parent, chart type, title, x label, y label,
  // grid flag.
  code.call = PyCall{"Fun.create_chart",
                     {{"", w.p()},
                      {"", PyStr(w.type())},
                      {"", PyStr(w.Raw("title"))},
                      {"", PyStr(w.Raw("xLabel"))},
                      {"", PyStr(w.Raw("yLabel"))},
                      {"", Off(w, "grid")}},
                     false};
}

void Carousel(const WidgetView& w, WidgetCode& code) {
  const std::string& n = w.n();
  code.call = PyCall{"tk.Canvas",
                     {{"", w.p()},
                      {"bg", PyStr(w.Text("bg", "#ffffff"))},
                      {"highlightthickness", "0"},
                      {"relief", PyStr(w.Text("relief", "flat"))},
                      {"borderwidth", PyNumber(w.Num("borderWidth", 0))}}};
  auto& d = code.deferred;
  // The canvas itself is the carousel. The MultiPage object is stored on it as the attribute mp,
  // and all of its setup goes to deferred.
  d.push_back(Say(w.form().lang(), "# 轮播扩展：控件本身就是画布，所有页都画在这块画布上", "# carousel extension: the widget is a canvas every page is drawn on"));
  d.push_back(n + ".mp = MultiPage.MultiPage(" + n + ")");
  d.push_back(n + ".mp.SetShowBar(" + Off(w, "showBar") + ")");
  d.push_back(n + ".mp.SetTitleColor(" + PyStr(w.Text("titleColor", "#ffffff")) + ")");
  for (const auto& line : SplitLinesOf(w.Raw("pages"))) {
    auto [image, title] = SplitBar(line);
    // A page line reads "image|title". Lines without an image are skipped, and the title argument
    // is left out when it is empty.
    if (image.empty()) continue;
    d.push_back(n + ".mp.AddPage(" + PyStr(image) + (title.empty() ? "" : ", " + PyStr(title)) + ")");
  }
  // Autoplay is on unless switched off. The interval is rounded half up and defaults to 2000.
  if (!w.IsOff("autoplay")) {
    d.push_back(n + ".mp.Play(" + PyNumber(RoundHalfUp(w.Num("interval", 2000))) + Say(w.form().lang(), ")   # 自动播放，间隔毫秒", ")   # plays by itself, interval in milliseconds"));
  }
  std::string h = w.Handler("change");
  if (!h.empty()) d.push_back(n + ".mp.SetChangeCallBackFunction(lambda i: ev." + h + "(i))");
}

// A flat menu entry. child marks a second-level item, which is attached to the nearest preceding
// top-level entry. tip is filled only from the JSON form.
struct MenuEntry {
  bool child = false;
  std::string text;
  std::string icon;
  std::string tip;
};

std::vector<MenuEntry> MenuEntries(const WidgetView& w) {
  std::vector<MenuEntry> out;
  Json menu = ParsePropJson(w.Raw("menu"));
  // A non-empty JSON "menu" array takes precedence, and the "items" text is then ignored entirely.
  // Non-object entries are skipped, and children are read one level deep only.
  if (menu.is_array() && !menu.empty()) {
    for (const Json& item : menu) {
      if (!item.is_object()) continue;
      out.push_back({false, ValueText(item.value("text", Json())), ValueText(item.value("icon", Json())),
                     ValueText(item.value("tip", Json()))});
      auto children = item.find("children");
      if (children == item.end() || !children->is_array()) continue;
      for (const Json& child : *children) {
        if (!child.is_object()) continue;
        out.push_back({true, ValueText(child.value("text", Json())), ValueText(child.value("icon", Json())),
                       ValueText(child.value("tip", Json()))});
      }
    }
    return out;
  }
  for (const auto& line : SplitLinesOf(w.Raw("items"))) {
    std::string trimmed = names::TrimSpace(line);
    if (trimmed.empty()) continue;
    // In the text form, a line is a child if it starts with a space or tab, or if its trimmed text
    // starts with "-" or "·". One marker is then stripped. For example, "  - Sub|a.png" gives the
    // child "Sub" with icon "a.png".
    bool child = line[0] == ' ' || line[0] == '\t' || trimmed.starts_with("-") || trimmed.starts_with("·");
    if (trimmed.starts_with("-")) trimmed = names::TrimSpace(trimmed.substr(1));
    if (trimmed.starts_with("·")) trimmed = names::TrimSpace(trimmed.substr(std::string_view("·").size()));
    auto [text, icon] = SplitBar(trimmed);
    out.push_back({child, text, icon, ""});
  }
  return out;
}

void MenuList(const WidgetView& w, WidgetCode& code) {
  const std::string& n = w.n();
  std::string bg = PyStr(w.Text("bg", "#ffffff"));
  code.call = PyCall{"tk.Frame", {{"", w.p()}, {"bg", bg}, {"highlightthickness", "0"}}};
  auto& d = code.deferred;
  d.push_back(Say(w.form().lang(), "# 菜单列表扩展：一级菜单可展开 / 收起，二级菜单缩进显示在它下面", "# menu list extension: top items open and close, second-level items are indented below them"));
  d.push_back(n + ".menu = MenuList.MenuList(" + n + ")");
  d.push_back(n + ".menu.SetFont(" + w.Font() + ", " + w.Font(-1) + ")");
  d.push_back(n + ".menu.SetItemHeight(" + PyNumber(w.Num("itemHeight", 34)) + ", " +
              PyNumber(w.Num("childHeight", 30)) + ")");
  d.push_back(n + ".menu.SetIndent(" + PyNumber(w.Num("indent", 20)) + ")");
  d.push_back(n + ".menu.SetIconSize(" + PyNumber(w.Num("iconSize", 16)) + ")");
  d.push_back(n + ".menu.SetShowArrow(" + Off(w, "showArrow") + ")");
  d.push_back(n + ".menu.SetColors(bg=" + bg + ", fg=" + PyStr(w.Text("fg", "#16202f")) +
              ", child_fg=" + PyStr(w.Text("childFg", "#4a5568")) + ", hover_bg=" + PyStr(w.Text("hoverBg", "#eaf1fe")) +
              ", select_bg=" + PyStr(w.Text("selectBg", "#dbe8ff")) + ", select_fg=" +
              PyStr(w.Text("selectFg", "#1a56c4")) + ")");
  std::string parent_text;
  bool has_top = false;
  bool any_child = false;
  for (const auto& e : MenuEntries(w)) {
    // The icon is passed positionally and the tip as a keyword argument. Each is left out when
    // empty.
    std::string extra = (e.icon.empty() ? "" : ", " + PyStr(e.icon)) + (e.tip.empty() ? "" : ", tip=" + PyStr(e.tip));
    if (!e.child) {
      d.push_back(n + ".menu.AddItem(" + PyStr(e.text) + extra + Say(w.form().lang(), ")   # 一级菜单", ")   # top-level item"));
      parent_text = e.text;
      has_top = true;
    } else if (has_top) {
      d.push_back(n + ".menu.AddChild(" + PyStr(parent_text) + ", " + PyStr(e.text) + extra + Say(w.form().lang(), ")   # 二级菜单", ")   # second-level item"));
      any_child = true;
    }
  }
  // When expandFirst is off, the menu starts collapsed. Otherwise ExpandAll is written only if at
  // least one child was actually added.
  if (w.IsOff("expandFirst")) {
    d.push_back(n + Say(w.form().lang(), ".menu.CollapseAll()   # 默认全部关闭", ".menu.CollapseAll()   # all closed at first"));
  } else if (any_child) {
    d.push_back(n + Say(w.form().lang(), ".menu.ExpandAll()   # 默认全部展开", ".menu.ExpandAll()   # all open at first"));
  }
  std::string h = w.Handler("select");
  if (!h.empty()) d.push_back(n + ".menu.SetSelectCallBackFunction(lambda key: ev." + h + "(key))");
}

// The font tuple of a button navigation for one state.
std::string NavFont(const WidgetView& w, double size, bool bold) {
  std::string out = "(" + PyStr(w.Text("fontFamily", "Microsoft YaHei UI")) + ", " + PyNumber(size);
  // The style becomes "bold", "italic" or "bold italic", and is left out of the tuple when neither
  // flag is set.
  std::string styles = std::string(bold ? "bold" : "") + (w.Flag("fontItalic") ? (bold ? " italic" : "italic") : "");
  if (!styles.empty()) out += ", " + PyStr(styles);
  return out + ")";
}

void ButtonNav(const WidgetView& w, WidgetCode& code) {
  const std::string& n = w.n();
  std::string bg = PyStr(w.Text("bg", "#eef2f8"));
  code.call = PyCall{"tk.Frame", {{"", w.p()}, {"bg", bg}, {"highlightthickness", "0"}}};
  auto& d = code.deferred;
  d.push_back(Say(w.form().lang(), "# 按钮导航扩展：普通 / 选中两套字体、颜色、背景图", "# button navigation extension: fonts, colours and images for normal and selected buttons"));
  d.push_back(n + ".nav = ButtonNav.ButtonNav(" + n + ")");
  d.push_back(n + ".nav.SetLayout(" + std::string(w.Raw("layout") == "vertical" ? "\"vertical\"" : "\"horizontal\"") + ")");
  d.push_back(n + ".nav.SetGap(" + PyNumber(w.Num("gap", 0)) + ")");
  d.push_back(n + ".nav.SetPadding(" + PyNumber(w.Num("padX", 14)) + ")");
  d.push_back(n + ".nav.SetFont(" + w.Font() + ")");
  std::string normal = n + ".nav.SetNormalStyle(bg=" + bg + ", fg=" + PyStr(w.Text("fg", "#33415c"));
  if (!w.Raw("bgImage").empty()) normal += ", image=" + PyStr(w.Raw("bgImage"));
  d.push_back(normal + ")");
  double size = w.Num("fontSize", 11);
  double active_size = w.Num("activeFontSize", 0);
  std::string normal_font = NavFont(w, size, w.Flag("fontBold"));
  // An active size of 0 or less reuses the normal size. The active state is bold if either
  // activeBold or fontBold is set.
  std::string active_font = NavFont(w, active_size > 0 ? active_size : size, w.Flag("activeBold") || w.Flag("fontBold"));
  std::string active = n + ".nav.SetActiveStyle(";
  // The active font is passed only when it differs from the normal font tuple.
  if (active_font != normal_font) active += "font=" + active_font + ", ";
  active += "bg=" + PyStr(w.Text("activeBg", "#2b6de3")) + ", fg=" + PyStr(w.Text("activeFg", "#ffffff"));
  if (!w.Raw("activeImage").empty()) active += ", image=" + PyStr(w.Raw("activeImage"));
  d.push_back(active + ")");
  for (const auto& line : SplitLinesOf(w.Raw("items"))) {
    auto [text, key] = SplitBar(line);
    if (text.empty()) continue;
    d.push_back(n + ".nav.Add(" + PyStr(text) + (key.empty() ? "" : ", " + PyStr(key)) + ")");
  }
  // The value is floored, and only a value above 0 writes SetIndex. 0 or below writes nothing.
  double selected = std::floor(w.Num("selected", 0));
  if (selected > 0) d.push_back(n + ".nav.SetIndex(" + PyNumber(selected) + Say(w.form().lang(), ")   # 默认选中", ")   # selected at first"));
  std::string h = w.Handler("select");
  if (!h.empty()) d.push_back(n + ".nav.SetSelectCallBackFunction(lambda i: ev." + h + "(i))");
}

}  // namespace

bool ExtensionWidget(const WidgetView& w, WidgetCode& code) {
  // The catalog category is checked before the type names, so any widget in the "chart" category
  // is built as a chart.
  if (w.def() && w.def()->cat == "chart") {
    Chart(w, code);
    return true;
  }
  if (w.type() == "Carousel") {
    Carousel(w, code);
  } else if (w.type() == "MenuList") {
    MenuList(w, code);
  } else if (w.type() == "ButtonNav") {
    ButtonNav(w, code);
  } else {
    return false;
  }
  return true;
}

}  // namespace kelo::codegen::form
