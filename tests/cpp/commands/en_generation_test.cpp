// A project in English, with one widget of every type and a handler bound on each widget that
// has events, is generated without a Chinese character outside the shared runtime files: the
// default widget texts, comments, docstrings, stubs, main.py, theme.py and README are English.
#include <gtest/gtest.h>

#include "kelo/catalog/catalog.hpp"
#include "kelo/commands/runner.hpp"
#include "kelo/common/clock.hpp"
#include "kelo/common/embedded.hpp"
#include "kelo/common/memory_fs.hpp"
#include "kelo/common/random.hpp"

namespace kelo::commands {
namespace {

// The first line holding a CJK ideograph or CJK punctuation, or "".
std::string FirstChineseLine(const std::string& text) {
  size_t line_start = 0;
  for (size_t i = 0; i + 2 < text.size(); ++i) {
    if (text[i] == '\n') line_start = i + 1;
    const unsigned char a = static_cast<unsigned char>(text[i]);
    const unsigned char b = static_cast<unsigned char>(text[i + 1]);
    // U+3000–U+9FFF and U+FF00–U+FFEF in UTF-8: E3–E9 lead bytes, or EF BC–BF.
    if ((a >= 0xE3 && a <= 0xE9) || (a == 0xEF && b >= 0xBC && b <= 0xBF)) {
      const size_t end = text.find('\n', i);
      return text.substr(line_start, end == std::string::npos ? std::string::npos : end - line_start);
    }
  }
  return "";
}

TEST(EnglishGeneration, NoChineseOutsideTheRuntimeFiles) {
  MemoryFs fs;
  FixedClock clock{1'700'000'000'000};
  SeededRandom random{5};
  ASSERT_TRUE(fs.MakeDirs("/p"));
  CommandEnv env;
  env.fs = &fs;
  env.clock = &clock;
  env.random = &random;
  env.cwd = "/p";
  env.default_lang = text::Lang::En;  // the user's settings chose English; no --lang anywhere
  CommandRunner runner(env);
  ASSERT_TRUE(runner.RunLine("new Demo").value("ok", false));

  Json ops = Json::array();
  for (const catalog::WidgetType& type : catalog::Catalog::Builtin().Types()) {
    ops.push_back(Json{{"cmd", "widget.add"}, {"type", type.type}, {"form", "Form1"}, {"name", "W" + type.type}});
    if (!type.events.empty()) {
      ops.push_back(Json{{"cmd", "event.bind"}, {"widget", "W" + type.type}, {"key", type.events.front().key}});
    }
  }
  ops.push_back(Json{{"cmd", "form.add"}, {"name", "Second"}});
  ops.push_back(Json{{"cmd", "form.set"}, {"form", "Form1"}, {"menu", R"([{"text":"File","children":[{"text":"Quit"}]}])"}});
  ops.push_back(Json{{"cmd", "var.add"}, {"name", "score"}, {"type", "int"}, {"value", "1"}});
  ops.push_back(Json{{"cmd", "widget.var.add"}, {"widget", "WLabel"}, {"name", "count"}, {"map", true}});
  const Json result = runner.RunLine("batch --dir /p/Demo --json " + std::string("'") + ops.dump() + "'");
  ASSERT_TRUE(result.value("ok", false)) << result.dump(1).substr(0, 2000);
  ASSERT_EQ(result["data"].value("failed", -1), 0) << result.dump(1).substr(0, 4000);

  int checked = 0;
  for (const auto& [path, content] : fs.files()) {
    if (path.rfind("/p/Demo/", 0) != 0 || path.find("/Resources/") != std::string::npos) continue;
    const std::string rel = path.substr(8);
    if (EmbeddedFile("runtime/" + rel)) continue;  // the shared runtime files stay as they are
    if (!rel.ends_with(".py") && !rel.ends_with(".md")) continue;
    ++checked;
    EXPECT_EQ(FirstChineseLine(content), "") << rel;
  }
  EXPECT_GE(checked, 7);  // main.py, theme.py, variables.py, README.md, two forms' module and handlers
}

}  // namespace
}  // namespace kelo::commands
