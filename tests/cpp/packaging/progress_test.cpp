// The packaging bar: a table of console batches applied in order, with the bar and stage after
// each. Catches a bar that goes back, a step that stalls after the packager's own lines, wrong
// weights, and failures or the end not being recognised.
#include <gtest/gtest.h>

#include "kelo/packaging/progress.hpp"

namespace kelo::packaging {
namespace {

struct Step {
  const char* text;
  double percent;
  const char* stage;
};

void Feed(std::initializer_list<Step> steps) {
  PublishProgress p;
  for (const Step& s : steps) {
    ApplyPublishOutput(p, s.text);
    EXPECT_DOUBLE_EQ(p.percent, s.percent) << s.text;
    EXPECT_EQ(p.stage, s.stage) << s.text;
  }
}

TEST(PublishProgress, StepsAndPackagerLines) {
  Feed({
      {"=====\nKelo 打包  App  1.0.0  (pyinstaller)\n", 2, "准备打包"},
      {"INFO: Building PYZ\n", 2, "准备打包"},                      // no step yet: nothing to move inside
      {"[1/4] 加密素材（Resources -> .dat）\n", 2, "加密素材（Resources -> .dat）"},  // 0 + 8/5 = 1.6 < 2
      {"[2/4] 准备入口脚本\n", 8 + 12.0 / 5, "准备入口脚本"},
      {"[4/4] 开始打包（pyinstaller）\n", 80 + 4, "开始打包（pyinstaller）"},
      {"INFO: checking Analysis\n", 84, "开始打包（pyinstaller）"},  // 80 + 0.12 × 20 is below the bar
      {"INFO: Building PYZ (ZlibArchive)\n", 80 + 0.35 * 20, "打包模块"},
      // the label changed; the step is still known, so later lines keep moving the bar
      {"INFO: Building PKG\nINFO: Building EXE from EXE-00.toc\n", 80 + 0.75 * 20, "生成 EXE"},  // furthest line of a batch
      {"INFO: Building PYZ\n", 80 + 0.75 * 20, "生成 EXE"},         // never back
      {"INFO: Building COLLECT\n", 80 + 0.9 * 20, "复制依赖"},
      {"打包完成：/p/dist\n", 100, "打包完成"},
  });
}

TEST(PublishProgress, MarkersWeightsAndBounds) {
  Feed({
      {"[3/4] 编译成 .pyd\n[2/4] earlier\n", 8 + 12.0 / 5, "earlier"},  // the last marker of a batch decides
      {"[3/0]   \n", 20 + 60.0 / 5, "earlier"},                         // n 0 counts as 4; empty text keeps the stage
      {"[6/10] x\n", 99, "x"},  // steps past four weigh 100 / n; the bar stops at 99 until done
  });
}

TEST(PublishProgress, ClampedBelowHundredUntilDone) {
  PublishProgress p;
  ApplyPublishOutput(p, "[9/10] x");
  EXPECT_DOUBLE_EQ(p.percent, 99);
  EXPECT_FALSE(p.done);
}

TEST(PublishProgress, FailuresAtLineStartOrAnywhere) {
  const struct {
    const char* text;
    bool failed;
  } cases[] = {
      {"[ERROR] 打包失败（返回码 1）\n", true},
      {"ok\nTraceback (most recent call last):\n", true},
      {"building FAILED: compile\n", true},
      {"[WARN] Cython 编译失败：需要 cython\n", true},
      {"note: [ERROR] inside a line\n", false},
      {"error: lower case is a packager's own word\n", false},
  };
  for (const auto& c : cases) {
    PublishProgress p;
    ApplyPublishOutput(p, "[2/4] x\n");
    ApplyPublishOutput(p, c.text);
    EXPECT_EQ(p.failed, c.failed) << c.text;
    if (c.failed) EXPECT_EQ(p.stage, "打包失败");
  }
}

}  // namespace
}  // namespace kelo::packaging
