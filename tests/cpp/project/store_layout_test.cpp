// Gestures of the design surface committed in one operation: many widgets moved as one undo
// step, re-parenting that keeps each axis's mode against the new parent, refused parents, and a
// property set with text fitting.
#include "kelo/project/store_ops.hpp"

#include "kelo/project/geometry.hpp"

#include "store_fixture.hpp"

namespace kelo::project::testing {
namespace {

using StoreLayoutTest = StoreTest;

Json Add(ProjectStore& store, const char* type, double x, double y, const char* parent = nullptr) {
  Json args{{"type", type}, {"x", x}, {"y", y}};
  if (parent) args["parentId"] = parent;
  auto added = RunStoreOp(store, "addWidget", args);
  EXPECT_TRUE(added) << (added ? "" : added.error());
  return added ? added->value : Json();
}

// A multi-move must be one undo step, whatever the number of widgets; a drag that ends where it
// began must leave no step and no dirty mark.
TEST_F(StoreLayoutTest, ManyWidgetsMoveAsOneStep) {
  auto store = Create("Demo");
  const std::string a = Add(*store, "Button", 10, 10)["id"];
  const std::string b = Add(*store, "Label", 10, 60)["id"];
  const std::string c = Add(*store, "Entry", 10, 100)["id"];
  ASSERT_TRUE(store->Save());
  const size_t steps = store->HistorySize();

  auto same = RunStoreOp(*store, "moveWidgets", Json{{"moves", Json::array({Json{{"id", a}, {"x", 10}, {"y", 10}}})}});
  ASSERT_TRUE(same) << same.error();
  EXPECT_EQ(same->value, 0);
  EXPECT_EQ(store->HistorySize(), steps);
  EXPECT_FALSE(store->dirty());

  Json moves = Json::array();
  for (const auto& [id, y] : {std::pair{a, 30}, {b, 80}, {c, 120}}) moves.push_back(Json{{"id", id}, {"x", 50}, {"y", y}});
  auto moved = RunStoreOp(*store, "moveWidgets", Json{{"moves", moves}});
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_EQ(moved->value, 3);
  EXPECT_EQ(store->HistorySize(), steps + 1);
  EXPECT_EQ(Widget(*store, "Button1")["x"], 50);
  EXPECT_EQ(Widget(*store, "Entry1")["y"], 120);
  store->Undo();
  EXPECT_EQ(Widget(*store, "Button1")["x"], 10);
  EXPECT_EQ(Widget(*store, "Label1")["y"], 60);
  EXPECT_EQ(Widget(*store, "Entry1")["y"], 100);
}

// Re-parenting takes pixels relative to the new parent and keeps each axis's mode: a relative
// width stays a fraction, now of the new parent; sizes never go below 8.
TEST_F(StoreLayoutTest, ReparentingKeepsAxisModesAgainstTheNewParent) {
  auto store = Create("Demo");
  const std::string frame = Add(*store, "Frame", 100, 100)["id"];  // 220 × 150
  const std::string button = Add(*store, "Button", 10, 10)["id"];
  store->UpdateWidget(button, Json{{"w", 0.25}});  // a quarter of the form's width
  const double form_w = store->ActiveForm()["width"].get<double>();

  Json move{{"id", button}, {"x", 20}, {"y", 30}, {"w", form_w * 0.25}, {"parentId", frame}};
  ASSERT_TRUE(RunStoreOp(*store, "moveWidgets", Json{{"moves", Json::array({move})}}));
  const Json& moved = Widget(*store, "Button1");
  EXPECT_EQ(moved["parentId"], frame);
  EXPECT_EQ(moved["x"], 20);
  EXPECT_EQ(moved["y"], 30);
  EXPECT_DOUBLE_EQ(moved["w"].get<double>(), RoundFraction(form_w * 0.25 / 220));

  Json out{{"id", button}, {"x", 300}, {"y", 5}, {"h", 2}, {"parentId", ""}};
  ASSERT_TRUE(RunStoreOp(*store, "moveWidgets", Json{{"moves", Json::array({out})}}));
  EXPECT_TRUE(Widget(*store, "Button1")["parentId"].is_null());
  EXPECT_EQ(Widget(*store, "Button1")["x"], 300);
  EXPECT_EQ(Widget(*store, "Button1")["h"], 8);
}

// A parent that is not a container, is missing, or lies inside the moved widget is refused;
// the widget still moves.
TEST_F(StoreLayoutTest, RefusedParentsOnlyMove) {
  auto store = Create("Demo");
  const std::string outer = Add(*store, "Frame", 10, 10)["id"];
  const std::string inner = Add(*store, "Frame", 5, 5, outer.c_str())["id"];
  const std::string label = Add(*store, "Label", 300, 300)["id"];
  struct Case {
    std::string id;
    std::string parent;
    Json expected_parent;
  };
  const Case cases[] = {
      {outer, inner, Json(nullptr)},   // into its own child
      {outer, outer, Json(nullptr)},   // into itself
      {inner, label, Json(outer)},     // a Label holds no widgets
      {inner, "nope", Json(outer)},    // missing
  };
  for (const Case& c : cases) {
    Json move{{"id", c.id}, {"x", 7}, {"y", 9}, {"parentId", c.parent}};
    ASSERT_TRUE(RunStoreOp(*store, "moveWidgets", Json{{"moves", Json::array({move})}}));
    const Json* w = FindWidget(store->ActiveForm(), c.id);
    EXPECT_EQ((*w)["parentId"], c.expected_parent) << c.parent;
    EXPECT_EQ((*w)["x"], 7);
  }
}

// A nudge run under one key is one step; a top-level status bar stays pinned whatever is asked.
TEST_F(StoreLayoutTest, KeyedMovesMergeAndStatusBarsStayPinned) {
  auto store = Create("Demo");
  const std::string id = Add(*store, "Button", 10, 10)["id"];
  const std::string bar = Add(*store, "StatusBar", 0, 0)["id"];
  const size_t steps = store->HistorySize();
  for (int x = 11; x <= 14; ++x) {
    Json move{{"id", id}, {"x", x}, {"y", 10}};
    ASSERT_TRUE(RunStoreOp(*store, "moveWidgets", Json{{"moves", Json::array({move})}, {"key", "nudge:" + id}}));
  }
  EXPECT_EQ(store->HistorySize(), steps + 1);
  EXPECT_EQ(Widget(*store, "Button1")["x"], 14);

  Json move{{"id", bar}, {"x", 50}, {"y", 50}, {"w", 40}};
  ASSERT_TRUE(RunStoreOp(*store, "moveWidgets", Json{{"moves", Json::array({move})}}));
  const Json& pinned = *FindWidget(store->ActiveForm(), bar);
  EXPECT_EQ(pinned["x"], 0);
  EXPECT_EQ(pinned["w"], store->ActiveForm()["width"]);
}

TEST_F(StoreLayoutTest, MalformedMovesAreRefusedWithoutChange) {
  auto store = Create("Demo");
  Add(*store, "Button", 10, 10);
  const std::string before = store->Snapshot();
  for (const Json& args : {Json::object(), Json{{"moves", Json::array({Json{{"id", "x"}, {"x", "1"}, {"y", 1}}})}},
                           Json{{"moves", Json::array({1})}}}) {
    EXPECT_FALSE(RunStoreOp(*store, "moveWidgets", args));
  }
  EXPECT_EQ(store->Snapshot(), before);
}

// A longer text grows a fitting widget in the same step as the text; a pixel size is kept
// when the text fits.
TEST_F(StoreLayoutTest, ApplyPropFitsTextInOneStep) {
  auto store = Create("Demo");
  const std::string id = Add(*store, "Button", 10, 10)["id"];
  const size_t steps = store->HistorySize();
  ASSERT_TRUE(RunStoreOp(*store, "applyProp",
                         Json{{"id", id}, {"key", "text"}, {"value", "a much longer caption for this button"}}));
  EXPECT_GT(Widget(*store, "Button1")["w"].get<double>(), 96);
  EXPECT_EQ(store->HistorySize(), steps + 1);
  store->Undo();
  EXPECT_EQ(Widget(*store, "Button1")["w"], 96);
}

// An Alt-drag copies a container with its children by the drag's offset in one undo step; the
// source stays where it was, and a copy never lands at a negative position.
TEST_F(StoreLayoutTest, AltCopyDuplicatesTheSubtreeByTheDragOffset) {
  auto store = Create("Demo");
  const std::string frame = Add(*store, "Frame", 40, 40)["id"];
  Add(*store, "Button", 8, 8, frame.c_str());
  const size_t steps = store->HistorySize();
  auto copied = RunStoreOp(*store, "duplicateSubtree", Json{{"id", frame}, {"dx", 24}, {"dy", -56}, {"how", "alt"}});
  ASSERT_TRUE(copied) << copied.error();
  EXPECT_EQ(store->HistorySize(), steps + 1);
  const Json& copy = Widget(*store, "Frame2");
  EXPECT_EQ(copy["x"], 64);
  EXPECT_EQ(copy["y"], 0);
  EXPECT_EQ(Widget(*store, "Button2")["parentId"], copy["id"]);
  EXPECT_EQ(Widget(*store, "Button2")["x"], 8);  // children keep their place inside the copy
  EXPECT_EQ(Widget(*store, "Frame1")["x"], 40);
  EXPECT_FALSE(RunStoreOp(*store, "duplicateSubtree", Json{{"id", frame}, {"how", "drop"}}));
  store->Undo();
  EXPECT_EQ(store->ActiveForm()["widgets"].size(), 2u);
}

}  // namespace
}  // namespace kelo::project::testing
