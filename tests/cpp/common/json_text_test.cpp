#include "kelo/common/json_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelo {
namespace {

// Expected texts are what a browser's JSON.stringify gives for the same number; a mismatch
// means a project saved by the host differs from one saved by the UI.
TEST(JsNumberText, MatchesTheBrowser) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1, "1"},
      {1.5, "1.5"},
      {0.1, "0.1"},
      {0.30000000000000004, "0.30000000000000004"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {123456789012345680000.0, "123456789012345680000"},
      {2.5e25, "2.5e+25"},
      {1e-7, "1e-7"},
      {-1e-7, "-1e-7"},
      {1.2345e-7, "1.2345e-7"},
      {0.000001, "0.000001"},
      {0.0001234, "0.0001234"},
      {-0.0, "0"},
      {-1.5, "-1.5"},
      {1234.5678, "1234.5678"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(JsNumberText(c.value), c.text) << c.text;
}

TEST(WriteJsJson, IndentsEscapesAndKeepsKeyOrder) {
  Json value = Json::parse(R"({"z":1.0,"a":[],"m":{},"s":"引号\"\\\n\u0001é","n":[2.50,true,null]})");
  EXPECT_EQ(WriteJsJson(value, 2),
            "{\n"
            "  \"z\": 1,\n"
            "  \"a\": [],\n"
            "  \"m\": {},\n"
            "  \"s\": \"引号\\\"\\\\\\n\\u0001é\",\n"
            "  \"n\": [\n"
            "    2.5,\n"
            "    true,\n"
            "    null\n"
            "  ]\n"
            "}");
  EXPECT_EQ(WriteJsJson(value, 0), R"({"z":1,"a":[],"m":{},"s":"引号\"\\\n\u0001é","n":[2.5,true,null]})");
  // Integers beyond a double's exact range are written as stored, not rounded.
  EXPECT_EQ(WriteJsJson(Json::parse("[9007199254740993,-5]"), 0), "[9007199254740993,-5]");
}

}  // namespace
}  // namespace kelo
