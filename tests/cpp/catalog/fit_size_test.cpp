#include "kelo/catalog/fit_size.hpp"

#include <gtest/gtest.h>

#include "kelo/catalog/catalog.hpp"

namespace kelo::catalog {
namespace {

const WidgetType& Type(const char* name) { return *Catalog::Builtin().Find(name); }

Json Effective(const char* type, const Json& props) {
  return Catalog::Builtin().EffectiveProps(type, props);
}

// The character-width estimate used where no text measuring is available: widths in pixels
// (points × 96 / 72, as tkinter draws the font), heights from the point size.
TEST(FitSize, EstimateTable) {
  struct Case {
    const char* type;
    Json props;
    double width;
    std::optional<FitSize> expect;
  };
  const std::string twenty_a(20, 'a');
  const std::vector<Case> cases = {
      // ⌈2 × 14.67⌉ + 8 = 38; max(⌈14.3⌉, ⌈13.75⌉) + 10 = 25.
      {"Label", {{"text", "你好"}}, 96, FitSize{38, 25}},
      // tkinter shows 标签文字 at 16 points 85 to 88 pixels wide: the fit leaves it room.
      {"Label", {{"text", "标签文字"}, {"fontSize", 16}}, 96, FitSize{86 + 8, 21 + 10}},
      {"Label", {{"text", "ab"}, {"fontSize", 10}}, 96, FitSize{15 + 8, 23}},
      // 20 × 0.55 × 14.67 is 161.33.
      {"Label", {{"text", twenty_a}}, 96, FitSize{162 + 8, 25}},
      {"Label", {{"text", "你好"}, {"fontBold", true}}, 96, FitSize{31 + 8, 25}},
      {"Label", {{"text", "ｘ·"}, {"fontSize", 20}}, 96, FitSize{42 + 8, 26 + 10}},
      {"Button", Json::object(), 96, FitSize{30 + 28, 25}},
      {"CheckBox", Json::object(), 96, FitSize{44 + 22, 23}},
      {"RadioButton", {{"text", "A"}}, 96, FitSize{9 + 22, 23}},
      {"ToggleSwitch", Json::object(), 76, FitSize{30 + 40, 23}},
      {"Label", {{"text", ""}}, 96, std::nullopt},
      {"Entry", {{"text", "abc"}}, 96, std::nullopt},
      // Wrapped: the width stays; 52 px lines hold three 13.3-px characters.
      {"Label", {{"text", "你好你好你好"}, {"fontSize", 10}, {"wrap", true}}, 60, FitSize{60, 36}},
      {"Label", {{"text", "ab\ncd"}, {"fontSize", 10}, {"wrap", true}}, 100, FitSize{100, 36}},
      {"Label", {{"text", "ab\r\ncd"}, {"fontSize", 10}, {"wrap", true}}, 100, FitSize{100, 36}},
      {"Label", {{"text", "一二三"}, {"fontSize", 10}, {"wrap", true}}, 100, FitSize{100, 23}},
      // A line is at least 20 px wide: one 13.3-px character per line.
      {"Label", {{"text", "你好你好"}, {"fontSize", 10}, {"wrap", true}}, 24, FitSize{24, 52 + 10}},
      {"Label", {{"text", "你好"}, {"wrap", true}}, 0, std::nullopt},
      {"Label", {{"text", "你好"}, {"wrap", true}}, -5, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<FitSize> got = FitTextSize(Type(c.type), Effective(c.type, c.props), c.width);
    ASSERT_EQ(got.has_value(), c.expect.has_value()) << c.type << " " << c.props.dump();
    if (got) {
      EXPECT_EQ(got->w, c.expect->w) << c.type << " " << c.props.dump();
      EXPECT_EQ(got->h, c.expect->h) << c.type << " " << c.props.dump();
    }
  }
}

// The measuring function gets the widget's font in pixels and decides the size when it answers.
TEST(FitSize, UsesTheMeasuringFunction) {
  FontSpec seen;
  std::optional<double> seen_wrap = -1;
  MeasureText measure = [&](std::string_view text, const FontSpec& font,
                            std::optional<double> wrap) -> std::optional<TextExtent> {
    EXPECT_EQ(text, "确定");
    seen = font;
    seen_wrap = wrap;
    return TextExtent{40.2, 18.1};
  };
  Json props = {{"text", "确定"}, {"fontFamily", "SimHei"}, {"fontItalic", true},
                {"fontSize", 12}};
  auto got = FitTextSize(Type("Button"), Effective("Button", props), 96, measure);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, (FitSize{41 + 28, 19 + 10}));
  EXPECT_EQ(seen.family, "SimHei");
  EXPECT_DOUBLE_EQ(seen.px, 16.0);
  EXPECT_TRUE(seen.italic);
  EXPECT_FALSE(seen.bold);
  EXPECT_DOUBLE_EQ(seen.line_height, 1.3);
  EXPECT_FALSE(seen_wrap.has_value());

  // Wrapped: measured inside the width less the padding; the width stays; the height is at least
  // one line (⌈12 × 1.3⌉ = 16).
  props["wrap"] = true;
  got = FitTextSize(Type("Button"), Effective("Button", props), 120,
                    [&](std::string_view, const FontSpec&, std::optional<double> wrap) {
                      seen_wrap = wrap;
                      return std::optional<TextExtent>(TextExtent{30, 10});
                    });
  EXPECT_EQ(*got, (FitSize{120, 16 + 10}));
  EXPECT_EQ(seen_wrap, 92.0);

  // A function that cannot measure leaves the estimate.
  auto fallback = FitTextSize(Type("Label"), Effective("Label", {{"text", "你好"}}), 96,
                              [](std::string_view, const FontSpec&, std::optional<double>) {
                                return std::optional<TextExtent>();
                              });
  EXPECT_EQ(*fallback, (FitSize{38, 25}));
}

TEST(FitSize, FontChangesFitExactlyOtherChangesOnlyGrow) {
  const FitSize current{100, 30};
  const FitSize fitted{60, 40};
  EXPECT_EQ(ApplyFit(current, fitted, "fontSize"), fitted);
  EXPECT_EQ(ApplyFit(current, fitted, "fontBold"), fitted);
  EXPECT_EQ(ApplyFit(current, fitted, "fontItalic"), fitted);
  EXPECT_EQ(ApplyFit(current, fitted, "fontFamily"), fitted);
  EXPECT_EQ(ApplyFit(current, fitted, "text"), (FitSize{100, 40}));
  EXPECT_EQ(ApplyFit(current, fitted, "fontUnderline"), (FitSize{100, 40}));
}

}  // namespace
}  // namespace kelo::catalog
