#include <gtest/gtest.h>

#include "kelo/common/text.hpp"

namespace kelo::text {
namespace {

// The C++ side reads the same dictionary as the UI: English falls back to Chinese, then the key.
TEST(Text, LookupFallsBackFromEnglishToChineseToKey) {
  EXPECT_EQ(T(Lang::Zh, "app.footer", {"2.0.11"}), "Kelo 2.0.11 · Python 可视化开发");
  EXPECT_EQ(T(Lang::En, "launcher.tabNew"), "New Project");
  EXPECT_EQ(T(Lang::En, "app.productName"), "Kelo");  // only in the Chinese dictionary
  EXPECT_EQ(T(Lang::En, "no.such.key"), "no.such.key");
  EXPECT_EQ(ParseLang("en"), Lang::En);
  EXPECT_EQ(ParseLang("fr"), Lang::Zh);
}

TEST(Text, FormatReplacesNumberedPlaceholders) {
  struct Case {
    const char* pattern;
    std::vector<std::string> args;
    const char* expected;
  };
  const Case cases[] = {
      {"{0} of {1}", {"a", "b"}, "a of b"},
      {"{1}{0}{1}", {"x", "y"}, "yxy"},
      {"{0} {2}", {"only"}, "only {2}"},
      {"{x} {} {", {"a"}, "{x} {} {"},
      {"无法写入临时文件：{0}", {"disk full"}, "无法写入临时文件：disk full"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.pattern, c.args), c.expected) << c.pattern;
}

}  // namespace
}  // namespace kelo::text
