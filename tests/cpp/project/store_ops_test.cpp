// Store operations by name, as the editor's page calls them through the host: each reaches the
// store method it names, reports which forms to redraw, and a malformed call changes nothing.
#include "kelo/project/store_ops.hpp"

#include "store_fixture.hpp"

namespace kelo::project::testing {
namespace {

using StoreOpsTest = StoreTest;

TEST_F(StoreOpsTest, OperationsReachTheStoreAndNameTheFormsToRedraw) {
  auto store = Create("Demo");
  const std::string form = store->active_form_id();

  auto added = RunStoreOp(*store, "addWidget", Json{{"type", "Button"}, {"x", 40}, {"y", 30}});
  ASSERT_TRUE(added) << added.error();
  EXPECT_FALSE(added->all);
  EXPECT_EQ(added->forms, std::vector<std::string>{form});
  const std::string id = added->value["id"];
  EXPECT_EQ(Widget(*store, "Button1")["x"], 40);

  ASSERT_TRUE(RunStoreOp(*store, "setProp", Json{{"id", id}, {"key", "text"}, {"value", "确定"}}));
  EXPECT_EQ(Widget(*store, "Button1")["props"]["text"], "确定");

  auto selected = RunStoreOp(*store, "select", Json{{"id", id}});
  ASSERT_TRUE(selected);
  EXPECT_TRUE(selected->forms.empty());  // a selection redraws no form content
  EXPECT_EQ(store->selection(), Selection::Widget(id));

  auto undone = RunStoreOp(*store, "undo", Json::object());
  ASSERT_TRUE(undone);
  EXPECT_TRUE(undone->all);
  EXPECT_NE(Widget(*store, "Button1")["props"]["text"], "确定");

  auto added_form = RunStoreOp(*store, "addForm", Json{{"name", "Second"}});
  ASSERT_TRUE(added_form);
  EXPECT_TRUE(added_form->all);
  EXPECT_EQ(store->project().forms().size(), 2u);
}

// The files panel opens a form's UI module in the designer: it learns the module names here,
// including the ones the generator changes (a form called "main" cannot be main.py).
TEST_F(StoreOpsTest, FormFilesNameEachFormsModulesInFormOrder) {
  auto store = Create("Demo");
  const std::string first = store->active_form_id();
  ASSERT_TRUE(RunStoreOp(*store, "addForm", Json{{"name", "main"}}));
  auto files = RunStoreOp(*store, "formFiles", Json::object());
  ASSERT_TRUE(files) << files.error();
  EXPECT_TRUE(files->forms.empty());
  EXPECT_FALSE(files->all);
  const Json& list = files->value;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["id"], first);
  EXPECT_EQ(list[0]["ui"], "Demo.py");
  EXPECT_EQ(list[0]["cmd"], "Demo_cmd.py");
  EXPECT_EQ(list[1]["id"], store->project().forms()[1]["id"]);
  EXPECT_EQ(list[1]["name"], "main");
  EXPECT_EQ(list[1]["ui"], "mainForm.py");
  EXPECT_EQ(list[1]["cmd"], "mainForm_cmd.py");
}

TEST_F(StoreOpsTest, RefusalsAreMessagesAndChangeNothing) {
  auto store = Create("Demo");
  const std::string before = store->Snapshot();
  const uint64_t revision = store->revision();
  struct Case {
    const char* op;
    Json args;
    const char* message;
  };
  const Case cases[] = {
      {"noSuchOp", Json::object(), "未知的编辑操作：noSuchOp"},
      {"addWidget", Json{{"type", "Button"}, {"x", "40"}, {"y", 1}}, "参数类型错误：x"},
      {"addWidget", Json{{"type", "NoSuchType"}, {"x", 1}, {"y", 1}}, "未知控件类型：NoSuchType"},
      {"setProp", Json{{"key", "text"}}, "缺少参数：id"},
      {"deleteForm", Json{{"id", store->active_form_id()}}, "至少要保留一个窗体"},
      {"reorder", Json{{"id", "x"}, {"mode", "sideways"}}, "未知层级操作：sideways"},
      // a handler name that is not an identifier would be written as a `def` line
      {"setEvent", Json{{"id", "x"}, {"key", "click"}, {"name", "a():\n    import os"}},
       "函数名只能用字母、数字和下划线，不能以数字开头，也不能是 Python 关键字：a():\n    import os"},
      {"setEvent", Json{{"id", "x"}, {"key", "click"}, {"name", "class"}},
       "函数名只能用字母、数字和下划线，不能以数字开头，也不能是 Python 关键字：class"},
  };
  for (const Case& c : cases) {
    auto result = RunStoreOp(*store, c.op, c.args);
    ASSERT_FALSE(result) << c.op;
    EXPECT_EQ(result.error(), c.message);
  }
  EXPECT_EQ(store->Snapshot(), before);
  EXPECT_EQ(store->revision(), revision);
}

// The property panel's rename: a name another widget has, in any case, is refused unapplied.
TEST_F(StoreOpsTest, RenameRefusesATakenName) {
  auto store = Create("Demo");
  ASSERT_TRUE(RunStoreOp(*store, "addWidget", Json{{"type", "Label"}, {"x", 10}, {"y", 10}}));
  auto button = RunStoreOp(*store, "addWidget", Json{{"type", "Button"}, {"x", 10}, {"y", 60}});
  ASSERT_TRUE(button);
  const std::string id = button->value["id"];
  auto refused = RunStoreOp(*store, "renameWidget", Json{{"id", id}, {"name", "label1"}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().rfind("NAME_TAKEN", 0), 0u) << refused.error();
  EXPECT_EQ(Widget(*store, "Button1")["id"], id);
  ASSERT_TRUE(RunStoreOp(*store, "renameWidget", Json{{"id", id}, {"name", "OkButton"}}));
  EXPECT_EQ(Widget(*store, "OkButton")["id"], id);
}

TEST_F(StoreOpsTest, StateCarriesTheNamedFormsAndTheHistoryFlags) {
  auto store = Create("Demo");
  const std::string first = store->active_form_id();
  ASSERT_TRUE(RunStoreOp(*store, "addForm", Json{{"name", "Second"}}));
  const Json partial = StoreState(*store, false, {first});
  EXPECT_EQ(partial["formOrder"].size(), 2u);
  EXPECT_EQ(partial["forms"].size(), 1u);
  EXPECT_TRUE(partial["forms"].contains(first));
  EXPECT_FALSE(partial["meta"].contains("forms"));
  EXPECT_TRUE(partial["canUndo"].get<bool>());
  EXPECT_TRUE(partial["dirty"].get<bool>());
  EXPECT_EQ(StoreState(*store, true, {})["forms"].size(), 2u);
}

}  // namespace
}  // namespace kelo::project::testing
