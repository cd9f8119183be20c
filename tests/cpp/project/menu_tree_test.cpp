// The menu tree rules the editor and the command set share: ids reused from the smallest free
// number, ids given to items that lack one, and each edit's refusals.
#include "kelo/project/menu_tree.hpp"

#include <gtest/gtest.h>

namespace kelo::project::menu {
namespace {

Json Apply(const Json& tree, Edit edit) {
  auto done = ApplyEdit(tree, edit);
  EXPECT_TRUE(done) << edit.op << ": " << (done ? "" : done.error());
  return done ? done->tree : tree;
}

std::string Refusal(const Json& tree, Edit edit) {
  auto done = ApplyEdit(tree, edit);
  return done ? std::string("accepted") : done.error();
}

// Building a tree gives the documented ids; deleting menu1 makes the next top item menu1 again
// (the id a handler name derives from is reused on purpose).
TEST(MenuTree, IdsAreTheSmallestFreeNumbers) {
  Json tree = Json::array();
  tree = Apply(tree, {"addTop", {}, "文件", ""});
  tree = Apply(tree, {"addTop", {}, "编辑", ""});
  tree = Apply(tree, {"addChild", {0}, "打开", "Ctrl+O"});
  tree = Apply(tree, {"separator", {0}, "", ""});
  tree = Apply(tree, {"check", {0}, "自动保存", ""});
  tree = Apply(tree, {"addChild", {0}, "退出", ""});
  EXPECT_EQ(tree[0]["id"], "menu1");
  EXPECT_EQ(tree[1]["id"], "menu2");
  std::vector<std::string> ids;
  for (const Json& c : tree[0]["children"]) ids.push_back(c["id"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"menu1_c1", "sep1", "chk1", "menu1_c2"}));
  EXPECT_EQ(tree[0]["children"][2]["kind"], "check");
  EXPECT_FALSE(tree[0]["children"][2].contains("shortcut"));

  tree = Apply(tree, {"delete", {0}, "", ""});
  tree = Apply(tree, {"addTop", {}, "视图", ""});
  EXPECT_EQ(tree[1]["id"], "menu1");
}

TEST(MenuTree, RefusalsLeaveTheTreeAlone) {
  Json tree = Json::array();
  tree = Apply(tree, {"addTop", {}, "文件", ""});
  tree = Apply(tree, {"addTop", {}, "编辑", "Ctrl+F"});
  tree = Apply(tree, {"addChild", {0}, "新建", "Ctrl+O"});
  struct Case {
    Edit edit;
    const char* code;
  };
  const Case cases[] = {
      {{"addTop", {}, "文件", ""}, "DUPLICATE"},
      {{"addTop", {}, "  ", ""}, "TYPE_TEXT_FIRST"},
      {{"addChild", {0}, "打开", "Ctrl+O"}, "SHORTCUT_TAKEN:Ctrl+O"},
      {{"addChild", {0}, "新建", ""}, "DUPLICATE"},
      {{"addChild", {}, "x", ""}, "SELECT_PARENT"},
      {{"addChild", {0}, "", ""}, "TYPE_CHILD_FIRST"},
      {{"separator", {}, "", ""}, "SELECT_PARENT_SEP"},
      {{"check", {}, "x", ""}, "SELECT_PARENT_CHECK"},
      {{"check", {0}, "", ""}, "TYPE_CHECK_FIRST"},
      {{"save", {}, "x", ""}, "NO_SELECTION"},
      {{"save", {1}, "", ""}, "TEXT_REQUIRED"},
      {{"save", {1}, "文件", ""}, "DUPLICATE"},
      {{"save", {1}, "编辑", "Ctrl+O"}, "SHORTCUT_TAKEN:Ctrl+O"},
      {{"delete", {}, "", ""}, "SELECT_DELETE"},
      {{"up", {}, "", ""}, "SELECT_MOVE"},
      {{"up", {5}, "", ""}, "BAD_PATH"},
      {{"sideways", {0}, "", ""}, "BAD_OP"},
  };
  for (const Case& c : cases) EXPECT_EQ(Refusal(tree, c.edit), c.code) << c.edit.op << " " << c.edit.text;
}

// Allowed cases next to the refusals: the same text one level down; an item keeping its own
// accelerator; a child added while the parent's accelerator still shows gets none.
TEST(MenuTree, SameTextElsewhereAndOwnAcceleratorAreFine) {
  Json tree = Json::array();
  tree = Apply(tree, {"addTop", {}, "文件", ""});
  tree = Apply(tree, {"addTop", {}, "编辑", "Ctrl+F"});
  tree = Apply(tree, {"addChild", {1}, "文件", "Ctrl+F"});
  EXPECT_EQ(tree[1]["children"][0]["text"], "文件");
  EXPECT_FALSE(tree[1]["children"][0].contains("shortcut"));
  tree = Apply(tree, {"save", {1}, "编辑2", "Ctrl+F"});
  EXPECT_EQ(tree[1]["text"], "编辑2");
  tree = Apply(tree, {"save", {1}, "编辑2", ""});
  EXPECT_FALSE(tree[1].contains("shortcut"));
  tree = Apply(tree, {"down", {0}, "", ""});
  EXPECT_EQ(tree[1]["text"], "文件");
  auto moved = ApplyEdit(tree, {"down", {1}, "", ""});
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->selected, (Path{1}));  // at the end nothing moves
}

TEST(MenuTree, AssignIdsFillsMissingAndRepeatedIds) {
  const Json given = Json::parse(R"([
    {"text": "文件", "children": [{"text": "打开"}, {"kind": "sep"}, {"id": "menu1", "text": "x"}]},
    {"id": "menu1", "text": "编辑"}, 7
  ])");
  const Json tree = AssignIds(given);
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0]["id"], "menu2");  // menu1 is taken further down
  EXPECT_EQ(tree[0]["children"][0]["id"], "menu2_c1");
  EXPECT_EQ(tree[0]["children"][1]["id"], "sep1");
  EXPECT_EQ(tree[0]["children"][2]["id"], "menu1");
  EXPECT_EQ(tree[1]["id"], "menu3");  // the second holder of menu1 gets a fresh id
}

}  // namespace
}  // namespace kelo::project::menu
