// Reading MenuList items, from the JSON `menu` or the older `items` lines. Ids matter: handler
// names and the editor's selection follow them.
#include "kelo/project/menu_list.hpp"

#include <gtest/gtest.h>

namespace kelo::project::menu_list {
namespace {

struct Case {
  const char* what;
  const char* menu;
  const char* items;
  const char* expected;  // compact JSON
};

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
  for (const Case& c : cases) EXPECT_EQ(ReadItems(c.menu, c.items).dump(), Json::parse(c.expected).dump()) << c.what;
}

}  // namespace
}  // namespace kelo::project::menu_list
