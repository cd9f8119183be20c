#include "kelo/catalog/naming.hpp"

#include <gtest/gtest.h>

namespace kelo::catalog {
namespace {

TEST(DefaultName, SmallestFreeNumberOfThePrefix) {
  struct Case {
    const char* type;
    NameSet taken;
    const char* expect;
  };
  const std::vector<Case> cases = {
      {"Button", {}, "Button1"},
      {"Button", {"Button1", "Button3"}, "Button2"},
      {"Button", {"Label1", "Button"}, "Button1"},
      {"CheckBox", {"Check1"}, "Check2"},
      {"TreeView", {"Table1", "Table2"}, "Table3"},
      // MenuBar and MenuList share the prefix "Menu" and with it the numbers.
      {"MenuList", {"Menu1"}, "Menu2"},
      {"MenuBar", {"Menu1", "Menu2"}, "Menu3"},
      {"AiWork", {}, "AIWork1"},
      {"Line", {"Line1"}, "Line2"},
      {"NoSuchType", {}, "Widget1"},
      {"NoSuchType", {"Widget1"}, "Widget2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultName(Catalog::Builtin(), c.type, c.taken), c.expect) << c.type;
  }
}

// Names given earlier in the same operation count as taken, across types sharing a prefix.
TEST(NameBatch, CountsNamesJustGiven) {
  NameBatch batch(Catalog::Builtin(), {"Button1", "Label2"});
  EXPECT_EQ(batch.Next("Button"), "Button2");
  EXPECT_EQ(batch.Next("Button"), "Button3");
  EXPECT_EQ(batch.Next("Label"), "Label1");
  EXPECT_EQ(batch.Next("Label"), "Label3");
  EXPECT_EQ(batch.Next("MenuBar"), "Menu1");
  EXPECT_EQ(batch.Next("MenuList"), "Menu2");
  batch.Take("Timer1");
  EXPECT_EQ(batch.Next("Timer"), "Timer2");
  EXPECT_EQ(batch.Taken().size(), 10u);
}

}  // namespace
}  // namespace kelo::catalog
