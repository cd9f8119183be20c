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
  EXPECT_FALSE(undone->all);
  EXPECT_EQ(undone->forms, std::vector<std::string>{form});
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

// The code view indents a file's first typed line by its unit, so the unit comes with the text.
TEST_F(StoreOpsTest, GeneratedFilesCarryTheirIndentationUnit) {
  auto store = Create("Demo");
  const struct {
    std::string code;
    std::string unit;
  } cases[] = {
      {"def area(w, h):\n  if w:\n    if h:\n      return w * h\n  return 0\n", "  "},
      {"def area(w, h):\n\tif w:\n\t\tif h:\n\t\t\treturn w * h\n\t\treturn w\n\treturn 0\n", "\t"},
      {"def area(w, h):\n    return w * h\n", "    "},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(fs.WriteFile("/work/Demo/Demo_cmd.py", c.code));
    auto files = RunStoreOp(*store, "generate", Json::object());
    ASSERT_TRUE(files) << files.error();
    bool seen = false;
    for (const Json& f : files->value) {
      EXPECT_EQ(f["indent"], f["rel"] == "Demo_cmd.py" ? c.unit : "    ") << f["rel"];
      if (f["rel"] == "Demo_cmd.py") {
        seen = true;
        // The user's code as written (the generator adds the form's missing handlers around it).
        EXPECT_NE(f["content"].get<std::string>().find(c.code), std::string::npos);
      }
    }
    EXPECT_TRUE(seen);
  }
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

// The page keeps a copy of the store's state and merges each reply into it: forms a reply carries
// replace its own, forms gone from the form list are dropped, everything else is the reply's.
// Undo and redo answer with only the forms the step changed, so the copy must still equal a
// fresh full state after any mix of edits, form changes, undos and redos.
Json MergeReply(const Json& page, const Json& reply) {
  Json next = reply;
  Json forms = Json::object();
  for (const Json& id : reply["formOrder"]) {
    const std::string key = id.get<std::string>();
    if (reply["forms"].contains(key)) {
      forms[key] = reply["forms"][key];
    } else if (page["forms"].contains(key)) {
      forms[key] = page["forms"][key];
    }
  }
  next["forms"] = std::move(forms);
  next["complete"] = true;
  return next;
}

TEST_F(StoreOpsTest, UndoAndRedoAnswerTheChangedFormsAndKeepThePageCopyExact) {
  auto store = Create("Demo");
  const std::string first = store->active_form_id();
  Json page = StoreState(*store, true, {});
  auto run = [&](const char* op, const Json& args) {
    clock.Advance(1000);  // every operation its own undo step
    auto outcome = RunStoreOp(*store, op, args);
    EXPECT_TRUE(outcome) << op << ": " << (outcome ? "" : outcome.error());
    if (!outcome) return OpOutcome{};
    page = MergeReply(page, StoreState(*store, outcome->all, outcome->forms));
    Json fresh = StoreState(*store, true, {});
    EXPECT_EQ(page["forms"], fresh["forms"]) << "after " << op;
    EXPECT_EQ(page["formOrder"], fresh["formOrder"]) << "after " << op;
    EXPECT_EQ(page["meta"], fresh["meta"]) << "after " << op;
    EXPECT_EQ(page["activeFormId"], fresh["activeFormId"]) << "after " << op;
    EXPECT_EQ(page["selection"], fresh["selection"]) << "after " << op;
    return *outcome;
  };
  const Json none = Json::object();

  const std::string label = run("addWidget", Json{{"type", "Label"}, {"x", 10}, {"y", 10}}).value["id"];
  run("addForm", Json{{"name", "Second"}});
  const std::string second = store->active_form_id();
  const std::string button = run("addWidget", Json{{"type", "Button"}, {"x", 20}, {"y", 40}}).value["id"];
  run("setActiveForm", Json{{"id", first}});
  run("setProp", Json{{"id", label}, {"key", "text"}, {"value", "你好"}});
  run("setTitle", Json{{"title", "演示"}});

  // An undo of an edit on the first form carries that form only, while the second is open.
  EXPECT_EQ(run("undo", none).forms, std::vector<std::string>{first});  // the title is the entry form's too
  EXPECT_EQ(run("undo", none).forms, std::vector<std::string>{first});
  EXPECT_EQ(run("redo", none).forms, std::vector<std::string>{first});
  run("setActiveForm", Json{{"id", second}});
  EXPECT_EQ(run("undo", none).forms, std::vector<std::string>{first});
  EXPECT_EQ(Widget(*store, "Button1")["id"], button);

  // Walking back past the form's creation drops it from the copy; walking forward brings it back.
  run("undo", none);
  run("undo", none);
  EXPECT_EQ(store->project().forms().size(), 1u);
  EXPECT_FALSE(page["forms"].contains(second));
  run("redo", none);
  EXPECT_TRUE(page["forms"].contains(second));
  run("redo", none);
  run("deleteForm", Json{{"id", second}});
  run("undo", none);
  EXPECT_TRUE(page["forms"].contains(second));
  run("redo", none);
  run("undo", none);
  while (store->CanUndo()) run("undo", none);
  while (store->CanRedo()) run("redo", none);
  EXPECT_EQ(page["forms"][first]["widgets"].size(), 1u);
}

// Lessons follow the menu editors through the activity records: opening, adding a top item or a
// child (with the parent's text) and saving. Refused edits and other edits report nothing.
TEST_F(StoreOpsTest, MenuEditorsReportTheirActivityToListeners) {
  auto store = Create("Demo");
  std::vector<Json> acts;
  auto stop = store->OnAct([&](const Json& act) {
    if (act.value("k", "") == "menu") acts.push_back(act);
  });
  auto run = [&](const char* op, Json args) {
    auto done = RunStoreOp(*store, op, args);
    return done ? done->value : Json{{"refused", done.error()}};
  };

  // The form's menu tree.
  run("menuAct", Json{{"what", "open"}, {"items", Json::array()}});
  Json tree = run("menuEdit", Json{{"op", "addTop"}, {"items", Json::array()}, {"text", "文件"}})["items"];
  tree = run("menuEdit", Json{{"op", "addChild"}, {"items", tree}, {"path", Json::array({0u})}, {"text", "打开"}})["items"];
  EXPECT_TRUE(run("menuEdit", Json{{"op", "addTop"}, {"items", tree}, {"text", "文件"}}).contains("refused"));
  tree = run("menuEdit", Json{{"op", "separator"}, {"items", tree}, {"path", Json::array({0u})}})["items"];
  tree = run("menuEdit", Json{{"op", "addTop"}, {"items", tree}, {"text", "帮助"}})["items"];
  run("menuAct", Json{{"what", "save"}, {"items", tree}});
  EXPECT_TRUE(run("menuAct", Json{{"what", "close"}}).contains("refused"));

  // A MenuList's items: a child added while a child is selected goes under the same parent.
  auto list_widget = RunStoreOp(*store, "addWidget", Json{{"type", "MenuList"}, {"x", 10}, {"y", 10}});
  ASSERT_TRUE(list_widget);
  const std::string id = list_widget->value["id"];
  Json items = run("menuListEdit", Json{{"op", "addTop"}, {"items", Json::array()}, {"text", "首页"}})["items"];
  items = run("menuListEdit", Json{{"op", "addChild"}, {"items", items}, {"path", Json::array({0u})}, {"text", "概览"}})["items"];
  items = run("menuListEdit", Json{{"op", "addChild"}, {"items", items}, {"path", Json::array({0u, 0u})}, {"text", "详情"}})["items"];
  run("setMenuListItems", Json{{"id", id}, {"items", items}});

  auto act = [](const char* what, const char* value, const char* parent = nullptr) {
    Json a{{"k", "menu"}, {"what", what}, {"value", value}};
    if (parent) a["parent"] = parent;
    return a;
  };
  const std::vector<Json> expected = {
      act("open", ""),           act("addTop", "文件"),     act("addChild", "打开", "文件"),
      act("addTop", "帮助"),     act("save", "文件,帮助"),  act("addTop", "首页"),
      act("addChild", "概览", "首页"), act("addChild", "详情", "首页"), act("save", "首页"),
  };
  ASSERT_EQ(acts.size(), expected.size());
  for (size_t i = 0; i < acts.size(); ++i) EXPECT_EQ(acts[i], expected[i]) << i;
  stop();
}

}  // namespace
}  // namespace kelo::project::testing
