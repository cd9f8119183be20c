// Reading MenuList items, from the JSON `menu` or the older `items` lines, and the item editor's
// edits. Ids matter: the editor's selection and the items' keys follow them.
#include "kelo/project/menu_list.hpp"

#include <gtest/gtest.h>

namespace kelo::project::menu_list {
namespace {

// One row of the reading table: a `menu` text, an `items` text and the items ReadItems should give
// for them.
struct Case {
  const char* what;
  // JSON text of the `menu` property. "[]" and "{oops" are the inputs that make ReadItems use the
  // `items` lines instead.
  const char* menu;
  // Older line form: a line that is indented, or starts with a dash or a dot, is a child of the
  // last top line. Text after a bar is the icon. Blank lines are skipped.
  const char* items;
  const char* expected;  // compact JSON
};

// In the first case the top item without an id gets "m1" from its position and its child gets
// "m1_c1". The given ids "x" and "k" stay. Every top item gains a "children" array, even an empty
// one.
TEST(MenuList, ReadsJsonOrTheOlderLines) {
  const Case cases[] = {
      {"JSON with missing ids numbered by position", R"([{"text":"A","children":[{"text":"a1"},{"id":"x","text":"a2"}]},{"id":"k","text":"B"}])", "",
       R"([{"id":"m1","text":"A","children":[{"id":"m1_c1","text":"a1"},{"id":"x","text":"a2"}]},{"id":"k","text":"B","children":[]}])"},
      {"JSON keeps icon and tip", R"([{"id":"m1","text":"新建","icon":"new.png","tip":"新文件"}])", "older",
       R"([{"id":"m1","text":"新建","icon":"new.png","tip":"新文件","children":[]}])"},
      {"lines: children by indent, dash or dot; icons after a bar", "", "文件|file.png\n  新建\n- 打开 | open.png\n·关闭\n\n编辑\n",
       R"([{"id":"m1","text":"文件","icon":"file.png","children":[{"id":"m1_c1","text":"新建"},{"id":"m1_c2","text":"打开","icon":"open.png"},{"id":"m1_c3","text":"关闭"}]},{"id":"m2","text":"编辑","children":[]}])"},
      {"empty or broken JSON falls back to the lines", "[]", "A\r\nB", R"([{"id":"m1","text":"A","children":[]},{"id":"m2","text":"B","children":[]}])"},
      {"not JSON at all", "{oops", "A", R"([{"id":"m1","text":"A","children":[]}])"},
      {"a child line before any top item and lines without text are skipped", "", "  orphan\n-\n|icon.png\nTop", R"([{"id":"m1","text":"Top","children":[]}])"},
      {"nothing", "", "", "[]"},
  };
  // Both sides are serialised with dump, so the spacing of the expected text does not matter.
  for (const Case& c : cases) EXPECT_EQ(ReadItems(c.menu, c.items).dump(), Json::parse(c.expected).dump()) << c.what;
}

// Two top items, the first with two children: the fixture of the edit cases.
constexpr const char* kTwo =
    R"([{"id":"m1","text":"文件","children":[{"id":"m1_c1","text":"新建"},{"id":"m1_c2","text":"打开"}]},{"id":"m2","text":"编辑","children":[]}])";

// One edit applied to a starting list, with either the list and selection that should follow or
// the refusal code.
struct EditCase {
  const char* what;
  const char* items;
  // Fields in order: op, path of indices, text, icon, tip. {1} is the second top item; {0, 0} is
  // the first child of the first top item.
  Edit edit;
  const char* expected;       // JSON of the items (null: unchanged), or the refusal code
  // Path the editor selects after the edit. It is empty after a delete and not checked when the
  // edit is refused.
  std::vector<size_t> selected;
};

TEST(MenuList, EditsFollowTheEditorsRules) {
  // Worked ids: a new top item beside "m2" takes "m1" and is appended at index 1. A sibling added
  // after child {0, 0} of kTwo takes "m3", not "m1_c3", because "m1" and "m2" are already used.
  const EditCase cases[] = {
      {"save sets text, icon and tip", kTwo, {"save", {1}, " 视图 ", "view.png", "看"},
       R"([{"id":"m1","text":"文件","children":[{"id":"m1_c1","text":"新建"},{"id":"m1_c2","text":"打开"}]},{"id":"m2","text":"视图","icon":"view.png","tip":"看","children":[]}])", {1}},
      {"save with an empty icon removes it, children stay", R"([{"id":"m1","text":"A","icon":"a.png","children":[{"id":"m1_c1","text":"x"}]}])", {"save", {0}, "B", "", ""},
       R"([{"id":"m1","text":"B","children":[{"id":"m1_c1","text":"x"}]}])", {0}},
      {"save keeps its own text", kTwo, {"save", {0, 0}, "新建", "", ""}, nullptr, {0, 0}},
      {"save refuses a sibling's text", kTwo, {"save", {0, 0}, "打开", "", ""}, "DUPLICATE", {}},
      {"save needs text", kTwo, {"save", {0}, "  ", "", ""}, "TEXT_REQUIRED", {}},
      {"save needs a selection", kTwo, {"save", {}, "A", "", ""}, "NO_SELECTION", {}},
      {"new top takes the smallest free number", R"([{"id":"m2","text":"B","children":[]}])", {"addTop", {}, "A", "", ""},
       R"([{"id":"m2","text":"B","children":[]},{"id":"m1","text":"A","children":[]}])", {1}},
      {"new top refuses a top-level twin", kTwo, {"addTop", {}, "编辑", "", ""}, "DUPLICATE", {}},
      {"new top: a child's text is no twin", kTwo, {"addTop", {}, "新建", "", ""},
       R"([{"id":"m1","text":"文件","children":[{"id":"m1_c1","text":"新建"},{"id":"m1_c2","text":"打开"}]},{"id":"m2","text":"编辑","children":[]},{"id":"m3","text":"新建","children":[]}])", {2}},
      {"new top needs text", kTwo, {"addTop", {}, "", "", ""}, "TYPE_TEXT_FIRST", {}},
      {"child of a top item", kTwo, {"addChild", {1}, "复制", "c.png", ""},
       R"([{"id":"m1","text":"文件","children":[{"id":"m1_c1","text":"新建"},{"id":"m1_c2","text":"打开"}]},{"id":"m2","text":"编辑","children":[{"id":"m2_c1","text":"复制","icon":"c.png"}]}])", {1, 0}},
      {"with a child selected, a sibling right after it", kTwo, {"addChild", {0, 0}, "保存", "", ""},
       R"([{"id":"m1","text":"文件","children":[{"id":"m1_c1","text":"新建"},{"id":"m3","text":"保存"},{"id":"m1_c2","text":"打开"}]},{"id":"m2","text":"编辑","children":[]}])", {0, 1}},
      {"child refuses a twin in its list", kTwo, {"addChild", {0}, "打开", "", ""}, "DUPLICATE_HERE", {}},
      {"child needs a parent", kTwo, {"addChild", {}, "X", "", ""}, "SELECT_PARENT", {}},
      {"child needs text", kTwo, {"addChild", {0}, "", "", ""}, "TYPE_CHILD_FIRST", {}},
      {"delete clears the selection", kTwo, {"delete", {0}, "", "", ""}, R"([{"id":"m2","text":"编辑","children":[]}])", {}},
      {"deleted ids are free again", R"([{"id":"m2","text":"B","children":[]}])", {"addChild", {0}, "b", "", ""},
       R"([{"id":"m2","text":"B","children":[{"id":"m2_c1","text":"b"}]}])", {0, 0}},
      {"down within the children", kTwo, {"down", {0, 0}, "", "", ""},
       R"([{"id":"m1","text":"文件","children":[{"id":"m1_c2","text":"打开"},{"id":"m1_c1","text":"新建"}]},{"id":"m2","text":"编辑","children":[]}])", {0, 1}},
      {"up at the top stays", kTwo, {"up", {0}, "", "", ""}, nullptr, {0}},
      {"move needs a selection", kTwo, {"up", {}, "", "", ""}, "SELECT_MOVE", {}},
      {"a path past the end", kTwo, {"save", {0, 5}, "A", "", ""}, "BAD_PATH", {}},
      {"three levels do not exist", kTwo, {"save", {0, 0, 0}, "A", "", ""}, "BAD_PATH", {}},
  };
  for (const EditCase& c : cases) {
    auto done = ApplyEdit(Json::parse(c.items), c.edit);
    // A null expected value means accepted with the items unchanged. Only text not starting with
    // '[' is a refusal code.
    const bool refused = c.expected && c.expected[0] != '[';
    if (refused) {
      // The test stops at this row if the edit was accepted, so error() below is only read from a
      // refused result.
      ASSERT_FALSE(done) << c.what;
      EXPECT_EQ(done.error(), c.expected) << c.what;
      continue;
    }
    // gtest builds the message only when the assertion fails, so done.error() is read only from a
    // refused result.
    ASSERT_TRUE(done) << c.what << ": " << done.error();
    // With a null expected value the starting items are what must come back.
    EXPECT_EQ(done->items.dump(), Json::parse(c.expected ? c.expected : c.items).dump()) << c.what;
    EXPECT_EQ(done->selected, c.selected) << c.what;
  }
}

// Confirming drops what the user emptied; a stored blank item would become an empty menu row.
TEST(MenuList, FinishingDropsItemsWithoutText) {
  // " A " is trimmed, the empty icon and the empty child are dropped, and the tip is trimmed. The
  // all-space top item goes together with its child "lost", even though that child has text.
  const Json items = Json::parse(R"([{"id":"m1","text":" A ","icon":"","children":[{"id":"m1_c1","text":""},{"id":"m1_c2","text":"b","tip":" t "}]},{"id":"m2","text":"  ","children":[{"id":"m2_c1","text":"lost"}]}])");
  EXPECT_EQ(Finish(items).dump(), Json::parse(R"([{"id":"m1","text":"A","children":[{"id":"m1_c2","text":"b","tip":"t"}]}])").dump());
}

}  // namespace
}  // namespace kelo::project::menu_list
