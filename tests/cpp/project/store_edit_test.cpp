// Editing through the store: history, widgets, clipboard, stacking, renames, status bars and
// skins.
#include "store_fixture.hpp"

namespace kelo::project::testing {
namespace {

using EditTest = StoreTest;

// Typing into one property with short pauses must be one undo step; a long pause starts a new
// one. A store that pushed on every keystroke, or never started a new step, fails here.
TEST_F(EditTest, EditsUnderOneKeyMergeWithinTheWindow) {
  auto store = Create("Demo");
  const std::string id = Json(*store->AddWidget("Label", 10, 10))["id"];
  const size_t base = store->HistorySize();
  for (const char* text : {"a", "ab", "abc"}) {
    clock.Advance(700);  // a run of gaps under 800 ms stays one step however long it lasts
    store->SetProp(id, "text", text);
  }
  EXPECT_EQ(store->HistorySize(), base + 1);
  clock.Advance(800);
  store->SetProp(id, "text", "abcd");
  EXPECT_EQ(store->HistorySize(), base + 2);
  store->Undo();
  EXPECT_EQ(Widget(*store, "Label1")["props"]["text"], "abc");
  store->Undo();
  EXPECT_NE(Widget(*store, "Label1")["props"]["text"], "abc");
}

// Only the last 100 snapshots are kept.
TEST_F(EditTest, HistoryKeepsAHundredSteps) {
  auto store = Create("Demo");
  const std::string id = Json(*store->AddWidget("Label", 10, 10))["id"];
  for (int i = 0; i < 101; ++i) store->UpdateWidget(id, Json{{"x", i}}, "step" + std::to_string(i));
  int undone = 0;
  while (store->CanUndo()) {
    store->Undo();
    ++undone;
  }
  EXPECT_EQ(undone, 100);
  EXPECT_EQ(Widget(*store, "Label1")["x"], 0);  // the state before the second of the 101 edits
}

// A separate edit after an undo empties redo; undo and redo themselves keep it. An edit right
// after an undo is a step of its own even under the same key inside the merge window.
TEST_F(EditTest, RedoAndTheMergeWindowAfterUndo) {
  auto store = Create("Demo");
  const std::string id = Json(*store->AddWidget("Label", 10, 10))["id"];
  clock.Advance(1000);
  store->UpdateWidget(id, Json{{"x", 50}});
  clock.Advance(1000);
  store->UpdateWidget(id, Json{{"x", 60}});
  store->Undo();
  store->Undo();
  EXPECT_EQ(store->FutureSize(), 2u);
  store->Redo();
  EXPECT_EQ(store->FutureSize(), 1u);
  EXPECT_EQ(Widget(*store, "Label1")["x"], 50);

  store->UpdateWidget(id, Json{{"x", 70}});  // "geom" again, well within 800 ms of the last push
  EXPECT_EQ(store->FutureSize(), 0u);
  store->Undo();
  EXPECT_EQ(Widget(*store, "Label1")["x"], 50) << "the edit after redo must not merge into the redone step";
}

TEST_F(EditTest, RestoreSnapshotRefusesTextWithoutForms) {
  auto store = Create("Demo");
  const std::string before = store->Snapshot();
  EXPECT_FALSE(store->RestoreSnapshot(R"({"forms": []})"));
  EXPECT_FALSE(store->RestoreSnapshot("not json"));
  EXPECT_EQ(store->Snapshot(), before);
  store->AddWidget("Button", 1, 1);
  EXPECT_TRUE(store->RestoreSnapshot(before));
  EXPECT_TRUE(store->ActiveForm()["widgets"].empty());
  store->Undo();
  EXPECT_EQ(store->ActiveForm()["widgets"].size(), 1u);
}

// An outside tool's call undoes as one step even when it made many edits and the history is
// full (a group that counted steps by position would leave some behind); a call that changed
// nothing adds no step, so one undo never jumps over it to an older edit.
TEST_F(EditTest, AGroupIsOneUndoStep) {
  auto store = Create("Demo");
  const std::string id = Json(*store->AddWidget("Label", 10, 10))["id"];
  for (int i = 0; i < 100; ++i) store->UpdateWidget(id, Json{{"x", i}}, "step" + std::to_string(i));
  ASSERT_EQ(store->HistorySize(), 100u);

  store->BeginGroup();
  store->AddWidget("Button", 50, 50);
  store->SetProp(id, "text", "grouped");
  store->UpdateWidget(id, Json{{"x", 500}});
  store->EndGroup(true);
  EXPECT_EQ(store->HistorySize(), 100u);

  store->BeginGroup();
  store->EndGroup(true);  // read only

  store->Undo();
  EXPECT_EQ(Names(*store), std::vector<std::string>{"Label1"});
  EXPECT_EQ(Widget(*store, "Label1")["x"], 99);
  EXPECT_NE(Widget(*store, "Label1")["props"]["text"], "grouped");
  store->Undo();
  EXPECT_EQ(Widget(*store, "Label1")["x"], 98);
}

// A failed call leaves the document, its clean state, history and redo exactly as before: a
// store that kept half of the call, or pushed a step for it, would let undo or save carry it.
TEST_F(EditTest, AGroupNotKeptPutsEverythingBack) {
  auto store = Create("Demo");
  const std::string id = Json(*store->AddWidget("Label", 10, 10))["id"];
  clock.Advance(1000);
  store->UpdateWidget(id, Json{{"x", 40}});
  store->Undo();
  ASSERT_TRUE(store->Save());
  ASSERT_FALSE(store->dirty());
  const std::string before = store->Snapshot();
  const size_t history = store->HistorySize();
  const uint64_t revision = store->revision();

  store->BeginGroup();
  clock.Advance(1000);
  store->AddWidget("Button", 50, 50);
  store->AddForm("Form2");
  store->EndGroup(false);

  EXPECT_EQ(store->Snapshot(), before);
  EXPECT_FALSE(store->dirty());
  EXPECT_EQ(store->HistorySize(), history);
  EXPECT_EQ(store->FutureSize(), 1u);
  EXPECT_GT(store->revision(), revision) << "views must hear that the document went back";
  store->Redo();
  EXPECT_EQ(Widget(*store, "Label1")["x"], 40);
}

// Deleting a container removes its whole subtree; one undo brings all of it back.
TEST_F(EditTest, DeletingAFrameRemovesDescendantsAndUndoRestoresThem) {
  auto store = Create("Demo");
  const std::string frame = Json(*store->AddWidget("Frame", 10, 10))["id"];
  const std::string inner = Json(*store->AddWidget("Frame", 5, 5, frame))["id"];
  store->AddWidget("Button", 2, 2, inner);
  store->AddWidget("Label", 300, 300);
  store->DeleteWidget(frame);
  EXPECT_EQ(Names(*store), std::vector<std::string>{"Label1"});
  store->Undo();
  EXPECT_EQ(Names(*store), (std::vector<std::string>{"Frame1", "Frame2", "Button1", "Label1"}));
}

// Pastes get fresh names and ids, no event bindings, and the first pasted widget stays inside the
// form even when the original sat in the bottom-right corner.
TEST_F(EditTest, PasteNamesAndClamps) {
  auto store = Create("Demo");  // 900 × 600
  const std::string id = Json(*store->AddWidget("Button", 800, 560))["id"];
  store->BindEvent(id, "click");
  ASSERT_EQ(store->CopyWidget(id), 1u);
  const Json first = *store->PasteClipboard();
  const Json second = *store->PasteClipboard();
  EXPECT_EQ(first["name"], "Button2");
  EXPECT_EQ(second["name"], "Button3");
  EXPECT_TRUE(first["events"].empty());
  EXPECT_NE(first["id"], id);
  EXPECT_EQ(first["x"], 900 - 96);
  EXPECT_EQ(first["y"], 600 - 32);
}

TEST_F(EditTest, PasteKeepsCopiedParentsAndDuplicateOffsetsChildrenWithTheCopy) {
  auto store = Create("Demo");
  const std::string frame = Json(*store->AddWidget("Frame", 10, 10))["id"];
  store->AddWidget("Button", 5, 6, frame);
  const Json copy = *store->DuplicateWidget(frame);
  EXPECT_EQ(copy["name"], "Frame2");
  EXPECT_EQ(copy["x"], 24);
  const Json& child = Widget(*store, "Button2");
  EXPECT_EQ(child["parentId"], copy["id"]);
  EXPECT_EQ(child["x"], 19);
}

// Stacking moves a widget among its siblings only; widgets of other parents keep their slots.
TEST_F(EditTest, ReorderStaysAmongSiblings) {
  auto store = Create("Demo");
  const std::string frame = Json(*store->AddWidget("Frame", 0, 0))["id"];
  const std::string a = Json(*store->AddWidget("Label", 0, 0))["id"];        // Label1, top level
  store->AddWidget("Button", 0, 0, frame);                                    // Button1, in Frame1
  const std::string b = Json(*store->AddWidget("Label", 0, 0))["id"];        // Label2, top level
  EXPECT_FALSE(store->CanReorder(b, ReorderMode::Front));
  EXPECT_FALSE(store->CanReorder(frame, ReorderMode::Back));
  store->ReorderWidget(frame, ReorderMode::Front);
  EXPECT_EQ(Names(*store), (std::vector<std::string>{"Label1", "Label2", "Button1", "Frame1"}));
  store->ReorderWidget(a, ReorderMode::Up);
  EXPECT_EQ(Names(*store), (std::vector<std::string>{"Label2", "Label1", "Button1", "Frame1"}));
}

// Renaming cleans the name and carries default handler names; chosen names stay.
TEST_F(EditTest, RenameCarriesDefaultHandlerNames) {
  auto store = Create("Demo");
  const std::string id = Json(*store->AddWidget("Button", 0, 0))["id"];
  store->BindEvent(id, "click");
  store->SetEvent(id, "dblclick", "OnPress");
  store->RenameWidget(id, "2nd btn");
  const Json& w = Widget(*store, "_2nd_btn");
  EXPECT_EQ(w["events"]["click"], "_2nd_btn_click");
  EXPECT_EQ(w["events"]["dblclick"], "OnPress");
}

TEST_F(EditTest, StatusBarFollowsTheFormSize) {
  auto store = ProjectStore::Create("Demo", "/work", "blank", "tk", Context());
  ASSERT_TRUE(store);
  ProjectStore& s = **store;
  ASSERT_TRUE(s.UpdateForm(Json{{"width", 640}, {"height", 420}}));
  s.AddWidget("StatusBar", 50, 50);
  EXPECT_EQ(Widget(s, "Status1")["y"], 396);
  EXPECT_EQ(Widget(s, "Status1")["w"], 640);
  ASSERT_TRUE(s.UpdateForm(Json{{"width", 800}, {"height", 500}}));
  EXPECT_EQ(Widget(s, "Status1")["y"], 476);
  EXPECT_EQ(Widget(s, "Status1")["w"], 800);
}

// A reskin repaints colours that came from the old theme and keeps the ones the user chose; form
// backgrounds always follow the skin.
TEST_F(EditTest, RecolourKeepsUserColours) {
  auto store = Create("Demo");
  const std::string plain = Json(*store->AddWidget("Button", 0, 0))["id"];
  const std::string red = Json(*store->AddWidget("Button", 0, 50))["id"];
  store->SetProp(red, "bg", "#ff0000");
  store->ApplyTheme("ink");
  EXPECT_EQ(Widget(*store, "Button1")["props"]["bg"], "#323842");
  EXPECT_EQ(Widget(*store, "Button1")["props"]["fg"], "#e6ebf2");
  EXPECT_EQ(Widget(*store, "Button2")["props"]["bg"], "#ff0000");
  EXPECT_EQ(store->ActiveForm()["bgColor"], "#262b33");
}

TEST_F(EditTest, NewWidgetsWearTheThemeAndRadioValuesCount) {
  auto store = Create("Demo");
  store->ApplyTheme("mint");
  EXPECT_EQ(Json(*store->AddWidget("Frame", 0, 0))["props"]["bg"], "#d9f0e3");
  EXPECT_EQ(Json(*store->AddWidget("Label", 0, 0))["props"]["fg"], "#17352a");
  store->AddWidget("RadioButton", 0, 0);
  EXPECT_EQ(Json(*store->AddWidget("RadioButton", 0, 0))["props"]["value"], "2");
  EXPECT_EQ(store->AddWidget("NoSuchType", 0, 0), nullptr);
}

TEST_F(EditTest, ActivityRecordsAndUnsubscribe) {
  auto store = Create("Demo");
  std::vector<Json> acts;
  int changes = 0;
  auto stop_acts = store->OnAct([&](const Json& act) { acts.push_back(act); });
  store->OnAct([](const Json&) { throw std::runtime_error("a lesson checker failed"); });
  auto stop_changes = store->Subscribe([&] { ++changes; });
  const std::string id = Json(*store->AddWidget("Button", 0, 0))["id"];
  store->SetProp(id, "fontSize", 14);
  ASSERT_EQ(acts.size(), 2u);
  EXPECT_EQ(acts[0], (Json{{"k", "add"}, {"type", "Button"}}));
  EXPECT_EQ(acts[1], (Json{{"k", "prop"}, {"key", "fontSize"}, {"type", "Button"}, {"value", "14"}}));
  const int seen = changes;
  EXPECT_GT(seen, 0);
  stop_changes();
  stop_acts();
  store->SetProp(id, "fontSize", 15);
  EXPECT_EQ(changes, seen);
  EXPECT_EQ(acts.size(), 2u);
  auto late = store->Subscribe([] {});
  store.reset();
  late();  // unsubscribing after the store is gone does nothing
}

TEST_F(EditTest, VariablesTakeFreeNamesAcrossTheProject) {
  auto store = Create("Demo");
  EXPECT_EQ(store->AddVar()["name"], "value1");
  const std::string id = Json(*store->AddWidget("Label", 0, 0))["id"];
  const Json var = *store->AddWidgetVar(id);
  EXPECT_EQ(var["name"], "value2");
  store->UpdateWidgetVar(id, var["id"].get<std::string>(), Json{{"name", "value1"}});
  const std::string suffix = var["id"].get<std::string>().substr(12);
  EXPECT_EQ(Widget(*store, "Label1")["vars"][0]["name"], "value1_" + suffix);
}

TEST_F(EditTest, FormsAddDeleteAndEntry) {
  auto store = Create("Demo");
  const std::string first = store->ActiveForm()["id"];
  EXPECT_FALSE(store->DeleteForm(first)) << "the last form is kept";
  const Json added = store->AddForm("");
  EXPECT_EQ(added["name"], "Form2");
  EXPECT_EQ(store->active_form_id(), added["id"]);
  store->SetEntryForm(added["id"].get<std::string>());
  EXPECT_TRUE(store->DeleteForm(added["id"].get<std::string>()));
  EXPECT_EQ(store->project().json()["entryFormId"], first);
  store->Undo();
  EXPECT_EQ(store->project().forms().size(), 2u);
}

// A form name whose module file differs from another form's only in case would share its files on
// a case-insensitive disk.
TEST_F(EditTest, FormRenameCollidingIgnoringCaseIsRefused) {
  auto store = Create("Demo");
  store->AddForm("Login");
  store->AddForm("Report");
  const size_t history = store->HistorySize();
  auto refused = store->UpdateForm(Json{{"name", "login"}});
  EXPECT_FALSE(refused);
  EXPECT_EQ(store->ActiveForm()["name"], "Report");
  EXPECT_EQ(store->HistorySize(), history);
  EXPECT_TRUE(store->UpdateForm(Json{{"name", "Orders"}}));
}

TEST_F(EditTest, SelectionFollowsUndoneWidgets) {
  auto store = Create("Demo");
  store->AddForm("Second");
  const std::string id = Json(*store->AddWidget("Label", 0, 0))["id"];
  EXPECT_EQ(store->SelectedIds(), std::vector<std::string>{id});
  store->Undo();
  EXPECT_EQ(store->selection().kind, Selection::Kind::Form);
  EXPECT_TRUE(store->SelectedIds().empty());
}

}  // namespace
}  // namespace kelo::project::testing
