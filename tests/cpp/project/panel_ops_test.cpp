// Operations of the form and variables tabs: what reaches the document and the project folder,
// and what is refused before anything changes.
#include <gtest/gtest.h>

#include "kelo/project/store_ops.hpp"
#include "store_fixture.hpp"

namespace kelo::project::testing {
namespace {

using PanelOpsTest = StoreTest;

TEST_F(PanelOpsTest, AChosenPngBecomesTheFormsIconFile) {
  auto store = Create("Demo");
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x20\0\0\0\x20tail", 33);
  ASSERT_TRUE(fs.WriteFile("/home/u/pic.png", png));
  auto done = RunStoreOp(*store, "setFormIcon", Json{{"path", "/home/u/pic.png"}});
  ASSERT_TRUE(done) << done.error();
  const std::string rel = done->value["icon"];
  EXPECT_EQ(store->ActiveForm()["icon"], rel);
  const std::string written = FileText("/work/Demo/" + rel);
  ASSERT_EQ(written.size(), 22 + png.size());
  EXPECT_EQ(written.substr(22), png);

  // Not an image: refused, the icon stays.
  ASSERT_TRUE(fs.WriteFile("/home/u/notes.txt", "hello"));
  EXPECT_FALSE(RunStoreOp(*store, "setFormIcon", Json{{"path", "/home/u/notes.txt"}}));
  EXPECT_FALSE(RunStoreOp(*store, "setFormIcon", Json{{"path", "/home/u/missing.png"}}));
  // A relative path is the project's and may not leave it.
  EXPECT_FALSE(RunStoreOp(*store, "setFormIcon", Json{{"path", "../../home/u/pic.png"}}));
  EXPECT_EQ(store->ActiveForm()["icon"], rel);
}

TEST_F(PanelOpsTest, VariableEditsAreCheckedBeforeTheyReachVariablesPy) {
  auto store = Create("Demo");
  auto added = RunStoreOp(*store, "addVar", Json::object());
  ASSERT_TRUE(added);
  const std::string id = added->value["id"];
  ASSERT_TRUE(RunStoreOp(*store, "updateVar", Json{{"id", id}, {"patch", {{"name", "score"}, {"type", "list"}, {"value", "[]"}}}}));
  const Json& var = store->project().json()["variables"][0];
  EXPECT_EQ(var["name"], "score");
  EXPECT_EQ(var["type"], "list");

  const Json refused[] = {
      Json{{"name", "1st"}}, Json{{"name", "x = 1\nimport os"}}, Json{{"name", "class"}},
      Json{{"type", "dict"}}, Json{{"value", 3}}, Json{{"code", "x"}},
  };
  for (const Json& patch : refused) {
    EXPECT_FALSE(RunStoreOp(*store, "updateVar", Json{{"id", id}, {"patch", patch}})) << patch.dump();
  }
  EXPECT_EQ(store->project().json()["variables"][0]["name"], "score");

  // A widget variable's name is cleaned by the store; a list is not a widget variable type.
  auto button = RunStoreOp(*store, "addWidget", Json{{"type", "Label"}, {"x", 0}, {"y", 0}});
  ASSERT_TRUE(button);
  const std::string wid = button->value["id"];
  auto wvar = RunStoreOp(*store, "addWidgetVar", Json{{"id", wid}});
  ASSERT_TRUE(wvar);
  const std::string vid = wvar->value["id"];
  ASSERT_TRUE(RunStoreOp(*store, "updateWidgetVar", Json{{"id", wid}, {"varId", vid}, {"patch", {{"name", "my count"}, {"mapToText", true}}}}));
  EXPECT_FALSE(RunStoreOp(*store, "updateWidgetVar", Json{{"id", wid}, {"varId", vid}, {"patch", {{"type", "list"}}}}));
  const Json& wv = Widget(*store, "Label1")["vars"][0];
  EXPECT_EQ(wv["name"], "my_count");
  EXPECT_EQ(wv["mapToText"], true);
  ASSERT_TRUE(RunStoreOp(*store, "deleteWidgetVar", Json{{"id", wid}, {"varId", vid}}));
  EXPECT_TRUE(Widget(*store, "Label1")["vars"].empty());
}

}  // namespace
}  // namespace kelo::project::testing
