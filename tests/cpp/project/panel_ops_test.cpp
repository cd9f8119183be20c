// Operations of the form and variables tabs: what reaches the document and the project folder,
// and what is refused before anything changes.
#include <gtest/gtest.h>

#include "kelo/common/base64.hpp"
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

// A preset glyph arrives as PNG bytes drawn by the page: wrapped like a chosen file; anything
// that is not Base64 of an image is refused and the icon stays.
TEST_F(PanelOpsTest, APresetPictureFromThePageBecomesTheIconFile) {
  auto store = Create("Demo");
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x40\0\0\0\x40rest", 33);
  auto done = RunStoreOp(*store, "setFormIcon", Json{{"png", Base64Encode(png)}});
  ASSERT_TRUE(done) << done.error();
  const std::string rel = "Resources/" + store->ActiveForm()["name"].get<std::string>() + "_icon.ico";
  EXPECT_EQ(store->ActiveForm()["icon"], rel);
  const std::string written = FileText("/work/Demo/" + rel);
  ASSERT_EQ(written.size(), 22 + png.size());
  EXPECT_EQ(written[6], 64);
  EXPECT_EQ(written.substr(22), png);

  EXPECT_FALSE(RunStoreOp(*store, "setFormIcon", Json{{"png", "not base64!"}}));
  EXPECT_FALSE(RunStoreOp(*store, "setFormIcon", Json{{"png", Base64Encode("GIF89a")}}));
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

// The MenuList editor's result is stored as one step: the JSON `menu` the generator reads, the
// older `items` lines emptied (else an undo of half the change would bring them back), blank
// items dropped; one undo restores both properties.
TEST_F(PanelOpsTest, MenuListItemsAreStoredAsOneStepInTheGeneratorsForm) {
  auto store = Create("Demo");
  auto added = RunStoreOp(*store, "addWidget", Json{{"type", "MenuList"}, {"x", 0}, {"y", 0}});
  ASSERT_TRUE(added);
  const std::string id = added->value["id"];
  ASSERT_TRUE(RunStoreOp(*store, "setProp", Json{{"id", id}, {"key", "items"}, {"value", "旧\n  旧子项"}}));
  const size_t steps = store->HistorySize();
  const Json items = Json::parse(R"([{"id":"m2","text":"文件","children":[{"id":"m2_c1","text":"新建","icon":"new.png"},{"id":"m2_c2","text":""}]},{"id":"m1","text":"","children":[]},{"id":"m3","text":"帮助","tip":"说明","children":[]}])");

  auto stored = RunStoreOp(*store, "setMenuListItems", Json{{"id", id}, {"items", items}});
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(stored->value, 2);
  EXPECT_EQ(store->HistorySize(), steps + 1);
  const Json& props = Widget(*store, "Menu1")["props"];
  EXPECT_EQ(props["items"], "");
  EXPECT_EQ(Json::parse(props["menu"].get<std::string>()).dump(),
            Json::parse(R"([{"id":"m2","text":"文件","children":[{"id":"m2_c1","text":"新建","icon":"new.png"}]},{"id":"m3","text":"帮助","tip":"说明","children":[]}])").dump());

  auto files = store->Generate();
  ASSERT_TRUE(files) << files.error();
  std::string module;
  for (const auto& f : *files) {
    if (f.rel == "Demo.py") module = f.content;
  }
  EXPECT_NE(module.find(R"(Menu1.menu.AddItem("文件"))"), std::string::npos) << module;
  EXPECT_NE(module.find(R"(Menu1.menu.AddChild("文件", "新建", "new.png"))"), std::string::npos) << module;
  EXPECT_NE(module.find(R"(Menu1.menu.AddItem("帮助", tip="说明"))"), std::string::npos) << module;
  EXPECT_EQ(module.find("旧"), std::string::npos) << module;

  store->Undo();
  EXPECT_EQ(Widget(*store, "Menu1")["props"]["items"], "旧\n  旧子项");
  EXPECT_FALSE(Widget(*store, "Menu1")["props"].contains("menu") && Widget(*store, "Menu1")["props"]["menu"] != "");

  // Only a MenuList of the form being edited.
  auto label = RunStoreOp(*store, "addWidget", Json{{"type", "Label"}, {"x", 0}, {"y", 0}});
  ASSERT_TRUE(label);
  EXPECT_FALSE(RunStoreOp(*store, "setMenuListItems", Json{{"id", label->value["id"]}, {"items", Json::array()}}));
  EXPECT_FALSE(RunStoreOp(*store, "setMenuListItems", Json{{"id", id}, {"items", "text"}}));
}

// The widget variables dialog hands back all its rows at once: kept, changed, new and removed
// variables become one undo step; names are cleaned and kept apart from every other data name.
TEST_F(PanelOpsTest, WidgetVariablesFromTheDialogAreOneStep) {
  auto store = Create("Demo");
  auto label = RunStoreOp(*store, "addWidget", Json{{"type", "Label"}, {"x", 0}, {"y", 0}});
  ASSERT_TRUE(label);
  const std::string wid = label->value["id"];
  auto first = RunStoreOp(*store, "addWidgetVar", Json{{"id", wid}});
  auto second = RunStoreOp(*store, "addWidgetVar", Json{{"id", wid}});
  ASSERT_TRUE(first && second);
  auto project_var = RunStoreOp(*store, "addVar", Json::object());
  ASSERT_TRUE(project_var);
  ASSERT_TRUE(RunStoreOp(*store, "updateVar", Json{{"id", project_var->value["id"]}, {"patch", {{"name", "score"}}}}));
  const std::string kept = first->value["id"];
  const size_t steps = store->HistorySize();

  const Json rows = Json::parse(R"([
      {"id":")" + kept + R"(","name":"分数 1","type":"float","value":"1.5","comment":"c","mapToText":true},
      {"name":"score","type":"str","value":"x","comment":"","mapToText":false},
      {"name":"分数 1","type":"int","value":"0","comment":"","mapToText":false}])");
  auto done = RunStoreOp(*store, "setWidgetVars", Json{{"id", wid}, {"vars", rows}});
  ASSERT_TRUE(done) << done.error();
  EXPECT_EQ(store->HistorySize(), steps + 1);
  const Json& vars = Widget(*store, "Label1")["vars"];
  ASSERT_EQ(vars.size(), 3u);
  EXPECT_EQ(vars[0]["id"], kept);
  EXPECT_EQ(vars[0]["name"], "___1");
  EXPECT_EQ(vars[0]["type"], "float");
  EXPECT_EQ(vars[0]["mapToText"], true);
  // "score" is a project variable: the new row may not take it.
  EXPECT_NE(vars[1]["name"], "score");
  EXPECT_TRUE(vars[1]["name"].get<std::string>().starts_with("score_"));
  EXPECT_EQ(vars[2]["name"], "___1_2");
  for (const Json& v : vars) EXPECT_NE(v["id"], second->value["id"]);

  store->Undo();
  EXPECT_EQ(Widget(*store, "Label1")["vars"].size(), 2u);

  // Refused before anything changes: an empty name, a type the dialog does not offer.
  const size_t before = store->HistorySize();
  EXPECT_FALSE(RunStoreOp(*store, "setWidgetVars", Json{{"id", wid}, {"vars", Json::parse(R"([{"name":"  ","type":"int","value":"0"}])")}}));
  EXPECT_FALSE(RunStoreOp(*store, "setWidgetVars", Json{{"id", wid}, {"vars", Json::parse(R"([{"name":"a","type":"list","value":"[]"}])")}}));
  EXPECT_EQ(store->HistorySize(), before);
  // Rows equal to what is stored change nothing and record no step.
  ASSERT_TRUE(RunStoreOp(*store, "setWidgetVars", Json{{"id", wid}, {"vars", Widget(*store, "Label1")["vars"]}}));
  EXPECT_EQ(store->HistorySize(), before);
}

}  // namespace
}  // namespace kelo::project::testing
