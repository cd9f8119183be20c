/*
 * Builds a two-form project JSON with two copies of every builtin catalog type on the first form,
 * then adds hand-placed widgets that reach other generator branches. Copies are laid out in rows
 * that wrap before the form's 1600-pixel width. The second copy of each type is disabled and
 * hidden, and every event of the type gets a handler name. The extra widgets embed the second form
 * in containers, nest children, use fractional geometry, missing images and uncommon property
 * values. The form's height depends on how far the rows reached, so adding catalog types makes it
 * taller.
 */
#include "every_type_project.hpp"

#include "kelo/catalog/catalog.hpp"

namespace kelo::codegen::testing {
namespace {

// Fills in every key a widget record carries: no parent, empty events and empty vars. Callers set
// parentId, rel, userData or vars afterwards where needed.
Json Widget(const std::string& id, const std::string& type, const std::string& name, double x, double y,
            double w, double h, Json props = Json::object()) {
  return Json{{"id", id},     {"type", type}, {"name", name},   {"x", x},
              {"y", y},       {"w", w},       {"h", h},         {"parentId", nullptr},
              {"props", props}, {"events", Json::object()}, {"vars", Json::array()}};
}

}  // namespace

Json EveryTypeProject() {
  const auto& catalog = catalog::Catalog::Builtin();
  Json widgets = Json::array();
  // n counts every widget generated so far, so ids and names stay unique; row tracks the tallest
  // widget in the current row.
  int n = 0;
  double x = 10;
  double y = 10;
  double row = 0;
  for (const auto& type : catalog.Types()) {
    for (int copy = 0; copy < 2; ++copy) {
      // Types without a positive default size get 120 by 32.
      double w = type.w > 0 ? type.w : 120;
      double h = type.h > 0 ? type.h : 32;
      // Wraps when the widget would end past 1580. Example: at x = 1500 a 120-wide widget ends at
      // 1620, so it starts at x = 10, and y moves down by the tallest height in the row plus 10.
      if (x + w > 1580) {
        x = 10;
        y += row + 10;
        row = 0;
      }
      // Uses the prefix, or the type when the prefix is empty, then the copy number and the
      // counter. With prefix Label, copy 2 after five widgets becomes Label2_6.
      std::string name = type.prefix.empty() ? type.type : type.prefix;
      name += std::to_string(copy + 1) + "_" + std::to_string(++n);
      Json widget = Widget("w" + std::to_string(n), type.type, name, x, y, w, h);
      // The second copy takes the disabled and hidden branches.
      if (copy == 1) {
        widget["props"]["enabled"] = false;
        widget["props"]["visible"] = false;
      }
      // Handler names join the widget name and the event key, so they are unique across the
      // project.
      for (const auto& event : type.events) widget["events"][event.key] = name + "_" + event.key;
      widgets.push_back(widget);
      x += w + 10;
      row = std::max(row, h);
    }
  }
  // Containers that embed the second form, children of containers, a see-through label.
  auto add = [&](Json widget) { widgets.push_back(std::move(widget)); };
  // y + row is the bottom of the last row of copies; the extra widgets start 20 below it.
  double base = y + row + 20;
  add(Widget("c1", "Frame", "HostFrame", 10, base, 300, 200, Json{{"embedForm", "Form2"}}));
  add(Widget("c2", "PanedWindow", "HostPane", 320, base, 400, 200, Json{{"leftForm", "Form2"}, {"paneSplit", 30}}));
  // pages is a JSON string, not an array, and the second page has no form.
  add(Widget("c3", "Notebook", "HostTabs", 730, base, 300, 200,
             Json{{"pages", R"([{"title":"页一","form":"Form2"},{"title":"页二"}])"}}));
  add(Widget("c4", "LabelFrame", "HostGroup", 1040, base, 300, 200, Json{{"text", "分组"}}));
  Json child = Widget("c5", "Button", "GroupButton", 10, 30, 100, 30);
  child["parentId"] = "c4";
  add(child);
  add(Widget("c6", "Notebook", "OldTabs", 10, base + 210, 300, 200));
  // A Frame parented straight to a Notebook, with a text and rel flags on w and h, stands for an
  // older-style tab page rather than the pages property.
  Json page = Widget("c7", "Frame", "OldPage", 0, 0, 1, 1, Json{{"text", "旧页"}});
  page["parentId"] = "c6";
  page["rel"] = Json{{"w", true}, {"h", true}};
  add(page);
  // IsTkColor rejects transparent, so this label cannot pass it to Tk as a plain colour.
  add(Widget("c8", "Label", "SeeThrough", 320, base + 210, 200, 30, Json{{"bg", "transparent"}, {"text", "透明"}}));
  // With its own scrollbar off, the Text is scrolled by the Slider below, which names it through
  // scrollFor.
  add(Widget("c9", "Text", "ScrollText", 530, base + 210, 200, 100, Json{{"scrollbar", "none"}}));
  add(Widget("c10", "Slider", "TextScroll", 730, base + 210, 16, 100,
             Json{{"style", "scrollbar"}, {"orient", "vertical"}, {"scrollFor", "ScrollText"}}));
  // A frame cannot scroll: the bar stays unconnected instead of failing.
  add(Widget("c11", "Slider", "FrameScroll", 750, base + 210, 16, 100,
             Json{{"style", "scrollbar"}, {"orient", "vertical"}, {"scrollFor", "HostFrame"}}));
  // Variants that take other branches of the widget lines: images that do not exist, shapes,
  // scrollbars, tree modes, see-through toggles, components that must not connect.
  double v = base + 320;
  // notacolour fails IsTkColor, and it sits together with wrapping and a missing image placed
  // above the text.
  add(Widget("v1", "Label", "ImageLabel", 10, v, 160, 60,
             Json{{"image", "missing.png"}, {"imagePos", "top"}, {"wrap", true}, {"text", "长长的一段文字"},
                  {"fg", "notacolour"}}));
  // The escaped backslash puts a Windows-style separator into the image path.
  add(Widget("v2", "Button", "ImageButton", 180, v, 120, 40, Json{{"image", "sub\\missing.png"}, {"imagePos", "right"}}));
  add(Widget("v3", "PictureBox", "Picture", 310, v, 100, 80, Json{{"image", "missing.png"}, {"imageStretch", true}}));
  add(Widget("v4", "Canvas", "Oval", 420, v, 80, 60, Json{{"shape", "ellipse"}, {"bg", "#ff8800"}}));
  // selected mixes numeric entries with an item text.
  add(Widget("v5", "ListBox", "Multi", 510, v, 160, 100,
             Json{{"scrollbar", "both"}, {"multiSelect", true}, {"selected", "0,选项三,9"}}));
  add(Widget("v6", "Text", "ReadOnlyText", 680, v, 160, 100, Json{{"scrollbar", "both"}, {"readonly", true}, {"value", "只读"}}));
  // treeItems uses both a newline and a comma as separators.
  add(Widget("v7", "TreeView", "Tree", 850, v, 200, 120,
             Json{{"show", "tree"}, {"treeItems", "甲\n乙,丙"}, {"showLines", true}, {"rowHeight", 30}}));
  // colWidths gives one width for two columns.
  add(Widget("v8", "TreeView", "Grid", 1060, v, 300, 120,
             Json{{"columns", "a,b"}, {"colWidths", "80"}, {"showLines", true}, {"multiSelect", true}}));
  add(Widget("v9", "Entry", "Secret", 10, v + 130, 160, 30,
             Json{{"password", true}, {"readonly", true}, {"text", "pw"}, {"align", "center"}}));
  add(Widget("v10", "CheckBox", "ClearCheck", 180, v + 130, 120, 30, Json{{"bg", "transparent"}, {"checked", true}}));
  add(Widget("v11", "RadioButton", "ClearRadio", 310, v + 130, 120, 30, Json{{"bg", "transparent"}, {"group", "g"}}));
  add(Widget("v12", "RadioButton", "PairRadio", 440, v + 130, 120, 30, Json{{"group", "g"}, {"checked", true}}));
  add(Widget("v13", "DatePicker", "FixedDate", 570, v + 130, 120, 30, Json{{"value", "2024-02-29"}, {"withCalendar", false}}));
  // Non-visual components sit at 0,0 at 32 by 32; this disabled timer and the MySQL database
  // without autoConnect must not connect.
  add(Widget("v14", "Timer", "IdleTimer", 0, 0, 32, 32, Json{{"enabled", false}}));
  add(Widget("v15", "Database", "ServerDb", 0, 0, 32, 32, Json{{"dbType", "MYSQL"}, {"autoConnect", false}}));
  // No orient is given, so this bar takes the catalog default while bound to the Entry named
  // Secret.
  add(Widget("v16", "Slider", "EntryScroll", 700, v + 130, 120, 16,
             Json{{"style", "scrollbar"}, {"scrollFor", "Secret"}}));
  // Extension widgets with content: pages (one image missing), a two-level menu, navigation.
  add(Widget("v19", "Carousel", "Slides", 850, v + 130, 200, 120,
             Json{{"pages", "missing1.png|第一页\nmissing2.png"}, {"interval", 500}}));
  // menu is a JSON string with one nested level; the first item has a missing icon and its second
  // child carries a tip.
  add(Widget("v20", "MenuList", "SideMenu", 1060, v + 130, 160, 200,
             Json{{"menu", R"([{"text":"文件","icon":"missing.png","children":[{"text":"新建"},{"text":"打开","tip":"提示"}]},
                              {"text":"帮助"}])"},
                  {"expandFirst", false}}));
  add(Widget("v21", "ButtonNav", "TopNav", 10, v + 180, 300, 36,
             Json{{"items", "首页|home\n设置|settings"}, {"selected", 1}, {"layout", "vertical"},
                  {"bgImage", "missing.png"}}));
  // These children are added after their parents c2 and c1 exist, even though their ids come after
  // v21.
  Json pane_child = Widget("v17", "Label", "PaneLabel", 0, 0, 80, 30, Json{{"text", "窗格"}});
  pane_child["parentId"] = "c2";
  add(pane_child);
  // Fractional x, y, w and h under HostFrame give geometry below 1. userData and vars each hold
  // one int with mapToText.
  Json relative = Widget("v18", "Button", "RelButton", 0.1, 0.5, 0.5, 0.25);
  relative["parentId"] = "c1";
  relative["userData"] = Json::parse(R"([{"name":"n","type":"int","value":"5","mapToText":true}])");
  relative["vars"] = Json::parse(R"([{"id":"id_v","name":"clicks","type":"int","value":"3","mapToText":true}])");
  add(relative);
  // height is base + 500, so the form grows with the rows the copies needed. titleBarForm refers
  // to Form2 by id, and the menu shortcuts include Ctrl+/ and Cmd+K.
  Json form1 = {{"id", "f1"},
                {"name", "Form1"},
                {"title", "所有控件"},
                {"width", 1600},
                {"height", base + 500},
                {"bgColor", "#f8f9fa"},
                {"resizable", true},
                {"bgImage", "missing_background.png"},
                {"bgImageTile", true},
                {"titleBarForm", "f2"},
                {"icon", "Resources/Form1_icon.ico"},
                {"topmost", true},
                {"events", Json{{"close", "Form1_close"}, {"keydown", "Form1_keydown"}, {"keyup", "Form1_keyup"}}},
                {"menu", Json::parse(R"([{"id":"m1","text":"文件","children":[
                    {"id":"m2","text":"打开","shortcut":"Ctrl+O"},{"id":"m3","kind":"sep"},
                    {"id":"m4","text":"勾选","kind":"check","shortcut":"Ctrl+Shift+1"},
                    {"id":"m5","text":"斜杠","shortcut":"Ctrl+/"},{"id":"m6","text":"无效","shortcut":"Cmd+K"}]},
                    {"id":"m7","text":"帮助","shortcut":"F1"}])")},
                {"tray", Json::parse(R"([{"id":"t1","text":"显示"},{"id":"t2","kind":"sep"},
                    {"id":"t3","text":"更多","children":[{"id":"t4","text":"静音","kind":"check"}]}])")},
                {"widgets", widgets}};
  // Form2 is the form that c1, c2 and c3 embed by name and that titleBarForm names by id.
  Json form2 = {{"id", "f2"},
                {"name", "Form2"},
                {"title", "嵌入的窗体"},
                {"width", 300},
                {"height", 200},
                {"bgColor", "#ffffff"},
                {"events", Json{{"close", "Form2_close"}}},
                {"widgets", Json::array({Widget("e1", "Label", "EmbeddedLabel", 10, 10, 200, 30, Json{{"text", "嵌入"}}),
                                         Widget("e2", "Button", "EmbeddedButton", 10, 50, 100, 30)})}};
  // entryFormId selects Form1 by its id f1.
  return Json{{"schemaVersion", 2},
              {"name", "EveryType"},
              {"title", "每种控件"},
              {"entryFormId", "f1"},
              {"forms", Json::array({form1, form2})},
              {"variables", Json::array()}};
}

}  // namespace kelo::codegen::testing
