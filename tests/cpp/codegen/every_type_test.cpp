// Window tests: generated projects started with /usr/bin/python3 under Xvfb. The test's own
// runner (run_generated.py) replaces the Tk main loop so that the window closes once built.

#include <gtest/gtest.h>

#include "every_type_project.hpp"
#include "kelo/codegen/generator.hpp"
#include "python_runner.hpp"

namespace kelo::codegen {
namespace {

using testing::TestScript;

void SkipWithoutWindows() {
  if (!testing::HavePython()) GTEST_SKIP() << "no /usr/bin/python3";
  if (!testing::HaveDisplay()) GTEST_SKIP() << "no DISPLAY and no xvfb-run";
}

// One widget of every catalog type (and a disabled, hidden copy of each), every event bound,
// containers embedding a second form, a menu with good and bad shortcuts, a tray: every form
// builds without an exception, in both interface languages.
TEST(EveryTypeRun, EveryWidgetTypeBuildsUnderTk) {
  SkipWithoutWindows();
  auto project = project::Normalize(testing::EveryTypeProject());
  ASSERT_TRUE(project);
  for (auto lang : {text::Lang::Zh, text::Lang::En}) {
    GenerateOptions options;
    options.lang = lang;
    auto files = GenerateProject(*project, options);
    ASSERT_TRUE(files) << files.error();
    testing::TempDir dir;
    testing::WriteFiles(dir.path(), *files);
    auto compiled = testing::CompileAll(dir.path());
    EXPECT_EQ(compiled.code, 0) << compiled.out << compiled.err;
    auto run = testing::RunPython({TestScript("run_generated.py").string(), dir.path().string()}, dir.path(), true);
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("built"), std::string::npos) << run.out << run.err;
  }
}

// Texts with quotes, backslashes, line breaks and triple quotes show exactly as typed; a widget
// variable marked to show its value replaces the button's text.
TEST(EveryTypeRun, TwoFormProjectShowsTheExactTexts) {
  SkipWithoutWindows();
  auto project = project::Load(testing::ReadText(TestScript("fixtures/two_forms.json")));
  ASSERT_TRUE(project);
  auto files = GenerateProject(*project, GenerateOptions{});
  ASSERT_TRUE(files);
  testing::TempDir dir;
  testing::WriteFiles(dir.path(), *files);
  Json expected = {{"Label1", project->forms()[0]["widgets"][0]["props"]["text"]},
                   {"Text1", project->forms()[1]["widgets"][0]["props"]["value"]},
                   {"Button1", "12"}};
  testing::WriteText(dir.path() / "expected.json", expected.dump());
  auto run = testing::RunPython({TestScript("run_generated.py").string(), dir.path().string(),
                                 (dir.path() / "expected.json").string()},
                                dir.path(), true);
  EXPECT_EQ(run.code, 0) << run.out << run.err;
}

}  // namespace
}  // namespace kelo::codegen
