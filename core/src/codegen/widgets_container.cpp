// Construction lines of the containers (frame, group, tabs, split panes), the tables and trees,
// and the old-style menu bar widget.

#include <algorithm>
#include <cmath>
#include <map>

#include "kelo/catalog/values.hpp"
#include "kelo/codegen/form_writer.hpp"
#include "kelo/codegen/python_emit.hpp"
#include "kelo/common/names.hpp"
#include "kelo/project/geometry.hpp"

namespace kelo::codegen::form {
namespace {

using project::RoundHalfUp;

// Builds a tk.Frame whose background falls back to "#f7f7f7". When embedForm is set, a line that
// embeds that form into the frame is queued in code.deferred rather than code.after. The frame is
// addressed by PyStr(w.name()) in that line, not by the variable n.
void Frame(const WidgetView& w, WidgetCode& code) {
  code.call = PyCall{"tk.Frame", {{"", w.p()}, {"bg", PyStr(w.Text("bg", "#f7f7f7"))}, {"relief", "\"flat\""}}};
  std::string embed = w.Raw("embedForm");
  if (!embed.empty()) {
    code.deferred.push_back("Fun.embed_form(" + PyStr(w.name()) + ", " + PyStr(embed) + Say(w.form().lang(), ")   # 嵌入原版子面板", ")   # the original sub-panel, embedded"));
  }
}

void LabelFrame(const WidgetView& w, WidgetCode& code) {
  code.call = PyCall{"tk.LabelFrame",
                     {{"", w.p()},
                      {"text", PyStr(w.Raw("text"))},
                      {"bg", PyStr(w.Text("bg", "#f7f7f7"))},
                      {"fg", "\"#333333\""},
                      {"relief", "\"groove\""},
                      {"borderwidth", "1"}}};
}

// Scans every widget of the form in its stored order and keeps those whose parent is this widget's
// own Json object (a pointer comparison). It returns true at the first child whose catalog
// definition is marked container. A child whose type the catalog cannot find does not count.
bool HasContainerChild(const WidgetView& w) {
  for (const Json* other : w.form().ordered()) {
    if (w.form().ParentOf(*other) != &w.json()) continue;
    const auto* def = w.form().catalog().Find(other->value("type", ""));
    if (def && def->container) return true;
  }
  return false;
}

// Chooses one of three layouts, in this order: container children supply the pages themselves, a
// "pages" JSON list builds one frame per entry, and otherwise the plain "tabs" list builds them.
void Notebook(const WidgetView& w, WidgetCode& code) {
  const std::string& n = w.n();
  code.call = PyCall{"ttk.Notebook", {{"", w.p()}}, true, true};
  // When a container child exists, only a hint comment is written and no page frames are created,
  // even if "pages" or "tabs" are set.
  if (HasContainerChild(w)) {
    code.after.push_back(Say(w.form().lang(), "# 旧版：放进选项卡的容器就是它的页（见下面各容器的 .add）", "# older style: each container put in the notebook is one of its pages (see the .add calls below)"));
    return;
  }
  Json pages = ParsePropJson(w.Raw("pages"));
  // A single non-object entry, or an empty array, sends the whole widget to the "tabs" branch
  // below.
  bool page_list = pages.is_array() && !pages.empty() &&
                   std::all_of(pages.begin(), pages.end(), [](const Json& p) { return p.is_object(); });
  std::string form_bg = PyStr(w.form().FormBg());
  if (page_list) {
    for (size_t i = 0; i < pages.size(); ++i) {
      // Pages are numbered from 1, so a two-entry list creates n_page1 and n_page2.
      std::string page = n + "_page" + std::to_string(i + 1);
      std::string title = ValueText(pages[i].value("title", Json()));
      // An entry without a title is named after its position, for example "Page 3" for the third
      // entry.
      if (title.empty()) title = Say(w.form().lang(), "第" + std::to_string(i + 1) + "页", "Page " + std::to_string(i + 1));
      std::string form_name = ValueText(pages[i].value("form", Json()));
      code.after.push_back(page + " = tk.Frame(" + n + ", bg=" + form_bg + ")");
      code.after.push_back(n + ".add(" + page + ", text=" + PyStr(title) + ")");
      // A form is embedded only for entries that name one. The embed line goes to deferred, while
      // the frame and .add lines go to after.
      if (!form_name.empty()) {
        code.deferred.push_back("Fun.embed_form(" + page + ", " + PyStr(form_name) + Say(w.form().lang(), ")   # 导入界面：", ")   # imported form: ") +
                                PyCommentText(form_name));
      }
    }
    code.after.push_back(Say(w.form().lang(), "# 每页内容由「管理分页」导入的界面填充", "# each page holds the form imported in Manage pages"));
    return;
  }
  std::vector<std::string> tabs = catalog::SplitItems(w.Raw("tabs"));
  // An empty tabs list still yields one page, so the n_page1 named in the closing hint always
  // exists.
  if (tabs.empty()) tabs.push_back(Say(w.form().lang(), "第一页", "Page 1"));
  for (size_t i = 0; i < tabs.size(); ++i) {
    std::string page = n + "_page" + std::to_string(i + 1);
    code.after.push_back(page + " = tk.Frame(" + n + ", bg=" + form_bg + ")");
    code.after.push_back(n + ".add(" + page + ", text=" + PyStr(tabs[i]) + ")");
  }
  code.after.push_back(Say(w.form().lang(), "# 页里的控件：放进一个容器再拖进选项卡，或先 add 到 ", "# widgets on a page: drag a container into the notebook, or add them to ") + n + "_page1");
}

void PanedWindow(const WidgetView& w, WidgetCode& code) {
  const std::string& n = w.n();
  static const std::string kReliefs[] = {"flat", "raised", "sunken", "groove", "ridge", "solid"};
  std::string sash_relief = w.Raw("sashrelief");
  // Any sashrelief outside the six Tk relief names, including an empty value, becomes "flat".
  if (std::find(std::begin(kReliefs), std::end(kReliefs), sash_relief) == std::end(kReliefs)) sash_relief = "flat";
  // The sash width is rounded half up and then clamped to 0..40. For example, 4.5 becomes 5 and
  // 100 becomes 40; the default is 5.
  double sash_width = std::clamp(RoundHalfUp(w.Num("sashwidth", 5)), 0.0, 40.0);
  code.call = PyCall{"tk.PanedWindow",
                     {{"", w.p()},
                      {"orient", w.Raw("orient") == "vertical" ? "\"vertical\"" : "\"horizontal\""},
                      {"sashwidth", PyNumber(sash_width)},
                      {"sashrelief", PyStr(sash_relief)},
                      {"opaqueresize", w.Raw("sashdrag") == "realtime" ? "False" : "True"},
                      {"bg", PyStr(w.Text("bg", "#f7f7f7"))},
                      {"relief", "\"flat\""}}};
  // The panes read the same "bg" property as the window, but fall back to white instead of
  // "#f7f7f7".
  std::string pane_bg = PyStr(w.Text("bg", "#ffffff"));
  const char* sides[] = {"leftForm", "rightForm"};
  const std::string notes[] = {Say(w.form().lang(), "   # 左侧界面", "   # left side"), Say(w.form().lang(), "   # 右侧界面", "   # right side")};
  // Exactly two panes are always created. pane1 takes leftForm and pane2 takes rightForm, each
  // with a minimum size of 40.
  for (int k = 0; k < 2; ++k) {
    std::string pane = n + "_pane" + std::to_string(k + 1);
    code.after.push_back(pane + " = tk.Frame(" + n + ", bg=" + pane_bg + ", relief=\"flat\")");
    code.after.push_back(n + ".add(" + pane + ", minsize=40)");
    std::string embed = w.Raw(sides[k]);
    if (!embed.empty()) code.after.push_back("Fun.embed_form(" + pane + ", " + PyStr(embed) + ")" + notes[k]);
  }
  double split = w.Num("paneSplit", 50);
  // A split outside 5..95 resets to 50. For example, 3 becomes 50, while 95 is kept.
  if (split < 5 || split > 95) split = 50;
  code.deferred.push_back("Fun.paned_sash(" + PyStr(w.name()) + ", " + PyNumber(split) +
                          Say(w.form().lang(), ")   # 分隔位置（运行时仍可继续拖）", ")   # sash position (still draggable at run time)"));
}

// Quotes each item into a Python tuple literal. A single item gets a trailing comma so Python
// reads a tuple: {"a"} gives ("a",). An empty list gives "()".
std::string TupleLiteral(const std::vector<std::string>& items) {
  std::string out = "(";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + PyStr(items[i]);
  return out + (items.size() == 1 ? ",)" : ")");
}

void RowHeightLines(const WidgetView& w, double row_height, WidgetCode& code) {
  // A row height of 24 is treated as the default and writes nothing. Any other value creates a
  // style named "<n>.Treeview" with that rowheight and applies it to this widget only.
  if (row_height == 24) return;
  const std::string& n = w.n();
  std::string style = PyStr(n + ".Treeview");
  code.after.push_back("_kelo_style_" + n + " = ttk.Style()");
  code.after.push_back("_kelo_style_" + n + ".configure(" + style + ", rowheight=" + PyNumber(row_height) + ")");
  code.after.push_back(n + ".configure(style=" + style + ")");
}

void TreeView(const WidgetView& w, WidgetCode& code) {
  const std::string& n = w.n();
  std::vector<std::string> columns = SplitCommas(w.Raw("columns"));
  double row_height = RoundHalfUp(w.Num("rowHeight", 24));
  // A height that rounds below 1 (for example 0.4 rounds to 0) falls back to 24.
  if (row_height < 1) row_height = 24;
  // The visible row count is floor((H - 26) / row_height), at least 2. For example, H 200 with
  // 24-pixel rows gives floor(174/24) = 7, and H 60 gives 1, which is raised to 2.
  double rows = std::max(2.0, std::floor((w.H() - 26) / row_height));
  std::string mode = w.Flag("multiSelect") ? "\"extended\"" : "\"browse\"";
  std::string show = w.Raw("show");
  bool lines = w.Flag("showLines");
  code.ttk_state = true;
  // The tree-only shape is used for show "tree", or for "tree headings" with no columns. Every
  // other show value, including empty, takes the headings shape and is written as "headings".
  if (show == "tree" || (show == "tree headings" && columns.empty())) {
    code.call = PyCall{"ttk.Treeview",
                       {{"", w.p()}, {"show", PyStr(show)}, {"height", PyNumber(rows)}, {"selectmode", mode}},
                       true,
                       true};
    RowHeightLines(w, row_height, code);
    if (lines) {
      auto stripe = Snippet("treeview_stripe", n, w.form().lang());
      code.after.insert(code.after.end(), stripe.begin(), stripe.end());
    }
    // An item id may be used once: repeated entries are left out.
    std::vector<std::string> seen;
    // Each item text is used both as the iid and as the visible text.
    for (const auto& item : catalog::SplitItems(w.Raw("treeItems"))) {
      if (std::find(seen.begin(), seen.end(), item) != seen.end()) continue;
      seen.push_back(item);
      code.after.push_back(n + ".insert(\"\", \"end\", iid=" + PyStr(item) + ", text=" + PyStr(item) + ")");
    }
  } else {
    // With no columns given, two placeholder columns are used, so count below is never zero.
    if (columns.empty()) columns = {Say(w.form().lang(), "列1", "Column 1"), Say(w.form().lang(), "列2", "Column 2")};
    std::string cols = TupleLiteral(columns);
    code.call = PyCall{"ttk.Treeview",
                       {{"", w.p()},
                        {"columns", cols},
                        {"show", "\"headings\""},
                        {"height", PyNumber(rows)},
                        {"selectmode", mode}},
                       true,
                       true};
    RowHeightLines(w, row_height, code);
    if (lines) {
      auto stripe = Snippet("treeview_stripe", n, w.form().lang());
      code.after.insert(code.after.end(), stripe.begin(), stripe.end());
    }
    code.after.push_back("for _col in " + cols + ":");
    code.after.push_back("    " + n + ".heading(_col, text=_col)");
    double count = static_cast<double>(columns.size());
    // The default width is floor(W / count) - 8, at least 60. For example, W 400 with 3 columns
    // gives 133 - 8 = 125.
    std::string dw = PyNumber(std::max(60.0, std::floor(w.W() / count) - 8));
    std::string widths;
    for (const auto& entry : SplitCommas(w.Raw("colWidths"))) {
      char* end = nullptr;
      double v = std::strtod(entry.c_str(), &end);
      // An entry is kept only if the whole of it parses as a finite positive number. "120px" or
      // "0" is dropped rather than kept as a gap, so the valid widths after it move one slot
      // earlier.
      if (end && *end == '\0' && std::isfinite(v) && v > 0) widths += (widths.empty() ? "" : ", ") + PyNumber(RoundHalfUp(v));
    }
    std::string width = dw;
    if (!widths.empty()) {
      // The list is padded with count copies of the default, so _w[_i] never runs past its end.
      // For example, "120,80" with 3 columns gives [120, 80] + [dw] * 3, and the third column gets
      // dw.
      code.after.push_back("_w = [" + widths + "] + [" + dw + "] * " + PyNumber(count));
      width = "_w[_i]";
    }
    code.after.push_back("for _i, _col in enumerate(" + cols + "):");
    code.after.push_back("    " + n + ".column(_col, width=" + width + ", anchor=\"w\", stretch=True)");
  }
  // The grid snippet goes to deferred for both shapes, while the stripe snippet above goes to
  // after.
  if (lines) {
    auto grid = Snippet("treeview_grid", n, w.form().lang());
    code.deferred.insert(code.deferred.end(), grid.begin(), grid.end());
  }
}

void TreeNode(const WidgetView& w, WidgetCode& code) {
  const std::string& n = w.n();
  // The row count is floor((H - 8) / 22), at least 3. For example, H 100 gives floor(92/22) = 4.
  double rows = std::max(3.0, std::floor((w.H() - 8) / 22));
  code.call = PyCall{"ttk.Treeview", {{"", w.p()}, {"show", "\"tree\""}, {"height", PyNumber(rows)}}, true, true};
  code.ttk_state = true;
  // A single root node, opened, holds every child one level below it. Its text falls back to "All"
  // or "全部" depending on the form language.
  code.after.push_back(n + "_root = " + n + ".insert(\"\", \"end\", text=" + PyStr(w.Text("text", Say(w.form().lang(), "全部", "All"))) +
                       ", open=True)");
  for (const auto& child : catalog::SplitItems(w.Raw("children"))) {
    code.after.push_back(n + ".insert(" + n + "_root, \"end\", text=" + PyStr(child) + ")");
  }
}

void MenuBar(const WidgetView& w, WidgetCode& code) {
  const std::string& n = w.n();
  code.call = PyCall{"tk.Menu", {{"", "form"}, {"tearoff", "0"}}};
  std::string h = w.HandlerByBind("command");
  int k = 0;
  // Each line reads "Top|a, b". A line with an empty top part is skipped without using up a
  // number, because k is only incremented after that check. A line without "|" still creates an
  // empty cascade.
  for (const auto& line : SplitLinesOf(w.Raw("items"))) {
    size_t bar = line.find('|');
    std::string top = names::TrimSpace(line.substr(0, bar));
    if (top.empty()) continue;
    std::string menu = n + "_m" + std::to_string(++k);
    code.after.push_back(menu + " = tk.Menu(" + n + ", tearoff=0)");
    if (bar != std::string::npos) {
      for (const auto& sub : SplitCommas(line.substr(bar + 1))) {
        std::string label = PyStr(sub);
        // The default argument _t binds each label when its lambda is created, so every item
        // passes its own label to the handler and not the loop's last one.
        std::string command = h.empty() ? "" : ", command=lambda _t=" + label + ": ev." + h + "(_t)";
        code.after.push_back(menu + ".add_command(label=" + label + command + ")");
      }
    }
    code.after.push_back(n + ".add_cascade(label=" + PyStr(top) + ", menu=" + menu + ")");
  }
  // The window's menu: winfo_toplevel also finds it when the form is embedded in a frame.
  code.after.push_back("form.winfo_toplevel().config(menu=" + n + Say(w.form().lang(), ")   # 菜单栏挂在窗口上，不参与 place", ")   # the menu bar belongs to the window, not placed"));
}

using Builder = void (*)(const WidgetView&, WidgetCode&);

const std::map<std::string, Builder, std::less<>>& Builders() {
  // A function-local static table, built once on first use, that maps each widget type name to its
  // builder.
  static const std::map<std::string, Builder, std::less<>> builders = {
      {"Frame", Frame},       {"LabelFrame", LabelFrame}, {"Notebook", Notebook}, {"PanedWindow", PanedWindow},
      {"TreeView", TreeView}, {"TreeNode", TreeNode},     {"MenuBar", MenuBar}};
  return builders;
}

}  // namespace

bool ContainerWidget(const WidgetView& w, WidgetCode& code) {
  // Returns false and leaves code untouched for any type not in the table.
  auto it = Builders().find(w.type());
  if (it == Builders().end()) return false;
  it->second(w, code);
  return true;
}

}  // namespace kelo::codegen::form
