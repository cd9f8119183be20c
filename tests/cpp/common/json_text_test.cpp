#include "kelo/common/json_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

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

// Every string escapes as nlohmann's writer (the browser's rules) does; invalid bytes become
// U+FFFD, one per maximal invalid subpart.
TEST(WriteJsJson, StringsEscapeLikeTheBrowser) {
  const std::string strings[] = {"", "plain", "\"\\/", std::string("\0\x01\x1f\x7f", 4), "\b\f\n\r\t",
                                 "中文 \xF0\x9F\x98\x80", "tail\\"};
  for (const auto& text : strings) {
    EXPECT_EQ(WriteJsJson(Json(text), 0), Json(text).dump()) << Json(text).dump();
  }
  EXPECT_EQ(WriteJsJson(Json("a\xC3(b\xE4\xB8"), 0), "\"a\xEF\xBF\xBD(b\xEF\xBF\xBD\"");
}

// ReadJsonText must give exactly what Json::parse gives (values, number types, key order, the
// message of an error), whichever of its two readers handles the text.
TEST(ReadJsonText, AgreesWithTheLibraryParser) {
  const std::string texts[] = {
      R"({"b":1,"a":[1,-2,3.5,1e3,-0,0.0,18446744073709551615,-9223372036854775808],"c":{"x":null}})",
      R"( [true , false,null, "s\"\\\/\b\f\n\r\t\u00e9\u4e2d\ud83d\ude00" ] )",
      R"({"k":1,"k":2,"j":3})",             // a repeated key keeps its first place, its last value
      R"({"big":18446744073709551616,"neg":-9223372036854775809,"e":1E+2,"f":-1.5e-3})",
      R"("just a string")", "42", "-0.25", "{}", "[]", "[[[[]]]]",
      // Errors: each must come out with the library's message.
      "", "   ", "{", "[1,]", R"({"a" 1})", R"({"a":1,})", "01", "1.", ".5", "-", "1e", "+1", "tru", "nul",
      R"("\x")", R"("\ud800")", R"("\udc00x")", "\"tab\there\"", "\"open", "[1] 2", "1e400", "-1e400",
      "{\"a\":\"\xC3\"}",  // invalid UTF-8 inside a string
  };
  for (const auto& text : texts) {
    JsonRead read = ReadJsonText(text, 100);
    try {
      Json expected = Json::parse(text);
      ASSERT_TRUE(read.ok()) << text << ": " << read.error;
      EXPECT_EQ(read.value, expected) << text;
      EXPECT_EQ(read.value.dump(), expected.dump()) << text;  // also the order of keys
      std::vector<Json::value_t> got_types;
      std::vector<Json::value_t> want_types;
      auto collect = [](const Json& root, std::vector<Json::value_t>& out) {
        std::vector<const Json*> stack{&root};
        while (!stack.empty()) {
          const Json* j = stack.back();
          stack.pop_back();
          out.push_back(j->type());
          if (j->is_structured()) {
            for (const auto& child : *j) stack.push_back(&child);
          }
        }
      };
      collect(read.value, got_types);
      collect(expected, want_types);
      EXPECT_EQ(got_types, want_types) << text;
    } catch (const Json::exception& e) {
      EXPECT_FALSE(read.ok()) << text;
      EXPECT_EQ(read.error, e.what()) << text;
    }
  }
}

TEST(ReadJsonText, NestingBeyondTheLimitIsReportedAsTooDeep) {
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(ReadJsonText(nested(50), 50).ok());
  EXPECT_TRUE(ReadJsonText(nested(51), 50).too_deep);
  // Also when the deep part is malformed, and when objects make up the depth.
  EXPECT_TRUE(ReadJsonText(std::string(51, '[') + "x", 50).too_deep);
  std::string objects;
  for (int i = 0; i < 60; ++i) objects += "{\"a\":";
  objects += "1" + std::string(60, '}');
  EXPECT_TRUE(ReadJsonText(objects, 50).too_deep);
}

}  // namespace
}  // namespace kelo
