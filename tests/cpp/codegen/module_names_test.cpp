/*
 * Tests the naming rules that turn a project's JSON into Python names: module names for forms,
 * snake-case form keys, menu and tray handler names, the filter for handler names read from a
 * project, and the mapping of older handler file names to current ones. Each test builds a minimal
 * project and compares exact strings.
 */
#include "kelo/codegen/module_names.hpp"

#include <gtest/gtest.h>

namespace kelo::codegen {
namespace {

// A project with only a name and forms that each have a name and an empty widget list. That is all
// the naming functions are given in these tests.
Json ProjectWith(const std::string& name, const std::vector<std::string>& forms) {
  Json project = {{"name", name}, {"forms", Json::array()}};
  for (const auto& f : forms) project["forms"].push_back(Json{{"name", f}, {"widgets", Json::array()}});
  return project;
}

// Module names: a wrong one either breaks `import` (keywords, stdlib names, runtime modules
// taken over) or silently writes two forms into one file.
TEST(ModuleNames, TableOfCases) {
  // `index` selects which form's module name is asked for.
  struct Case {
    std::string project;
    std::vector<std::string> forms;
    size_t index;
    std::string want;
  };
  // The table shows these rules. The first form takes the project name, with spaces and
  // punctuation turned into underscores, an underscore put before a leading digit, and the first
  // form's own name used when the project name is blank. A keyword, a stdlib module or a runtime
  // name such as main, Fun or theme gets "Main" appended. "MAIN" is changed, but "Random" is not.
  // Later forms use their own name, with "Form" appended on a clash. An empty form name counts as
  // "Form1". A repeated name gets its form index appended, as in "Form2_3" at index 3.
  const Case cases[] = {
      {"Demo", {"Form1"}, 0, "Demo"},
      {"main", {"Form1"}, 0, "mainMain"},
      {"MAIN", {"Form1"}, 0, "MAINMain"},
      {"Fun", {"Form1"}, 0, "FunMain"},
      {"theme", {"Form1"}, 0, "themeMain"},
      {"console_main", {"Form1"}, 0, "console_mainMain"},
      {"TKinter", {"Form1"}, 0, "TKinterMain"},
      {"kelo_compat", {"Form1"}, 0, "kelo_compatMain"},
      {"Kelo_Fun_More", {"Form1"}, 0, "Kelo_Fun_MoreMain"},
      {"", {"Form1"}, 0, "Form1"},
      {"   ", {"Form1"}, 0, "Form1"},
      {"my app!", {"Form1"}, 0, "my_app_"},
      {"1号窗体", {"Form1"}, 0, "_1号窗体"},
      {"登录系统", {"Form1"}, 0, "登录系统"},
      // Names Python itself would read differently.
      {"class", {"Form1"}, 0, "classMain"},
      {"random", {"Form1"}, 0, "randomMain"},
      {"Random", {"Form1"}, 0, "Random"},
      {"MultiPage", {"Form1"}, 0, "MultiPageMain"},
      {"ﬁle", {"Form1"}, 0, "file"},
      // Clashes with other forms.
      {"Login", {"Form1", "login"}, 0, "Login_main"},
      {"Login", {"Form1", "login"}, 1, "login"},
      {"Demo", {"Form1", "main"}, 1, "mainForm"},
      {"Demo", {"Form1", "Main"}, 1, "MainForm"},
      {"Demo", {"Form1", "demo"}, 0, "Demo_main"},
      {"Demo", {"Form1", "demo"}, 1, "demo"},
      {"Demo", {"Form1", "Fun"}, 1, "FunForm"},
      {"Demo", {"Form1", "variables"}, 1, "variablesForm"},
      {"Demo", {"Form1", "json"}, 1, "jsonForm"},
      {"Demo", {"Form1", ""}, 1, "Form1"},
      {"Demo", {"Form1", "设置 窗口"}, 1, "设置_窗口"},
      // Two later forms with one module name (a hand-edited file): the later one is numbered.
      {"Demo", {"Form1", "Form2", "form2"}, 2, "form2_2"},
      {"Demo", {"Form1", "Form2", "Form2", "Form2"}, 3, "Form2_3"},
      {"Demo", {"Form1", "", ""}, 2, "Form1_2"},
  };
  for (const auto& c : cases) {
    // A failure reports the project name and the index, since the same project name appears in
    // many rows.
    EXPECT_EQ(FormModuleName(ProjectWith(c.project, c.forms), c.index), c.want) << c.project << " #" << c.index;
  }
}

// The rows show that FormKey splits CamelCase into lower snake case and keeps a run of capitals
// together, so "HTTPServer" becomes http_server. It also splits after a digit before a capital,
// collapses repeated spaces into one underscore, lowercases non-ASCII letters, and gives "form"
// for an empty name. FunctionKey differs only for "main", which becomes main_form.
TEST(ModuleNames, FormKeys) {
  struct Case {
    const char* name;
    const char* key;
    const char* fkey;
  };
  const Case cases[] = {
      {"Form1", "form1", "form1"},          {"LoginForm", "login_form", "login_form"},
      {"HTTPServer", "http_server", "http_server"}, {"main", "main", "main_form"},
      {"Main", "main", "main_form"},        {"", "form", "form"},
      {"my  form", "my_form", "my_form"},   {"Form1Main", "form1_main", "form1_main"},
      {"登录窗口", "登录窗口", "登录窗口"}, {"ÄrgerForm", "ärger_form", "ärger_form"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormKey(c.name), c.key) << c.name;
    EXPECT_EQ(FunctionKey(c.name), c.fkey) << c.name;
  }
}

TEST(ModuleNames, HandlerNames) {
  // Menu names are form, item id and "click" joined with underscores. A character that is not
  // valid in an identifier, such as "-", becomes "_".
  EXPECT_EQ(MenuHandlerName("Form1", "id_abc123"), "Form1_id_abc123_click");
  EXPECT_EQ(MenuHandlerName("Form1", "m-1"), "Form1_m_1_click");
  // Tray handlers put "tray" between the form name and the id.
  EXPECT_EQ(TrayHandlerName("Form1", "t1"), "Form1_tray_t1_click");
  // A form name that starts with a digit gets a leading underscore, the same as module names.
  EXPECT_EQ(MenuHandlerName("1号", "x"), "_1号_x_click");
  // A stored handler name is code: only a plain identifier may be written.
  EXPECT_EQ(UsableHandlerName(" Button1_click "), "Button1_click");
  // An empty result means rejected. Calls, statements, keywords and reserved names such as Fun and
  // uiName are all refused, and only the surrounding spaces are trimmed from an accepted name.
  EXPECT_EQ(UsableHandlerName("os.system('rm -rf /')"), "");
  EXPECT_EQ(UsableHandlerName("x); import os; ("), "");
  EXPECT_EQ(UsableHandlerName("class"), "");
  EXPECT_EQ(UsableHandlerName("Fun"), "");
  EXPECT_EQ(UsableHandlerName("uiName"), "");
  EXPECT_EQ(UsableHandlerName(""), "");
}

TEST(ModuleNames, OlderHandlerFilesMapToTheCurrentOnes) {
  Json project = ProjectWith("Demo", {"Form1", "Login"});
  // The first form's handler file follows the project's module name ("Demo"). The match on the
  // older name ignores case, as "login_CMD.py" shows.
  EXPECT_EQ(CurrentHandlerFile(project, "Form1_cmd.py"), "Demo_cmd.py");
  EXPECT_EQ(CurrentHandlerFile(project, "login_CMD.py"), "Login_cmd.py");
  // A file that matches no form's older name is returned unchanged.
  EXPECT_EQ(CurrentHandlerFile(project, "other.py"), "other.py");
  auto names = AllFormNames(project);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1].ui_rel, "Login.py");
  EXPECT_EQ(names[1].cmd_rel, "Login_cmd.py");
  // The load handler is named from the lowercased form key, not from the module name.
  EXPECT_EQ(LoadHandlerName(names[1]), "login_load");
}

}  // namespace
}  // namespace kelo::codegen
