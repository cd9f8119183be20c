#include "kelo/catalog/colors.hpp"

#include <gtest/gtest.h>

namespace kelo::catalog {
namespace {

// A value Tk refuses stops the generated window from being built, so only what it accepts on
// every platform passes.
TEST(Colors, OnlyWhatTheToolkitAccepts) {
  const struct {
    const char* value;
    bool ok;
  } cases[] = {
      {"#fff", true},        {"#FFFFFF", true},     {"#1a2B3c", true},   {"#123456789", true},
      {"#123456789abc", true}, {"red", true},       {"RED", true},       {"alice blue", true},
      {"AliceBlue", true},   {"gray50", true},      {"", false},         {"#", false},
      {"#12", false},        {"#12345", false},     {"#ggg", false},     {"notacolour", false},
      {" red", false},       {"red ", false},       {"rgb:ff/00/00", false}, {"transparent", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTkColor(c.value), c.ok) << c.value;
  EXPECT_EQ(UsableColor("Transparent"), "Transparent");
  EXPECT_EQ(UsableColor("blau"), "");
  EXPECT_TRUE(IsColorProperty("bg"));
  EXPECT_TRUE(IsColorProperty("selectFg"));
  EXPECT_FALSE(IsColorProperty("text"));
}

}  // namespace
}  // namespace kelo::catalog
