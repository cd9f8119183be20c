// The event panel's operations that touch the handler file as well as the document: the
// document changes as one undoable step, the user's file only where the operation says.
#include <gtest/gtest.h>

#include "kelo/project/store_ops.hpp"
#include "store_fixture.hpp"

namespace kelo::project::testing {
namespace {

// Each test starts from a fresh store for a project named Demo and knows the path of the first
// form's handler file, as formFiles reports it.
class HandlerOpsTest : public StoreTest {
 protected:
  // The store under test; every operation in these tests runs through it via Op or RunStoreOp.
  std::unique_ptr<ProjectStore> store;
  std::string cmd_path;

  void SetUp() override {
    store = Create("Demo");
    auto files = RunStoreOp(*store, "formFiles", Json::object());
    ASSERT_TRUE(files);
    // formFiles gives paths relative to the project folder, so the /work/Demo/ prefix is added to
    // reach the file that FileText reads.
    cmd_path = "/work/Demo/" + (*files).value[0]["cmd"].get<std::string>();
  }

  // Runs an operation that must succeed. On failure it records the name and error and returns
  // null, so the test carries on.
  Json Op(const std::string& name, const Json& args) {
    auto done = RunStoreOp(*store, name, args);
    EXPECT_TRUE(done) << name << ": " << (done ? "" : done.error());
    return done ? done->value : Json();
  }

  // Adds a Button at (10, 10) and returns its id; the tests then address the first as Button1 and
  // the second as Button2.
  std::string AddButton() { return Op("addWidget", Json{{"type", "Button"}, {"x", 10}, {"y", 10}})["id"]; }
};

TEST_F(HandlerOpsTest, UnbindAndDeleteRemovesTheFunctionAndUndoBringsTheBindingBack) {
  const std::string id = AddButton();
  // bindEvent builds the handler name from the widget name and event key; save writes its def into
  // the handler file.
  EXPECT_EQ(Op("bindEvent", Json{{"id", id}, {"key", "click"}}), "Button1_click");
  Op("save", Json::object());
  ASSERT_NE(FileText(cmd_path).find("def Button1_click("), std::string::npos);

  // handlerUse gives the bound name, how many other bindings call it, and a where string that must
  // end in .Button1.click; the text before its first dot is not checked.
  const Json use = Op("handlerUse", Json{{"id", id}, {"key", "click"}});
  EXPECT_EQ(use["name"], "Button1_click");
  EXPECT_EQ(use["others"], 0);
  EXPECT_EQ(use["where"].get<std::string>().substr(use["where"].get<std::string>().find('.')), ".Button1.click");

  // With deleteCode the def leaves the file and the binding leaves the widget, so handlerUse then
  // returns null.
  const Json done = Op("unbindHandler", Json{{"id", id}, {"key", "click"}, {"deleteCode", true}});
  EXPECT_EQ(done["removed"], true);
  EXPECT_EQ(FileText(cmd_path).find("Button1_click"), std::string::npos);
  EXPECT_FALSE(Widget(*store, "Button1")["events"].contains("click"));
  EXPECT_TRUE(Op("handlerUse", Json{{"id", id}, {"key", "click"}}).is_null());

  Op("undo", Json::object());
  // A single undo brings the widget's binding back.
  EXPECT_EQ(Widget(*store, "Button1")["events"]["click"], "Button1_click");
}

// Deleting the code of a handler another event still calls would break that event.
TEST_F(HandlerOpsTest, ASharedHandlerCanOnlyBeUnboundKeepingItsCode) {
  const std::string a = AddButton();
  const std::string b = AddButton();
  Op("bindEvent", Json{{"id", a}, {"key", "click"}});
  // Button2's click now calls Button1's handler, so that function has one other caller.
  Op("setEvent", Json{{"id", b}, {"key", "click"}, {"name", "Button1_click"}});
  Op("save", Json::object());
  const std::string saved = FileText(cmd_path);
  EXPECT_EQ(Op("handlerUse", Json{{"id", b}, {"key", "click"}})["others"], 1);

  // Deleting the shared code is refused, and Button2's binding stays in place.
  auto refused = RunStoreOp(*store, "unbindHandler", Json{{"id", b}, {"key", "click"}, {"deleteCode", true}});
  EXPECT_FALSE(refused);
  EXPECT_EQ(Widget(*store, "Button2")["events"]["click"], "Button1_click");

  // Unbinding while keeping the code succeeds and reports removed false. It touches only Button2's
  // binding and leaves the file as saved.
  EXPECT_EQ(Op("unbindHandler", Json{{"id", b}, {"key", "click"}, {"deleteCode", false}})["removed"], false);
  EXPECT_FALSE(Widget(*store, "Button2")["events"].contains("click"));
  EXPECT_EQ(Widget(*store, "Button1")["events"]["click"], "Button1_click");
  EXPECT_EQ(FileText(cmd_path), saved);
}

TEST_F(HandlerOpsTest, FormCallsAndKeyChecksGoIntoTheHandlerOnce) {
  const std::string id = AddButton();
  Op("addForm", Json{{"name", "Second"}});
  // Makes the first form active again after addForm, so the edits go to the file at cmd_path.
  Op("setActiveForm", Json{{"id", store->project().forms()[0]["id"]}});
  Op("save", Json::object());

  // A popup call on an unbound event first binds the default handler name, then writes a def
  // holding a docstring and the call line.
  const Json call = Op("insertFormCall", Json{{"id", id}, {"key", "click"}, {"call", "popup"}, {"form", "Second"}});
  EXPECT_EQ(call["name"], "Button1_click");  // bound on the way
  EXPECT_EQ(Widget(*store, "Button1")["events"]["click"], "Button1_click");
  const std::string once = FileText(cmd_path);
  EXPECT_NE(once.find("def Button1_click(event=None):\n    \"\"\"弹出窗体 Second\"\"\"\n    Fun.PopupUIDialog(uiName, \"Second\")\n"),
            std::string::npos)
      << once;
  // Inserting the same call again reports changed false and leaves the file byte for byte as it
  // was.
  EXPECT_EQ(Op("insertFormCall", Json{{"id", id}, {"key", "click"}, {"call", "popup"}, {"form", "Second"}})["changed"], false);
  EXPECT_EQ(FileText(cmd_path), once);

  // The keysym carries a quote, a bracket and a colon, yet the written check compares against F1
  // only, so nothing after it becomes code. The handler is bound to the active form's keydown.
  const Json key = Op("insertKeyCheck", Json{{"key", "keydown"}, {"keysym", "F1\"):"}});
  EXPECT_NE(FileText(cmd_path).find("\n    if event.keysym == \"F1\":\n        pass\n"), std::string::npos) << FileText(cmd_path);
  EXPECT_EQ(store->ActiveForm()["events"]["keydown"], key["name"]);

  // Refusals change neither the document nor the file.
  const std::string before = FileText(cmd_path);
  // Refused: a keysym that is not accepted, a form that does not exist, and a load call given a
  // widget argument.
  EXPECT_FALSE(RunStoreOp(*store, "insertKeyCheck", Json{{"key", "keydown"}, {"keysym", "上"}}));
  EXPECT_FALSE(RunStoreOp(*store, "insertFormCall", Json{{"id", id}, {"key", "click"}, {"call", "popup"}, {"form", "Nope"}}));
  EXPECT_FALSE(RunStoreOp(*store, "insertFormCall",
                          Json{{"id", id}, {"key", "click"}, {"call", "load"}, {"form", "Second"}, {"widget", "Button1"}}));
  EXPECT_EQ(FileText(cmd_path), before);
}

// A handler name edited into the project file by hand must not become code.
TEST_F(HandlerOpsTest, AnEventNameThatIsNotAnIdentifierIsNotWritten) {
  const std::string id = AddButton();
  // The patch puts a handler name that is not an identifier straight into the document, the way a
  // hand edit of the project file would.
  Op("updateWidget", Json{{"id", id}, {"patch", {{"events", {{"click", "x():\n    import os\ndef y"}}}}}});
  Op("addForm", Json{{"name", "Second"}});
  Op("setActiveForm", Json{{"id", store->project().forms()[0]["id"]}});
  const std::string before = FileText(cmd_path);
  // Inserting a goto call into that handler must fail and leave the file untouched.
  EXPECT_FALSE(RunStoreOp(*store, "insertFormCall", Json{{"id", id}, {"key", "click"}, {"call", "goto"}, {"form", "Second"}}));
  EXPECT_EQ(FileText(cmd_path), before);
}

TEST_F(HandlerOpsTest, HandlersDeletedInTheEditorAreFoundAndUnboundInOneStep) {
  const std::string a = AddButton();
  const std::string b = AddButton();
  Op("bindEvent", Json{{"id", a}, {"key", "click"}});
  Op("bindEvent", Json{{"id", b}, {"key", "click"}});
  const std::string close = Op("bindFormEvent", Json{{"key", "close"}});
  Op("save", Json::object());
  std::string edited = FileText(cmd_path);
  // Button1's def is commented out in an unsaved edit of the file.
  const size_t def = edited.find("def Button1_click(");
  edited.replace(def, 4, "# def ");  // commented out: gone
  const std::string rel = cmd_path.substr(std::string("/work/Demo/").size());

  // deletedHandlers checks edited content against the bound handlers and lists, per form, the
  // names no longer defined. Button2_click is still defined, so only Button1_click is found.
  const Json found = Op("deletedHandlers", Json{{"edits", {{{"rel", rel}, {"content", edited}}}}});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["names"], Json::array({"Button1_click"}));

  // The save guard also catches a form handler; the load handler is never asked about.
  std::string more = edited;
  // Commenting out the form's close handler as well gives two names in the same form's entry.
  more.replace(more.find("def " + close), 4, "# def ");
  const Json both = Op("deletedHandlers", Json{{"edits", {{{"rel", rel}, {"content", more}}}}});
  ASSERT_EQ(both.size(), 1u);
  EXPECT_EQ(both[0]["names"].size(), 2u);

  // unbindHandlers removes both bindings as one history entry and returns how many it removed.
  // Button2's binding is left alone, and one undo restores both.
  const size_t history = store->HistorySize();
  EXPECT_EQ(Op("unbindHandlers", Json{{"formId", both[0]["formId"]}, {"names", both[0]["names"]}}), 2);
  EXPECT_FALSE(Widget(*store, "Button1")["events"].contains("click"));
  EXPECT_EQ(Widget(*store, "Button2")["events"]["click"], "Button2_click");
  EXPECT_FALSE(store->ActiveForm().contains("events") && store->ActiveForm()["events"].contains("close"));
  EXPECT_EQ(store->HistorySize(), history + 1);
  Op("undo", Json::object());
  EXPECT_EQ(Widget(*store, "Button1")["events"]["click"], "Button1_click");
  EXPECT_EQ(store->ActiveForm()["events"]["close"], close);
}

}  // namespace
}  // namespace kelo::project::testing
