// The runtime function index as the command line and the code checks read it.
#include <gtest/gtest.h>

#include "kelo/commands/fun_help.hpp"
#include "kelo/editor/fun_calls.hpp"
#include "kelo/editor/fun_index.hpp"

namespace kelo::editor {
namespace {

// A group name misspelt in the data, or a function whose widget argument was not recorded,
// would drop calls from help and from the check of missing widgets.
TEST(FunIndex, GroupsAndWidgetArguments) {
  const FunIndex& index = FunIndex::Builtin();
  ASSERT_GT(index.Functions().size(), 200u);
  for (const FunEntry& entry : index.Functions()) EXPECT_NE(index.FindGroup(entry.group), nullptr) << entry.name;
  const std::pair<const char*, int> cases[] = {
      {"set_text", 0}, {"SetText", 1}, {"add_row", 0}, {"GoToUIDialog", -1}, {"register", -1}, {"Database.query", -1}};
  for (const auto& [name, arg] : cases) {
    const FunEntry* entry = index.Find(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->widget_arg, arg) << name;
  }
}

// Calls are found with the line they are on; a name passed in a variable, a keyword argument,
// a commented-out line and calls of unknown functions name nothing; names created at run time
// are collected.
TEST(ScanFunCalls, QuotedWidgetArguments) {
  const std::string code =
      "import Fun\n"
      "def go(event=None):\n"
      "    Fun.set_text('Lable1', f(\"x\", 2))\n"
      "    Fun.SetText(uiName, \"Total\", \"0\")\n"
      "    # Fun.set_text(\"Old1\", \"x\")\n"
      "    Fun.set_text(name, 'x')\n"
      "    Fun.set_text(text='x', name='Kw1')\n"
      "    Fun.CreateButton(uiName, \"More1\", text=\"more\")\n"
      "    Fun.register('Made1', w)\n"
      "    Fun.nothing('Label5')\n"
      "    Fun.add_row(\n        \"Table1\", [1, 2])\n";
  const FunCallScan scan = ScanFunCalls(code);
  ASSERT_EQ(scan.refs.size(), 3u);
  EXPECT_EQ(scan.refs[0].fn, "set_text");
  EXPECT_EQ(scan.refs[0].widget, "Lable1");
  EXPECT_EQ(scan.refs[0].line, 3);
  EXPECT_EQ(scan.refs[1].widget, "Total");
  EXPECT_EQ(scan.refs[1].line, 4);
  EXPECT_EQ(scan.refs[2].widget, "Table1");
  EXPECT_EQ(scan.refs[2].line, 11);
  EXPECT_EQ(scan.created, (std::set<std::string>{"More1", "more", "Made1"}));
}

// Help lists every function once under its group, answers one function with its signature and
// example, lists a widget type's calls, and suggests close names for a slip.
TEST(FunHelp, ListOneTypeAndSlip) {
  const std::string all = commands::FunHelpText("", text::Lang::Zh);
  for (const FunEntry& entry : FunIndex::Builtin().Functions()) {
    EXPECT_NE(all.find("  " + entry.sig + " "), std::string::npos) << entry.name;
  }
  EXPECT_NE(all.find("Fun.GoToUIDialog(uiName, \"Form2\")"), std::string::npos);
  EXPECT_NE(all.find("Fun.DestroyUI(uiName)"), std::string::npos);
  EXPECT_NE(all.find("db = Fun.get(\"Db1\")"), std::string::npos);

  const std::string one = commands::FunHelpText("set_text", text::Lang::En);
  EXPECT_EQ(one.rfind("set_text(name, text, uiName=None)\n", 0), 0u);
  EXPECT_NE(one.find("Example: Fun.set_text(\"Label1\", \"Hello\")"), std::string::npos);

  const std::string list_box = commands::FunHelpText("ListBox", text::Lang::Zh);
  EXPECT_NE(list_box.find("add_item(name, text)"), std::string::npos);
  EXPECT_EQ(list_box.find("canvas_line("), std::string::npos);

  EXPECT_NE(commands::FunHelpText("set_txt", text::Lang::Zh).find("是不是：set_text"), std::string::npos);
  const std::vector<std::string> calls = commands::FunCallsFor("Database");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Database.query"), calls.end());
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "Timer.start"), calls.end());
}

}  // namespace
}  // namespace kelo::editor
