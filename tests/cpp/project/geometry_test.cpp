#include "kelo/project/geometry.hpp"

#include <gtest/gtest.h>

namespace kelo::project {
namespace {

Json Form(Json widgets, double width = 900, double height = 600) {
  return {{"id", "f"}, {"width", width}, {"height", height}, {"widgets", std::move(widgets)}};
}

// How one stored axis reads: each row is a widget and the pixel x it resolves to on a 900 × 600
// form. A wrong row places a widget at a fraction where the user meant pixels, or the reverse.
TEST(Geometry, RelativeOrAbsoluteByMarkOrNumber) {
  const struct {
    Json widget;
    double x;
  } cases[] = {
      {{{"x", 0.5}}, 450},
      {{{"x", 0.5}, {"rel", {{"x", false}}}}, 0.5},
      {{{"x", 1}, {"rel", {{"x", true}}}}, 900},
      {{{"x", 1}}, 1},
      {{{"x", 0}}, 0},
      {{{"x", 1.5}}, 1.5},
      {{{"x", -0.5}}, -0.5},
      {{{"x", 2}, {"rel", {{"x", true}}}}, 1800},
      {{{"x", 0.25}, {"rel", {{"y", false}}}}, 225},
      {{{"x", "12"}}, 0},
  };
  const Json form = Form(Json::array());
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(ResolveGeometry(form, c.widget).x, c.x) << c.widget.dump();
  }
}

TEST(Geometry, ParentChainResolvesFractionsOfFractions) {
  const Json form = Form({
      {{"id", "box"}, {"x", 0.1}, {"y", 20}, {"w", 0.5}, {"h", 0.5}, {"parentId", nullptr}},
      {{"id", "inner"}, {"x", 10}, {"y", 0.5}, {"w", 0.5}, {"h", 40}, {"parentId", "box"}},
      {{"id", "leaf"}, {"x", 0.5}, {"y", 5}, {"w", 10}, {"h", 10}, {"parentId", "inner"}},
  });
  const Json& inner = form["widgets"][1];
  Rect rect = ResolveGeometry(form, inner);
  EXPECT_DOUBLE_EQ(rect.w, 225);  // 0.5 of a 450-wide box on a 900-wide form
  EXPECT_DOUBLE_EQ(rect.y, 150);  // 0.5 of a 300-high box
  Size parent = ParentSize(form, form["widgets"][2]);
  EXPECT_DOUBLE_EQ(parent.w, 225);
  EXPECT_DOUBLE_EQ(parent.h, 40);
  Point at = AbsolutePosition(form, form["widgets"][2]);
  EXPECT_DOUBLE_EQ(at.x, 90 + 10 + 112.5);
  EXPECT_DOUBLE_EQ(at.y, 20 + 150 + 5);
}

// Sizes that would divide by zero or go negative are held at one pixel; a cycle of parents or
// an over-deep chain stops instead of looping.
TEST(Geometry, DegenerateParentsAndChains) {
  Json zero = Form({{{"id", "p"}, {"w", 0}, {"h", -5}}, {{"id", "c"}, {"x", 0.5}, {"parentId", "p"}}}, 0, -1);
  EXPECT_DOUBLE_EQ(ParentSize(zero, zero["widgets"][1]).w, 1);
  EXPECT_DOUBLE_EQ(ParentSize(zero, zero["widgets"][1]).h, 1);
  EXPECT_DOUBLE_EQ(FormSize(zero).w, 900);

  Json cycle = Form({{{"id", "a"}, {"x", 1}, {"parentId", "b"}}, {{"id", "b"}, {"x", 1}, {"parentId", "a"}}});
  EXPECT_DOUBLE_EQ(AbsolutePosition(cycle, cycle["widgets"][0]).x, 1 + kMaxParentLevels);

  Json chain = Json::array();
  for (int i = 0; i < 40; ++i) {
    chain.push_back({{"id", "w" + std::to_string(i)}, {"x", 1},
                     {"parentId", i == 0 ? Json() : Json("w" + std::to_string(i - 1))}});
  }
  Json deep = Form(chain);
  EXPECT_DOUBLE_EQ(AbsolutePosition(deep, deep["widgets"][39]).x, 1 + kMaxParentLevels);
}

TEST(Geometry, RoundingFollowsTheBrowser) {
  EXPECT_EQ(RoundHalfUp(2.5), 3);
  EXPECT_EQ(RoundHalfUp(-2.5), -2);
  EXPECT_EQ(RoundHalfUp(0.49999999999999994), 0);
  EXPECT_DOUBLE_EQ(RoundFraction(100.0 / 900), 0.1111);
  EXPECT_DOUBLE_EQ(RoundFraction(2.0 / 3), 0.6667);
}

// Storing a dragged rectangle: each axis keeps its mode, and `rel` holds exactly the marks that
// the numbers alone would not say.
TEST(Geometry, StoringKeepsModesAndSetsOnlyNeededMarks) {
  const struct {
    Json widget;
    Rect pixels;
    Json expected;  // x, y, w, h and rel (absent when empty)
  } cases[] = {
      {{{"x", 0.1}, {"y", 10}, {"w", 0.5}, {"h", 30}}, {450, 10.4, 900, 29.5},
       {{"x", 0.5}, {"y", 10}, {"w", 1}, {"h", 30}, {"rel", {{"w", true}}}}},
      {{{"x", 0.1}, {"y", 10}, {"w", 0.5}, {"h", 30}, {"rel", {{"w", true}}}}, {0, 0, 300, 30},
       {{"x", 0}, {"y", 0}, {"w", 0.3333}, {"h", 30}, {"rel", {{"x", true}}}}},
      {{{"x", 1}, {"y", 1}, {"w", 1}, {"h", 1}, {"rel", {{"x", true}, {"y", false}, {"other", 1}}}},
       {1800, 0.5, 20, 20},
       {{"x", 2}, {"y", 1}, {"w", 20}, {"h", 20}, {"rel", {{"x", true}, {"other", 1}}}}},
      {{{"x", 5}, {"y", 5}, {"w", 5}, {"h", 5}, {"rel", {{"x", false}}}}, {100, 50, 60, 40},
       {{"x", 100}, {"y", 50}, {"w", 60}, {"h", 40}}},
  };
  const Json form = Form(Json::array());
  for (const auto& c : cases) {
    Json widget = c.widget;
    SetStoredGeometry(form, widget, c.pixels);
    Json got = Json::object();
    for (const char* key : {"x", "y", "w", "h", "rel"}) {
      if (widget.contains(key)) got[key] = widget[key];
    }
    EXPECT_EQ(got, c.expected) << c.widget.dump();
    // What was stored reads back as the same pixels (up to the rounding).
    Rect back = ResolveGeometry(form, widget);
    EXPECT_NEAR(back.x, c.pixels.x, 0.5) << c.widget.dump();
    EXPECT_NEAR(back.w, c.pixels.w, 0.5) << c.widget.dump();
  }
}

TEST(Geometry, WholeNumbersAreStoredAsIntegers) {
  EXPECT_TRUE(NumberValue(2.0).is_number_integer());
  EXPECT_TRUE(NumberValue(-0.0).is_number_integer());
  EXPECT_TRUE(NumberValue(0.25).is_number_float());
}

}  // namespace
}  // namespace kelo::project
