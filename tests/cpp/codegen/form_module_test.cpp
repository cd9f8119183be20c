/*
 * Tests the writer of a form's Python UI module by building small projects in memory, normalizing
 * them and searching the generated text for substrings that must appear or must not. W builds one
 * widget object and Module wraps widgets in a form, optionally behind a leading empty form so the
 * form under test is written as an embeddable form rather than the entry form. Module then
 * collects every form name and calls GenerateFormModule for the chosen index, in Chinese. Further
 * tests check shortcut translation into Tk event sequences, the menu, tray and window events of
 * entry and embedded forms, and the order and signatures of expected handler stubs.
 */
#include "kelo/codegen/form_module.hpp"

#include <gtest/gtest.h>

#include "kelo/codegen/form_writer.hpp"
#include "kelo/project/document.hpp"

namespace kelo::codegen {
namespace {

// Builds a widget carrying every field a widget holds: a null parentId puts it straight on the
// form, and events and vars start empty. Geometry defaults to 10,10 at 100×30. Values of 1 or
// below are passed as fractions by some cases, e.g. x=0.25 comes out as relx=0.25 while y=40 stays
// y=40.
Json W(const std::string& id, const std::string& type, const std::string& name, Json props = Json::object(),
       double x = 10, double y = 10, double w = 100, double h = 30) {
  return Json{{"id", id}, {"type", type}, {"name", name}, {"x", x}, {"y", y}, {"w", w}, {"h", h},
              {"parentId", nullptr}, {"props", props}, {"events", Json::object()}, {"vars", Json::array()}};
}

// The UI module of the first form of a project holding `widgets` (a second form when `entry` is
// false, so that it is written as an embeddable form).
std::string Module(Json widgets, bool entry = true, Json form_extra = Json::object()) {
  // The form height of 400 is what the status-bar case relies on: a 24-pixel bottom bar gives a
  // content height of max(1, 400 - 24).
  Json form = {{"id", "f1"}, {"name", "Form1"}, {"width", 640}, {"height", 400}, {"widgets", widgets}};
  // Extra keys such as menu, tray or events are added to the form, replacing any key of the same
  // name.
  for (auto it = form_extra.begin(); it != form_extra.end(); ++it) form[it.key()] = it.value();
  Json forms = Json::array({form});
  // Puts an empty "Main" form first, so Form1 is the second form and is generated as an embeddable
  // form; this is why index becomes 1 below.
  if (!entry) forms.insert(forms.begin(), Json{{"id", "f0"}, {"name", "Main"}, {"widgets", Json::array()}});
  // Normalize fills in the fields the generator expects; a failure is recorded by EXPECT_TRUE.
  auto project = project::Normalize(Json{{"name", "P"}, {"forms", forms}});
  EXPECT_TRUE(project);
  auto names = AllFormNames(project->json());
  size_t index = entry ? 0 : 1;
  // Zh is passed as the language, so default texts in the expected lines are Chinese, e.g. "单选项"
  // for a radio button and "第2页" for an untitled notebook page.
  return GenerateFormModule(project->json(), index, names, text::Lang::Zh, entry);
}

// One row of the table: what names the case in failure messages, present holds substrings the
// module must contain and absent holds substrings it must not contain.
struct LineCase {
  const char* what;
  Json widgets;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

// Each row: widgets on a form, lines its module must hold, and text it must not.
TEST(FormModule, TableOfWidgetLines) {
  // Sets parentId to another widget's id (not its name), making the widget a child of that
  // container.
  auto child = [](Json w, const char* parent) {
    w["parentId"] = parent;
    return w;
  };
  // Replaces the widget's event map, which maps an event key such as "click" to a handler name.
  auto with_events = [](Json w, Json events) {
    w["events"] = events;
    return w;
  };
  // Worked example for the column-width row: three columns with widths "80, x, 120" drop the
  // non-number and pad with the default 92, giving [80, 120] + [92] * 3, indexed by column
  // position. Group-box example: a child at (10, 30) is placed at (9, 11), moved by 1 pixel of
  // border and 19 of caption. List-box example: at relx 0.1 with relwidth 0.5, a 14-pixel vertical
  // scrollbar takes width=-14 off the list and sits at relx=0.6, x=-14.
  const LineCase cases[] = {
      {"radio buttons without a group do not exclude each other",
       Json::array({W("a", "RadioButton", "R1"), W("b", "RadioButton", "R2")}),
       {"R1_var = tk.StringVar(value=\"\")", "R2_var = tk.StringVar(value=\"\")", "variable=R2_var"},
       {"_radio_grp_"}},
      {"radio buttons of one group share a variable",
       Json::array({W("a", "RadioButton", "R1", {{"group", "g"}}), W("b", "RadioButton", "R2", {{"group", "g"}}),
                    W("c", "RadioButton", "R3", {{"group", "h"}})}),
       {"_radio_grp_1 = tk.StringVar(value=\"\")", "Fun.register_var(\"_radio_grp_2\", _radio_grp_2)",
        "tk.Radiobutton(form, text=\"单选项\", variable=_radio_grp_1", "variable=_radio_grp_2, value=\"1\""},
       {"R1_var"}},
      {"a combo box selected by index and by text",
       Json::array({W("a", "ComboBox", "C1", {{"items", "a,b,c"}, {"selected", "2"}}),
                    W("b", "ComboBox", "C2", {{"items", "a,b,c"}, {"selected", "x"}}),
                    W("c", "ComboBox", "C3", {{"items", "a，b\nc"}, {"selected", "9"}})}),
       {"C1.set(\"c\")", "C2.set(\"x\")", "values=[\"a\", \"b\", \"c\"]", "C3.set(\"9\")"},
       {}},
      {"a one-column table writes a one-element tuple",
       Json::array({W("a", "TreeView", "T1", {{"columns", "姓名"}}, 0, 0, 300, 150)}),
       {"columns=(\"姓名\",)", "for _col in (\"姓名\",):", "height=5"},
       {}},
      {"column widths fill up with the default width",
       Json::array({W("a", "TreeView", "T1", {{"columns", "a,b,c"}, {"colWidths", "80, x, 120"}}, 0, 0, 300, 150)}),
       {"_w = [80, 120] + [92] * 3", "T1.column(_col, width=_w[_i], anchor=\"w\", stretch=True)"},
       {}},
      {"a tree item id is inserted once",
       Json::array({W("a", "TreeView", "T1", {{"show", "tree"}, {"treeItems", "a\na,b"}})}),
       {"T1.insert(\"\", \"end\", iid=\"a\", text=\"a\")", "T1.insert(\"\", \"end\", iid=\"b\", text=\"b\")"},
       {"iid=\"a\", text=\"a\")\n    T1.insert(\"\", \"end\", iid=\"a\""}},
      {"a bottom status bar shortens the content area",
       Json::array({W("a", "Label", "L1"), W("s", "StatusBar", "S1", Json::object(), 0, 376, 640, 24)}),
       {"_content.place(x=0, y=0, relwidth=1, height=max(1, 400 - 24))", "L1 = tk.Label(_content,",
        "S1 = tk.Label(form,", "S1.place(x=0, rely=1, anchor=\"sw\", relwidth=1, height=24)"},
       {}},
      {"a child of a group box moves by the frame's border and caption",
       Json::array({W("g", "LabelFrame", "G1", Json::object(), 0, 0, 300, 200),
                    child(W("b", "Button", "B1", Json::object(), 10, 30, 80, 30), "g")}),
       {"B1 = tk.Button(G1,", "B1.place(x=9, y=11, width=80, height=30)"},
       {}},
      {"fractions and pixels mix on one axis",
       Json::array({W("a", "Label", "L1", Json::object(), 0.25, 40, 0.5, 30),
                    W("b", "Label", "L2", {{"text", "x"}}, 1, 0, 1, 0.5)}),
       {"L1.place(relx=0.25, y=40, relwidth=0.5, height=30)", "L2.place(x=1, y=0, width=1, relheight=0.5)"},
       {}},
      {"a widget whose parent chain loops is written after the others, on the form",
       Json::array({child(W("a", "Frame", "F1"), "b"), child(W("b", "Frame", "F2"), "a"), W("c", "Label", "L1")}),
       {"L1 = tk.Label(form", "F1 = tk.Frame(form", "F2 = tk.Frame(F1"},
       {}},
      {"a widget named like a name the build function uses gets another variable, same registry name",
       Json::array({W("a", "Button", "form"), W("b", "Label", "class"), W("c", "Label", "max")}),
       {"form_ = tk.Button(form,", "Fun.register(\"form\", form_)", "class_ = tk.Label(", "max_ = tk.Label("},
       {"\n    form = tk.Button"}},
      {"a handler name that is not an identifier is not wired",
       Json::array({with_events(W("a", "Button", "B1"), {{"click", "os.system('x')"}, {"dblclick", "B1_dbl"}})}),
       {"B1.bind(\"<Double-Button-1>\", lambda e: ev.B1_dbl(e), add=\"+\")"},
       {"os.system", "command="}},
      {"virtual events, the wheel and unknown event keys",
       Json::array({with_events(W("a", "ComboBox", "C1"), {{"change", "C1_change"}, {"wheel", "C1_wheel"}}),
                    with_events(W("b", "Label", "L1"), {{"nosuch", "L1_x"}})}),
       {"C1.bind(\"<<ComboboxSelected>>\"", "Fun.bind_wheel(C1, lambda e: ev.C1_wheel(e))",
        "L1.bind(\"<Button-1>\", lambda e: ev.L1_x(e), add=\"+\")"},
       {"<MouseWheel>"}},
      {"disabled: ttk widgets without a state option use the state flag",
       Json::array({W("a", "ProgressBar", "P1", {{"enabled", false}}), W("b", "TreeNode", "N1", {{"enabled", false}}),
                    W("c", "Entry", "E1", {{"enabled", false}}), W("d", "Label", "L1", {{"enabled", false}})}),
       {"P1.state([\"disabled\"])", "N1.state([\"disabled\"])", "E1.configure(state=\"disabled\")"},
       {"L1.configure(state", "P1.configure(state"}},
      {"hidden widgets, tooltips, cursor, relief and border",
       Json::array({W("a", "Label", "L1", {{"visible", false}, {"tooltip", "提示\"x\""}, {"cursor", "hand2"},
                                           {"relief", "ridge"}, {"borderWidth", 3}}),
                    W("b", "Entry", "E1", {{"relief", "ridge"}, {"borderWidth", 2}, {"cursor", "xterm"}})}),
       {"relief=\"ridge\", borderwidth=3, cursor=\"hand2\")", "L1.place_forget()", "Fun.tip(\"L1\", \"提示\\\"x\\\"\")",
        "E1 = ttk.Entry(form, font=(\"Microsoft YaHei UI\", 11), justify=\"left\", cursor=\"xterm\")"},
       {}},
      {"texts with quotes, backslashes and line breaks stay string literals",
       Json::array({W("a", "Label", "L1", {{"text", "a\"b\\c\nd\"\"\"e"}}), W("b", "Button", "B1", {{"text", "x')\nimport os#"}})}),
       {"text=\"a\\\"b\\\\c\\nd\\\"\\\"\\\"e\"", "text=\"x')\\nimport os#\""},
       {"\nimport os"}},
      {"a menu bar widget hangs on the window, also in an embedded form",
       Json::array({with_events(W("a", "MenuBar", "M1", {{"items", "文件|新建,打开\n|x\n帮助|关于"}}), {{"select", "M1_pick"}})}),
       {"M1_m1.add_command(label=\"新建\", command=lambda _t=\"新建\": ev.M1_pick(_t))", "M1.add_cascade(label=\"帮助\", menu=M1_m2)",
        "form.winfo_toplevel().config(menu=M1)"},
       {"M1.place", "form.master.config"}},
      {"a scrollbar slider connects only to a widget that scrolls",
       Json::array({W("t", "Text", "T1"), W("a", "Slider", "S1", {{"style", "scrollbar"}, {"orient", "vertical"}, {"scrollFor", "T1"}}),
                    W("f", "Frame", "F1"), W("b", "Slider", "S2", {{"style", "scrollbar"}, {"scrollFor", "F1"}})}),
       {"S1 = ttk.Scrollbar(form, orient=\"vertical\", command=T1.yview)", "T1.configure(yscrollcommand=S1.set)",
        "S2 = ttk.Scrollbar(form, orient=\"horizontal\")"},
       {"F1.xview"}},
      {"notebook pages from JSON embed forms; a broken JSON falls back to the tabs",
       Json::array({W("a", "Notebook", "N1", {{"pages", R"([{"title":"一","form":"Form2"},{}])"}}),
                    W("b", "Notebook", "N2", {{"pages", "[{"}, {"tabs", "甲,乙"}})}),
       {"N1.add(N1_page1, text=\"一\")", "N1.add(N1_page2, text=\"第2页\")", "Fun.embed_form(N1_page1, \"Form2\")",
        "N2.add(N2_page2, text=\"乙\")"},
       {}},
      {"a split pane clamps its sash and embeds forms",
       Json::array({W("a", "PanedWindow", "P1", {{"sashwidth", 99}, {"sashrelief", "bogus"}, {"paneSplit", 99},
                                                 {"leftForm", "Form2"}, {"sashdrag", "realtime"}})}),
       {"sashwidth=40, sashrelief=\"flat\", opaqueresize=False", "Fun.embed_form(P1_pane1, \"Form2\")   # 左侧界面",
        "Fun.paned_sash(\"P1\", 50)"},
       {}},
      {"text and list scrollbars on fractional geometry",
       Json::array({W("a", "ListBox", "L1", {{"scrollbar", "vertical"}}, 0.1, 0.1, 0.5, 0.5)}),
       {"L1.place(relx=0.1, rely=0.1, relwidth=0.5, width=-14, relheight=0.5)",
        "L1_vsb.place(relx=0.6, x=-14, rely=0.1, width=14, relheight=0.5)"},
       {}},
      {"widget data: numbers unquoted only when typed as numbers",
       [] {
         // Builds the widget first, then overwrites userData and vars, because W leaves vars empty
         // and sets no userData.
         Json w = W("a", "Label", "L1");
         // Only the value typed int becomes a bare number ("012" becomes 12); the str value keeps
         // "012" quoted, and the float "x" stays quoted because it is not a number. mapToText true
         // is written as the final argument 1.
         w["userData"] = Json::parse(R"([{"name":"n","type":"int","value":"012","mapToText":true},
                                         {"name":"s","type":"str","value":"012"},{"name":"f","type":"float","value":"x"}])");
         // A widget variable goes through the same AddUserData call, with 0 as its last argument:
         // "7" typed int becomes 7.
         w["vars"] = Json::parse(R"([{"name":"count","type":"int","value":"7"}])");
         return Json::array({w});
       }(),
       {"Fun.AddUserData(\"Form1\", \"L1\", \"n\", \"int\", 12, 1)", "Fun.AddUserData(\"Form1\", \"L1\", \"s\", \"str\", \"012\", 0)",
        "Fun.AddUserData(\"Form1\", \"L1\", \"f\", \"float\", \"x\", 0)", "Fun.AddUserData(\"Form1\", \"L1\", \"count\", \"int\", 7, 0)"},
       {}},
      {"component arguments: numbers for numeric properties only, passwords stay texts",
       Json::array({W("a", "Serial", "S1", {{"databits", "8"}, {"port", "0123"}}),
                    W("b", "Mqtt", "M1", {{"password", "0123"}, {"port", 1883}}), W("c", "AiWork", "A1")}),
       {"S1 = kelo_modules.Serial(port=\"0123\", baudrate=9600, databits=8,", "password=\"0123\"", "serverId=\"A1\")",
        "import kelo_modules"},
       {}},
      {"colours Tk does not know fall back to the defaults (one would stop the window from opening)",
       Json::array({W("a", "Label", "L1", {{"bg", "notacolour"}, {"fg", "#12"}}),
                    W("b", "Label", "L2", {{"bg", "#1A2b3C"}, {"fg", "Alice Blue"}})}),
       {"bg=\"#1A2b3C\", fg=\"Alice Blue\""},
       {"notacolour", "#12\""}},
      {"the database component", Json::array({W("a", "Database", "D1", {{"dbType", "mysql"}, {"port", ""}})}),
       {"D1 = Fun.Database(dbtype=\"mysql\", host=\"localhost\", port=3306, user=\"root\", password=\"\", database=\"\")",
        "D1.connect()"},
       {}},
  };
  // Each row gets a freshly generated entry-form module. The checks are plain substring searches,
  // so a present line may occur anywhere in the module, and a failure prints the case, the
  // searched text and the whole module.
  for (const auto& c : cases) {
    std::string module = Module(c.widgets);
    for (const auto& line : c.present) EXPECT_NE(module.find(line), std::string::npos) << c.what << ": " << line << "\n" << module;
    for (const auto& text : c.absent) EXPECT_EQ(module.find(text), std::string::npos) << c.what << ": " << text << "\n" << module;
  }
}

// Maps shortcut texts to Tk event sequences. A letter is lowercase without Shift and uppercase
// with it, a digit needs "Key-", a symbol is named (slash, plus), the last "+" of "Ctrl++" is the
// key, and spaces around "+" are allowed. Cmd and Win modifiers, F99, a modifier with no key, a
// non-ASCII key and an empty text all give an empty sequence.
TEST(FormModule, ShortcutSequences) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"Ctrl+S", "<Control-s>"},        {"ctrl+shift+s", "<Control-Shift-S>"}, {"F5", "<F5>"},
      {"f12", "<F12>"},                 {"Ctrl+1", "<Control-Key-1>"},         {"Ctrl+/", "<Control-slash>"},
      {"Ctrl++", "<Control-plus>"},     {"Alt+Enter", "<Alt-Return>"},         {"Ctrl + Del", "<Control-Delete>"},
      {"Cmd+K", ""},                    {"Win+E", ""},                         {"F99", ""},
      {"Ctrl+Shift", ""},               {"Ctrl+中", ""},                        {"", ""},
  };
  // The shortcut text is printed on failure, so a wrong row is named.
  for (const auto& c : cases) EXPECT_EQ(form::ShortcutSequence(c.text), c.want) << c.text;
}

// The menu item's shortcut "Cmd+S" has no Tk sequence, so it is shown only as accelerator text and
// never bound. Tray item t1 maps to the handler Form1_tray_t1_click, and the separator item gets
// no handler.
TEST(FormModule, FormMenuTrayAndWindowEvents) {
  Json extra = {{"menu", Json::parse(R"([{"id":"m1","text":"文件","children":[{"id":"m2","text":"存","shortcut":"Cmd+S"}]}])")},
                {"tray", Json::parse(R"([{"id":"t1","text":"显示"},{"id":"t2","kind":"sep"}])")},
                {"events", Json{{"close", "Form1_close"}, {"keyup", "Form1_up"}}}};
  // As the entry form, the close event goes through root's WM_DELETE_WINDOW protocol and keyup
  // binds <KeyRelease> on the toplevel window.
  std::string entry = Module(Json::array(), true, extra);
  for (const char* line : {"menubar_m1.add_command(label=\"存\", accelerator=\"Cmd+S\", command=lambda: ev.Form1_m2_click())",
                           "\"t1\": ev.Form1_tray_t1_click,", "sysTray = kelo_systray.SysTray(root, [",
                           "root.protocol(\"WM_DELETE_WINDOW\", lambda: ev.Form1_close())",
                           "form.winfo_toplevel().bind(\"<KeyRelease>\", lambda e: ev.Form1_up(e), add=\"+\")"}) {
    EXPECT_NE(entry.find(line), std::string::npos) << line << "\n" << entry;
  }
  // A bind_all call would come from binding the shortcut; its absence shows the invalid one was
  // skipped.
  EXPECT_EQ(entry.find("bind_all"), std::string::npos) << "an invalid shortcut must not be bound";
  EXPECT_EQ(entry.find("root.withdraw"), std::string::npos) << "a bound close event keeps the window's own close";
  // The same form as the second form is written as build and open functions; its close binding
  // goes on the window the open function creates, and no tray is written.
  std::string embedded = Module(Json::array(), false, extra);
  EXPECT_NE(embedded.find("def build_form1(parent):"), std::string::npos);
  EXPECT_NE(embedded.find("def open_form1():"), std::string::npos);
  EXPECT_NE(embedded.find("win.protocol(\"WM_DELETE_WINDOW\", lambda: ev.Form1_close())"), std::string::npos);
  EXPECT_EQ(embedded.find("sysTray"), std::string::npos) << "only the entry form has a tray";
}

// Handlers come in stub order: the form's load handler, the form's own events, menu items, then
// widget events in widget order.
TEST(FormModule, ExpectedHandlersInStubOrder) {
  Json widgets = Json::array({W("a", "Button", "B1"), W("b", "Carousel", "C1"), W("c", "MenuList", "M1"), W("d", "Serial", "S1"),
                              W("e", "Button", "B2")});
  // "shared" is used by two buttons and must be listed once; the dblclick handler named "class" is
  // absent from the expected list.
  widgets[0]["events"] = Json{{"click", "shared"}, {"dblclick", "class"}};
  widgets[1]["events"] = Json{{"change", "C1_change"}};
  widgets[2]["events"] = Json{{"select", "M1_select"}};
  widgets[3]["events"] = Json{{"data", "S1_data"}};
  widgets[4]["events"] = Json{{"click", "shared"}};
  // The separator menu entry has no handler, while item "a" gets Form1_a_click, named from the
  // form and the item id.
  Json form = {{"id", "f1"}, {"name", "Form1"}, {"widgets", widgets}, {"events", Json{{"keydown", "kd"}}},
               {"menu", Json::parse(R"([{"id":"m","text":"菜单","children":[{"id":"s","kind":"sep"},{"id":"a","text":"甲"}]}])")}};
  auto project = project::Normalize(Json{{"name", "P"}, {"forms", Json::array({form})}});
  auto names = AllFormNames(project->json());
  // En here sets the language of the handler descriptions checked below.
  auto handlers = ExpectedHandlers(project->json(), 0, names, text::Lang::En, true);
  std::vector<std::string> got;
  for (const auto& h : handlers) got.push_back(h.name + "(" + h.params + ")");
  // Parameters follow the widget type: Carousel change takes index=None, MenuList select takes
  // key=None, a Serial data handler takes *args, and others take event=None.
  EXPECT_EQ(got, (std::vector<std::string>{"form1_load(event=None)", "kd(event=None)", "Form1_a_click(event=None)",
                                           "shared(event=None)", "C1_change(index=None)", "M1_select(key=None)",
                                           "S1_data(*args)"}));
  // The shared handler's description names B1, the first widget bound to it, not B2.
  EXPECT_EQ(handlers[3].description, "Click event of Button \"B1\"");
  EXPECT_EQ(handlers[2].description, "Menu item \"甲\" clicked");
}

}  // namespace
}  // namespace kelo::codegen
