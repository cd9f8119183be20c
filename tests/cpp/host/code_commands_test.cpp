// The code view's text commands answer in the page's units: offsets and columns count UTF-16
// units, so that a file holding Chinese text is edited where the rule meant, not bytes later.
#include <gtest/gtest.h>

#include "kelo/host/command.hpp"

namespace kelo::host {
namespace {

struct Fixture {
  HostState state;
  NullEventSink events;
  CommandContext ctx{state, events, nullptr, nullptr, {}};
};

TEST(CodeCommands, InsertOffsetsCountUtf16Units) {
  Fixture f;
  // "你好" is 6 bytes and 2 units; the emoji 4 bytes and 2 units.
  const std::string text = "def f():\n    s = '你好😀'\n";
  auto r = RunCommand(f.ctx, "code_insert", Json{{"text", text}, {"line", 2}, {"snippet", "g()"}, {"unit", "    "}});
  ASSERT_TRUE(r.ok()) << r.error();
  const size_t end_of_line = 9 + 4 + 4 + 1 + 4 + 1;  // "def f():\n", indent, "s = ", quote, 4 units, quote
  EXPECT_EQ((*r)["from"], end_of_line);
  EXPECT_EQ((*r)["to"], end_of_line);
  EXPECT_EQ((*r)["insert"], "\n    g()");
  EXPECT_EQ((*r)["cursor"], end_of_line + 8);
  auto none = RunCommand(f.ctx, "code_insert", Json{{"text", text}, {"line", 2}, {"snippet", " \n"}, {"unit", "    "}});
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->is_null());
}

TEST(CodeCommands, PunctuationListsFilesWithHitsAndTheirFix) {
  Fixture f;
  const Json files = Json::array({Json{{"rel", "a.py"}, {"content", "x = 1\n"}},
                                  Json{{"rel", "b_cmd.py"}, {"content", "s = '你'; print（s）\n"}, {"readonly", false}}});
  auto r = RunCommand(f.ctx, "code_punctuation", Json{{"files", files}, {"fix", true}});
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_EQ(r->size(), 1u);
  EXPECT_EQ((*r)[0]["rel"], "b_cmd.py");
  EXPECT_EQ((*r)[0]["hits"][0], (Json{{"line", 1}, {"col", 14}, {"ch", "（"}, {"ascii", "("}}));
  EXPECT_EQ((*r)[0]["fixed"], "s = '你'; print(s)\n");
  auto bad = RunCommand(f.ctx, "code_punctuation", Json{{"files", Json::array({Json{{"rel", "a.py"}}})}});
  EXPECT_FALSE(bad.ok());
}

}  // namespace
}  // namespace kelo::host
