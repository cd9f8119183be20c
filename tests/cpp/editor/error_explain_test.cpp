#include "kelo/editor/error_explain.hpp"

#include <gtest/gtest.h>

namespace kelo::editor {
namespace {

// The summary of the last traceback: earlier tracebacks, frames and the program's later output
// must not be taken for it.
TEST(LastRuntimeError, TakesTheSummaryOfTheLastTraceback) {
  struct Case {
    std::vector<std::string> lines;
    std::string summary;  // "" for none
  };
  const std::vector<Case> cases = {
      {{"Traceback (most recent call last):", "  File \"/p/a.py\", line 1, in <module>", "NameError: name 'x' is not defined"},
       "NameError: name 'x' is not defined"},
      {{"Traceback (most recent call last):", "  File \"/p/a.py\", line 1", "ValueError: one", "",
        "Traceback (most recent call last):", "  File \"/p/a.py\", line 9, in f", "    int(s)",
        "ValueError: invalid literal for int() with base 10: 'abc'", "", "after the error"},
       "ValueError: invalid literal for int() with base 10: 'abc'"},
      // A dotted module path before the name; a summary without a message.
      {{"Traceback (most recent call last):", "  File \"/p/m.py\", line 3, in g", "json.decoder.JSONDecodeError: Expecting value"},
       "json.decoder.JSONDecodeError: Expecting value"},
      {{"Traceback (most recent call last):", "  File \"/p/m.py\", line 3, in g", "KeyboardInterrupt"}, "KeyboardInterrupt"},
      // A file that does not compile reports no traceback line.
      {{"  File \"/p/main.py\", line 2", "    print（1）", "         ^", "SyntaxError: invalid character '（' (U+FF08)"},
       "SyntaxError: invalid character '（' (U+FF08)"},
      // Ordinary output that merely mentions an error is no error.
      {{"hello", "ValueError is a class"}, ""},
      {{"Traceback (most recent call last):", "  File \"/p/a.py\", line 1"}, ""},
  };
  for (const auto& c : cases) {
    auto got = LastRuntimeError(c.lines);
    EXPECT_EQ(got ? got->line : "", c.summary) << c.lines.back();
  }
}

TEST(ExplainError, NamesTheCulpritInTheUsersLanguage) {
  struct Case {
    std::string summary;
    std::string lang;
    std::string contains;
  };
  const std::vector<Case> cases = {
      {"NameError: name 'totl' is not defined", "zh", "没定义过的名字「totl」"},
      {"NameError: name 'totl' is not defined", "en", "\"totl\" is used before it is defined"},
      // The specific row wins over the general one of its type.
      {"SyntaxError: invalid character '（' (U+FF08)", "zh", "中文标点"},
      {"SyntaxError: expected ':'", "zh", "冒号"},
      {"TypeError: can only concatenate str (not \"int\") to str", "en", "str(number)"},
      {"ValueError: invalid literal for int() with base 10: 'abc'", "zh", "文字「abc」不是数字"},
      {"ModuleNotFoundError: No module named 'requests'", "zh", "模块「requests」"},
      {"ZeroDivisionError: division by zero", "en", "Division by zero"},
  };
  for (const auto& c : cases) {
    auto summary = LastRuntimeError({"Traceback (most recent call last):", "  File \"/p/a.py\", line 1", c.summary});
    ASSERT_TRUE(summary) << c.summary;
    EXPECT_NE(ExplainError(*summary, c.lang).find(c.contains), std::string::npos) << c.summary << " → " << ExplainError(*summary, c.lang);
  }
}

TEST(ExplainError, SaysNothingAboutErrorsItDoesNotKnowAndLeavesNoEmptyQuotes) {
  EXPECT_EQ(ExplainError({"OSError: x", "OSError", "x"}, "zh"), "");
  const std::string text = ExplainError({"KeyError", "KeyError", ""}, "zh");
  EXPECT_NE(text.find("字典里没有键"), std::string::npos);
  EXPECT_EQ(text.find("「」"), std::string::npos);
}

// The site is the innermost frame in the user's own code: a frame in the runtime, a library or an
// earlier traceback must not be taken for it.
TEST(ExplainLastError, PointsAtTheInnermostFrameOfTheUsersCode) {
  struct Case {
    std::vector<std::string> lines;
    std::string site;  // "rel:line", "" for none
  };
  const std::vector<Case> cases = {
      {{"Traceback (most recent call last):", "  File \"/p/main.py\", line 4, in <module>",
        "  File \"/p/Form1_cmd.py\", line 7, in Button1_onCommand", "    helper.area(1)",
        "  File \"/p/lib/helper.py\", line 2, in area", "    return w * hh",
        "  File \"/p/Fun.py\", line 80, in set_text", "NameError: name 'hh' is not defined"},
       "lib/helper.py:2"},
      // An earlier traceback's frame is not this error's site.
      {{"Traceback (most recent call last):", "  File \"/p/Form1_cmd.py\", line 3, in f", "ValueError: x", "",
        "Traceback (most recent call last):", "  File \"/usr/lib/python3.11/json/decoder.py\", line 9, in decode",
        "json.decoder.JSONDecodeError: Expecting value"},
       ""},
      {{"  File \"/p/Form1_cmd.py\", line 2", "    print（1）", "         ^", "SyntaxError: invalid character '（' (U+FF08)"},
       "Form1_cmd.py:2"},
  };
  for (const auto& c : cases) {
    auto report = ExplainLastError(c.lines, "zh", "/p", {"Form1.py"});
    ASSERT_TRUE(report) << c.lines.back();
    EXPECT_EQ(report->site ? report->site->rel + ":" + std::to_string(report->site->line) : "", c.site) << c.lines.back();
  }
  EXPECT_FALSE(ExplainLastError({"all good"}, "zh", "/p", {}));
  auto named = ExplainLastError(cases[0].lines, "en", "/p", {});
  ASSERT_TRUE(named);
  EXPECT_EQ(named->error.type, "NameError");
  EXPECT_NE(named->explanation.find("\"hh\""), std::string::npos);
}

}  // namespace
}  // namespace kelo::editor
