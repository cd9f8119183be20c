/*
 * Checks the builtin widget catalog against fixed tables: type order, entry fields, property and
 * event lists, defaults, options and limits, and the lookups built on them. Small helpers fetch a
 * type by name and flatten its properties, events or options into string lists for whole-list
 * comparison. The final test mutates the embedded source JSON one fault at a time and expects
 * Catalog::Build to refuse each with a message naming the place.
 */
#include "kelo/catalog/catalog.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kelo/common/embedded.hpp"

namespace kelo::catalog {
namespace {

// All tests read the same builtin catalog through this reference.
const Catalog& Cat() { return Catalog::Builtin(); }

// An unknown name records a non-fatal failure and returns a default-constructed WidgetType, so the
// calling test reports the name and carries on.
const WidgetType& Type(const std::string& name) {
  const WidgetType* type = Cat().Find(name);
  EXPECT_NE(type, nullptr) << name;
  static const WidgetType empty;
  return type != nullptr ? *type : empty;
}

std::vector<std::string> PropKeys(const std::string& type) {
  std::vector<std::string> keys;
  for (const PropertyDef& prop : Type(type).props) keys.push_back(prop.key);
  return keys;
}

std::vector<std::string> EventKeys(const std::string& type) {
  std::vector<std::string> keys;
  for (const EventDef& event : Type(type).events) keys.push_back(event.key);
  return keys;
}

// Reads each option value as a string, so it suits only lists whose values are strings. It also
// expects the key to exist on the type.
std::vector<std::string> OptionValues(const std::string& type, const std::string& key) {
  std::vector<std::string> values;
  for (const PropOption& option : Type(type).FindProp(key)->options) {
    values.push_back(option.v.get<std::string>());
  }
  return values;
}

// The eighteen events shared by visual types, in list order; types that bind one of these for
// their own event drop it from the list.
const std::vector<std::string> kCommonEvents = {
    "dblclick", "click2",   "release",    "release2",   "release3", "motion",
    "motion2",  "motion3",  "dblclick2",  "dblclick3",  "wheel",    "mouseenter",
    "mouseleave", "focusin", "focusout", "keyup",      "return",   "resize"};

// a is taken by value, so the caller's list is left unchanged.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// std::erase removes every copy of gone, so a list with duplicates would lose all of them.
std::vector<std::string> Without(std::vector<std::string> list, const std::string& gone) {
  std::erase(list, gone);
  return list;
}

// Catches a lost or reordered entry: the order is the toolbox order and the generator's.
TEST(Catalog, HoldsAllTypesInCatalogOrder) {
  const auto& types = Cat().Types();
  ASSERT_EQ(types.size(), 73u);
  std::vector<std::string> names;
  for (const WidgetType& type : types) names.push_back(type.type);
  EXPECT_EQ(names.front(), "Label");
  // Fixed points spread through the list catch an insertion or removal anywhere in the middle.
  EXPECT_EQ(names[36], "HttpClient");
  EXPECT_EQ(names[37], "Phone");
  EXPECT_EQ(names[62], "DataTable");
  EXPECT_EQ(names[63], "Line");
  EXPECT_EQ(names.back(), "XYZSurface3d");
  // Equal counts for the list and the set prove no type name appears twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 73u);
}

TEST(Catalog, EntryFieldsMatchTheTable) {
  struct Row {
    std::string type, zh, en, cat, prefix, icon;
    int w, h;
    bool fit, container, non_visual, module, hidden;
  };
  // Each row is a type, its two labels, category, name prefix, icon, default width and height,
  // then the fit-text, container, non-visual, module and hidden flags in that order.
  const std::vector<Row> rows = {
      {"Label", "标签", "Label", "basic", "Label", "type", 96, 24, true, false, false, false, false},
      {"Button", "按钮", "Button", "basic", "Button", "square", 96, 32, true, false, false, false, false},
      {"CheckBox", "复选框", "Checkbox", "basic", "Check", "checkSquare", 96, 24, true, false, false, false, false},
      {"ListBox", "列表", "List box", "basic", "List", "list", 160, 120, false, false, false, false, false},
      {"Separator", "分隔线", "Separator", "display", "Sep", "divider", 200, 2, false, false, false, false, false},
      {"LabelFrame", "分组框", "Group box", "container", "Group", "group", 240, 160, false, true, false, false, true},
      {"MenuBar", "菜单栏", "Menu bar", "display", "Menu", "menu", 300, 26, false, false, false, false, true},
      {"ToggleSwitch", "开关", "Toggle", "basic", "Toggle", "toggle", 76, 28, true, false, false, false, false},
      {"PanedWindow", "分隔面板", "Paned window", "container", "Paned", "paned", 320, 200, false, true, false, false, false},
      {"Carousel", "轮播控件", "Carousel", "ext", "Carousel", "carousel", 480, 270, false, false, false, false, false},
      {"Timer", "定时器", "Timer", "component", "Timer", "timer", 132, 30, false, false, true, false, false},
      {"FileOpen", "打开文件框", "Open file", "component", "OpenDlg", "folder-open", 132, 30, false, false, true, false, true},
      {"Database", "数据库", "Database", "component", "Db", "database", 132, 30, false, false, true, false, false},
      {"WebView", "内置网页", "Web view", "component", "Web", "globe", 132, 30, false, false, true, true, true},
      {"AiWork", "AI 智能体", "AI Agent", "component", "AIWork", "bot", 132, 30, false, false, true, true, false},
      {"DataTable", "数据表格", "In-memory table", "component", "DataTable", "table", 132, 30, false, false, true, true, false},
      {"Spider", "雷达图", "Radar chart", "chart", "Spider", "chart", 420, 280, false, false, false, false, false},
  };
  for (const Row& row : rows) {
    const WidgetType& t = Type(row.type);
    EXPECT_EQ(t.label.zh, row.zh) << row.type;
    EXPECT_EQ(t.label.en, row.en) << row.type;
    EXPECT_EQ(t.cat, row.cat) << row.type;
    EXPECT_EQ(t.prefix, row.prefix) << row.type;
    EXPECT_EQ(t.icon, row.icon) << row.type;
    EXPECT_EQ(t.w, row.w) << row.type;
    EXPECT_EQ(t.h, row.h) << row.type;
    EXPECT_EQ(t.fit_text, row.fit) << row.type;
    EXPECT_EQ(t.container, row.container) << row.type;
    EXPECT_EQ(t.non_visual, row.non_visual) << row.type;
    EXPECT_EQ(t.module, row.module) << row.type;
    EXPECT_EQ(t.hidden, row.hidden) << row.type;
  }
}

// Every module component is a 132 × 30 non-visual component, and there are 26 of them.
TEST(Catalog, ModuleComponentsShareTheirShape) {
  int modules = 0;
  for (const WidgetType& t : Cat().Types()) {
    if (!t.module) continue;
    ++modules;
    EXPECT_TRUE(t.non_visual) << t.type;
    EXPECT_EQ(t.cat, "component") << t.type;
    EXPECT_EQ(t.w, 132) << t.type;
    EXPECT_EQ(t.h, 30) << t.type;
  }
  // Counting alongside the shape checks catches a module type that was lost or a flag that was
  // dropped.
  EXPECT_EQ(modules, 26);
}

// The property lists in display order, after the build-time additions.
TEST(Catalog, PropertyListsInDisplayOrder) {
  // The four shared visual properties come after each type's own keys.
  const std::vector<std::string> common = {"relief", "borderWidth", "cursor", "tooltip"};
  EXPECT_EQ(PropKeys("Label"),
            Concat({"text", "align", "fg", "bg", "fontSize", "fontFamily", "fontBold", "fontItalic",
                    "fontUnderline", "wrap", "image", "imagePos", "visible"},
                   common));
  // Per-type additions such as readonlyBg and showChar are placed after the shared tail, not among
  // the type's own keys.
  EXPECT_EQ(PropKeys("Entry"),
            Concat(Concat({"text", "password", "readonly", "align", "fontSize", "fontFamily",
                           "enabled", "visible"},
                          common),
                   {"readonlyBg", "showChar"}));
  EXPECT_EQ(PropKeys("CheckBox"),
            Concat(Concat({"text", "checked", "fg", "bg", "fontSize", "fontFamily", "enabled",
                           "visible"},
                          common),
                   {"selectBg", "selectFg", "group"}));
  EXPECT_EQ(PropKeys("RadioButton"),
            Concat(Concat({"text", "value", "group", "checked", "fg", "bg", "fontSize",
                           "fontFamily", "enabled", "visible"},
                          common),
                   {"selectBg", "selectFg"}));
  EXPECT_EQ(PropKeys("ListBox"),
            Concat(Concat({"items", "selected", "fontSize", "fontFamily", "enabled", "visible"},
                          common),
                   {"selectBg", "selectFg", "multiSelect", "scrollbar"}));
  EXPECT_EQ(PropKeys("ProgressBar"), Concat(Concat({"value"}, common), {"orient", "mode", "max"}));
  EXPECT_EQ(PropKeys("SpinBox"), Concat(Concat({"min", "max", "value"}, common), {"step"}));
  EXPECT_EQ(PropKeys("TreeView"),
            Concat(Concat({"show", "treeItems", "columns", "colWidths", "rowHeight"}, common),
                   {"multiSelect", "showLines"}));
  EXPECT_EQ(PropKeys("Line"), Concat({"title", "xLabel", "yLabel", "grid"}, common));
  // MenuList has its own selectBg / selectFg and no tooltip.
  std::vector<std::string> menu_list = PropKeys("MenuList");
  // Only the last three keys are compared, which shows tooltip is absent from MenuList's tail.
  EXPECT_EQ(std::vector<std::string>(menu_list.end() - 3, menu_list.end()),
            (std::vector<std::string>{"relief", "borderWidth", "cursor"}));
  EXPECT_EQ(PropKeys("Database"),
            (std::vector<std::string>{"dbType", "path", "testconn", "editdb", "ip", "port", "user",
                                      "password", "database", "autoConnect"}));
  EXPECT_EQ(PropKeys("AiWork"),
            (std::vector<std::string>{"baseUrl", "apiKey", "model", "system", "memoryTurns",
                                      "showThinking", "runMode", "serverId", "capFile", "aifill",
                                      "aitest", "gencap"}));
  // Types with no properties give an empty list, not a failure.
  EXPECT_TRUE(PropKeys("Clipboard").empty());
  EXPECT_TRUE(PropKeys("Win32").empty());
}

TEST(Catalog, DefaultsOfManyTypes) {
  struct Row {
    std::string type, key;
    Json def;
  };
  // Defaults keep their JSON type: fontSize 11 is a number, Serial's databits "8" is a string, and
  // Line's grid is a boolean, so the comparison fails if a type changes.
  const std::vector<Row> rows = {
      {"Label", "text", "标签文字"},       {"Label", "bg", ""},
      {"Label", "relief", "flat"},         {"Label", "borderWidth", 0},
      {"Label", "fontSize", 11},           {"Label", "fg", "#16202f"},
      {"Button", "text", "按钮"},          {"Button", "align", "center"},
      {"Button", "bg", "#e9eef6"},         {"Button", "relief", "raised"},
      {"Button", "borderWidth", 1},        {"Button", "activeBg", "#dbe6f5"},
      {"Entry", "text", ""},               {"Entry", "readonlyBg", "#f2f4f7"},
      {"Entry", "showChar", "*"},          {"Text", "relief", "solid"},
      {"Text", "borderWidth", 1},          {"Text", "scrollbar", "vertical"},
      {"ListBox", "relief", "solid"},      {"ListBox", "items", "选项一,选项二,选项三"},
      {"ComboBox", "selected", ""},        {"CheckBox", "text", "复选项"},
      {"CheckBox", "selectBg", "#dbe8ff"}, {"RadioButton", "text", "单选项"},
      {"ToggleSwitch", "bg", "#cfd8e6"},   {"DatePicker", "withCalendar", true},
      {"PictureBox", "bg", "#ffffff"},     {"ProgressBar", "value", 40},
      {"ProgressBar", "max", 100},         {"ProgressBar", "mode", "determinate"},
      {"Slider", "value", 50},             {"SpinBox", "step", 1},
      {"TreeView", "columns", "姓名,年龄,班级"}, {"TreeView", "rowHeight", 24},
      {"TreeNode", "children", "语文,数学,英语"}, {"MenuBar", "items", "文件|新建,打开,退出\n编辑|复制,粘贴\n帮助|关于"},
      {"StatusBar", "text", "就绪"},       {"Frame", "bg", "#f7f7f7"},
      {"LabelFrame", "text", "分组"},      {"PanedWindow", "sashwidth", 5},
      {"PanedWindow", "paneSplit", ""},    {"Carousel", "interval", 2000},
      {"MenuList", "selectFg", "#1a56c4"}, {"MenuList", "itemHeight", 34},
      {"ButtonNav", "items", "首页\n订单\n我的"}, {"ButtonNav", "activeBg", "#2b6de3"},
      {"ButtonNav", "fg", "#33415c"},      {"Timer", "interval", 1000},
      {"FileSave", "filter", "文本文件|*.txt"}, {"ConfigFile", "path", "config.json"},
      {"Database", "port", 3306},          {"Database", "path", "data.db"},
      {"HttpClient", "timeout", 10},       {"Serial", "baudrate", 9600},
      {"Serial", "databits", "8"},         {"Socket", "port", 8888},
      {"Mqtt", "topic", "kelo/test"},      {"Smtp", "port", 465},
      {"Wmi", "namespace", "root/cimv2"},  {"ObjectRecognizer", "scale", 1.1},
      {"AudioCapture", "rate", 16000},     {"AiChat", "model", "deepseek-chat"},
      {"AiTts", "voice", "alloy"},         {"AiWork", "memoryTurns", 8},
      {"FileReader", "filename", "Resources/data.txt"}, {"Line", "grid", true},
  };
  for (const Row& row : rows) {
    const PropertyDef* prop = Type(row.type).FindProp(row.key);
    ASSERT_NE(prop, nullptr) << row.type << "." << row.key;
    EXPECT_EQ(prop->def, row.def) << row.type << "." << row.key;
  }
}

TEST(Catalog, OptionListsAndLimits) {
  EXPECT_EQ(OptionValues("Label", "fontFamily"),
            (std::vector<std::string>{"", "Microsoft YaHei", "SimSun", "SimHei", "KaiTi", "Consolas",
                                      "Arial", "Times New Roman"}));
  EXPECT_EQ(OptionValues("Label", "imagePos"),
            (std::vector<std::string>{"left", "right", "top", "bottom", "center", "none"}));
  EXPECT_EQ(OptionValues("Button", "cursor"),
            (std::vector<std::string>{"arrow", "hand2", "xterm", "watch", "crosshair", "fleur"}));
  EXPECT_EQ(OptionValues("Text", "scrollbar"),
            (std::vector<std::string>{"none", "vertical", "horizontal", "both"}));
  EXPECT_EQ(OptionValues("Database", "dbType"),
            (std::vector<std::string>{"SQLITE", "MYSQL", "SQLSERVER", "PostgreSQL", "ORACLE"}));
  EXPECT_EQ(OptionValues("Serial", "baudrate"),
            (std::vector<std::string>{"9600", "19200", "38400", "57600", "115200", "230400"}));
  EXPECT_EQ(OptionValues("TreeView", "show"),
            (std::vector<std::string>{"headings", "tree", "tree headings"}));
  EXPECT_EQ(OptionValues("AiImage", "size"),
            (std::vector<std::string>{"256x256", "512x512", "1024x1024"}));
  EXPECT_EQ(OptionValues("AiWork", "runMode"), (std::vector<std::string>{"local", "server", "auto"}));
  const PropertyDef* parity = Type("Serial").FindProp("parity");
  // The options carry labels in both languages besides their value; index 2 is the third option.
  EXPECT_EQ(parity->options[2].label.zh, "奇校验");
  EXPECT_EQ(parity->options[2].label.en, "Odd");

  // min and max are optional, so dereferencing them here also asserts they are set.
  const PropertyDef* size = Type("Label").FindProp("fontSize");
  EXPECT_EQ(size->kind, PropKind::Num);
  EXPECT_EQ(*size->min, 6);
  EXPECT_EQ(*size->max, 72);
  const PropertyDef* border = Type("Label").FindProp("borderWidth");
  EXPECT_EQ(*border->min, 0);
  EXPECT_EQ(*border->max, 12);
  EXPECT_EQ(*Type("ButtonNav").FindProp("selected")->min, -1);
  // The maximum is fractional-capable, so it is compared as a double.
  EXPECT_DOUBLE_EQ(*Type("ObjectRecognizer").FindProp("scale")->max, 2);
}

TEST(Catalog, LabelsGroupsAndHintsOfReusedDefinitions) {
  // Entry reuses the text definition but with its own label and the Data group, unlike Label's
  // text in Basic.
  const PropertyDef* entry_text = Type("Entry").FindProp("text");
  EXPECT_EQ(entry_text->label.zh, "默认内容");
  EXPECT_EQ(entry_text->group, PropGroup::Data);
  EXPECT_EQ(Type("Label").FindProp("text")->group, PropGroup::Basic);
  // Label, CheckBox and RadioButton may be transparent; Button may not.
  for (const char* type : {"Label", "CheckBox", "RadioButton"}) {
    const PropertyDef* bg = Type(type).FindProp("bg");
    EXPECT_TRUE(bg->transparent) << type;
    ASSERT_TRUE(bg->hint.has_value()) << type;
    EXPECT_EQ(bg->hint->zh, "选「透明」= 露出窗体和背景图；留空 = 跟随系统默认");
  }
  EXPECT_FALSE(Type("Button").FindProp("bg")->transparent);
  // CheckBox gains the radio group; RadioButton keeps its own label for the same key.
  EXPECT_EQ(Type("CheckBox").FindProp("group")->label.zh, "单选组");
  EXPECT_EQ(Type("CheckBox").FindProp("group")->hint->zh, "同组名只能选一个");
  EXPECT_EQ(Type("RadioButton").FindProp("group")->label.zh, "分组");
  EXPECT_EQ(Type("ListBox").FindProp("multiSelect")->hint->en,
            "Ctrl / Shift + click at runtime; use 'Selected' to pre-select rows");
  // The same multiSelect key carries a hint on ListBox but none on TreeView, so hints are set per
  // type.
  EXPECT_FALSE(Type("TreeView").FindProp("multiSelect")->hint.has_value());
  EXPECT_EQ(Type("Label").FindProp("tooltip")->hint->zh, "鼠标停在控件上时显示");
  EXPECT_EQ(Type("MenuList").FindProp("selectBg")->label.en, "Selected background");
  EXPECT_EQ(Type("Notebook").FindProp("pages")->kind, PropKind::Button);
  EXPECT_EQ(Type("Text").FindProp("value")->kind, PropKind::Area);
  EXPECT_EQ(Type("Label").FindProp("cursor")->group, PropGroup::Behavior);
  EXPECT_EQ(Type("Label").FindProp("relief")->group, PropGroup::Appear);
}

TEST(Catalog, EventListsSkipCommonEventsTheTypeAlreadyBinds) {
  // Label binds dblclick as its own event, so it is removed from the shared events that follow.
  EXPECT_EQ(EventKeys("Label"), Concat({"click", "dblclick", "rightclick"},
                                       Without(kCommonEvents, "dblclick")));
  // Three own events plus seventeen shared ones, with dblclick removed from the eighteen, give 20.
  EXPECT_EQ(EventKeys("Label").size(), 20u);
  EXPECT_EQ(EventKeys("Button"), Concat({"click", "rightclick"}, kCommonEvents));
  EXPECT_EQ(Type("Button").FindEvent("click")->bind, "command");
  // Entry's change uses KeyRelease, so no keyup; ListBox's uses Double-Button-1, so no dblclick.
  EXPECT_EQ(EventKeys("Entry"), Concat({"click", "change", "rightclick"},
                                       Without(kCommonEvents, "keyup")));
  EXPECT_EQ(EventKeys("ListBox"), Concat({"change"}, Without(kCommonEvents, "dblclick")));
  EXPECT_EQ(EventKeys("TreeView"), Concat({"double", "select", "rightclick"},
                                          Without(kCommonEvents, "dblclick")));
  EXPECT_EQ(EventKeys("Slider"), Concat({"change"}, Without(kCommonEvents, "keyup")));
  EXPECT_EQ(EventKeys("DatePicker"), Concat({"change"}, Without(kCommonEvents, "dblclick")));
  // Types with no events of their own get exactly the shared list.
  EXPECT_EQ(EventKeys("Separator"), kCommonEvents);
  EXPECT_EQ(EventKeys("PanedWindow"), kCommonEvents);
  EXPECT_EQ(EventKeys("Line"), Concat({"click", "load"}, kCommonEvents));
  EXPECT_EQ(Type("Line").FindEvent("click")->label.zh, "点击图表");
  EXPECT_EQ(Type("Notebook").FindEvent("change")->bind, "TabChanged");
  EXPECT_EQ(Type("ComboBox").FindEvent("change")->bind, "ComboboxSelected");
  EXPECT_EQ(Type("Label").FindEvent("resize")->bind, "Configure");
  EXPECT_EQ(Type("Label").FindEvent("motion3")->label.en, "Drag right");
}

TEST(Catalog, ComponentsHaveNoCommonPropertiesOrEvents) {
  EXPECT_EQ(EventKeys("Timer"), (std::vector<std::string>{"tick"}));
  EXPECT_EQ(Type("Timer").FindEvent("tick")->bind, "timer");
  EXPECT_EQ(EventKeys("Socket"), (std::vector<std::string>{"data", "connect"}));
  EXPECT_EQ(EventKeys("Dht"), (std::vector<std::string>{"data"}));
  EXPECT_TRUE(EventKeys("Database").empty());
  for (const WidgetType& t : Cat().Types()) {
    for (const char* key : {"relief", "borderWidth", "cursor", "tooltip"}) {
      // Visual types carry all four shared properties except MenuList, which lacks tooltip;
      // non-visual types carry none of them.
      bool expected = !t.non_visual && !(t.type == "MenuList" && std::string(key) == "tooltip");
      EXPECT_EQ(t.FindProp(key) != nullptr, expected) << t.type << "." << key;
    }
    if (t.non_visual) {
      // Non-visual types must hold none of the shared events, whatever their own events are
      // called.
      for (const std::string& key : kCommonEvents) EXPECT_EQ(t.FindEvent(key), nullptr) << t.type;
    }
  }
}

// Data sanity over every type: a typo in the source shows up here rather than in a panel.
TEST(Catalog, EveryDefinitionIsConsistent) {
  // Checks rules that hold for every type and property in the catalog.
  for (const WidgetType& t : Cat().Types()) {
    EXPECT_NE(Cat().FindCategory(t.cat), nullptr) << t.type;
    EXPECT_FALSE(t.prefix.empty()) << t.type;
    // Fit-to-text types need a positive horizontal padding.
    if (t.fit_text) {
      EXPECT_GT(t.fit_pad.x, 0) << t.type;
    }
    for (const EventDef& event : t.events) {
      EXPECT_FALSE(event.bind.empty()) << t.type << "." << event.key;
    }
    for (const PropertyDef& prop : t.props) {
      std::string where = t.type + "." + prop.key;
      EXPECT_FALSE(prop.label.zh.empty()) << where;
      EXPECT_FALSE(prop.label.en.empty()) << where;
      switch (prop.kind) {
        case PropKind::Bool:
          EXPECT_TRUE(prop.def.is_boolean()) << where;
          break;
        case PropKind::Num:
          // PanedWindow's split position is the one number whose default is empty.
          EXPECT_TRUE(prop.def.is_number() || prop.def == "") << where;
          break;
        case PropKind::Select: {
          bool listed = false;
          for (const PropOption& option : prop.options) {
            // Baud rates list texts while their default is the number 9600.
            listed = listed || option.v == prop.def ||
                     (prop.def.is_number() && option.v == prop.def.dump());
          }
          EXPECT_TRUE(listed) << where;
          break;
        }
        default:
          // Text, area, button and every other kind expect a string default.
          EXPECT_TRUE(prop.def.is_string()) << where;
      }
      if (prop.min && prop.max) {
        EXPECT_LE(*prop.min, *prop.max) << where;
      }
      // A condition or after-set rule must point at a key that exists on the same type.
      if (prop.when) {
        EXPECT_NE(t.FindProp(prop.when->key), nullptr) << where;
      }
      if (prop.after_set) {
        EXPECT_NE(t.FindProp(prop.after_set->set), nullptr) << where;
      }
    }
  }
}

TEST(Catalog, DefaultsEffectivePropertiesAndLabels) {
  // Defaults gives one entry per property, and its first key is text, Button's first property, so
  // the object keeps property order.
  Json defaults = Cat().Defaults("Button");
  EXPECT_EQ(defaults.size(), Type("Button").props.size());
  EXPECT_EQ(defaults.begin().key(), "text");
  EXPECT_EQ(defaults["relief"], "raised");

  // EffectiveProps lays the given values over the defaults and keeps keys the type does not
  // define, such as custom.
  Json effective = Cat().EffectiveProps("Button", {{"text", "确定"}, {"custom", 1}});
  EXPECT_EQ(effective["text"], "确定");
  EXPECT_EQ(effective["bg"], "#e9eef6");
  EXPECT_EQ(effective["custom"], 1);
  // A null props value yields just the defaults.
  EXPECT_EQ(Cat().EffectiveProps("Button", Json()).at("text"), "按钮");

  EXPECT_TRUE(Cat().Defaults("NoSuchType").empty());
  // For an unknown type, EffectiveProps returns the given values unchanged.
  EXPECT_EQ(Cat().EffectiveProps("NoSuchType", {{"a", 1}}), Json({{"a", 1}}));
  EXPECT_EQ(Cat().DisplayLabel("TreeView", text::Lang::Zh), "表格");
  EXPECT_EQ(Cat().DisplayLabel("TreeView", text::Lang::En), "Table");
  // An unknown type's display label falls back to the type name itself.
  EXPECT_EQ(Cat().DisplayLabel("NoSuchType", text::Lang::En), "NoSuchType");
  EXPECT_EQ(Cat().Find("NoSuchType"), nullptr);
}

// A broken source is refused with a message naming the place, not half built.
TEST(CatalogBuild, RefusesBrokenSources) {
  const Json source = Json::parse(*EmbeddedFile("data/catalog/widgets.json"));
  // The unchanged source must build, so each failure below comes from its single mutation.
  ASSERT_TRUE(Catalog::Build(source).ok());
  struct Case {
    const char* name;
    // A plain function pointer takes the captureless lambdas below.
    void (*mutate)(Json&);
    const char* expect;
  };
  const std::vector<Case> cases = {
      {"unknown shared name", [](Json& s) { s["types"][0]["props"].push_back("nope"); },
       "type Label: no shared definition \"nope\""},
      {"unknown kind", [](Json& s) { s["sharedProps"]["fg"]["kind"] = "colour"; }, "unknown kind"},
      {"select without options",
       [](Json& s) { s["sharedProps"]["align"].erase("options"); }, "select without options"},
      {"property twice", [](Json& s) { s["types"][1]["props"].push_back("fg"); },
       "type Button: property \"fg\" twice"},
      {"type twice", [](Json& s) { s["types"].push_back(s["types"][0]); }, "listed twice"},
      {"unknown category", [](Json& s) { s["types"][2]["cat"] = "misc"; }, "unknown category"},
      {"misspelt field", [](Json& s) { s["types"][3]["hiden"] = true; }, "unknown field \"hiden\""},
      {"addition for unknown type",
       [](Json& s) { s["additions"]["perType"]["Entri"] = Json::array({"step"}); },
       "no type \"Entri\""},
      {"not an object", [](Json& s) { s = Json::array(); }, "not an object"},
  };
  for (const Case& c : cases) {
    // Each case mutates a fresh copy, so faults never pile up across cases.
    Json broken = source;
    c.mutate(broken);
    Result<Catalog> built = Catalog::Build(broken);
    ASSERT_FALSE(built.ok()) << c.name;
    // Only a fragment of the message is required, so surrounding wording can change.
    EXPECT_NE(built.error().find(c.expect), std::string::npos) << c.name << ": " << built.error();
  }
}

}  // namespace
}  // namespace kelo::catalog
