/*
 * Turns packager console output into a percentage and a stage label held in a PublishProgress, one
 * batch of text per call to ApplyPublishOutput. Each batch is checked for failure text first, then
 * for completion text. After that, the last "[k/n] stage" marker sets the current step and places
 * the percent a fifth of the way into that step. Batches without a marker can only push the
 * percent further inside the step already set, by matching known packager lines. The percent never
 * falls, and it stays within 1..99 until completion sets it to 100; once done, later batches are
 * ignored.
 */
#include "kelo/common/ascii.hpp"
#include "kelo/packaging/progress.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <regex>

namespace kelo::packaging {
namespace {

// Fixed weights for steps 1 to 4, summing to 100.
constexpr std::array<double, 4> kWeights = {8, 12, 60, 20};

double Weight(int step, int steps) {
  // Steps outside 1..4 share 100 evenly, so step 5 of 6 weighs about 16.7, while step 3 of any
  // count weighs 60.
  return step >= 1 && step <= 4 ? kWeights[step - 1] : 100.0 / steps;
}

// Sums the weights of the steps before this one; for example StepStart(3, 4) = 8 + 12 = 20.
double StepStart(int step, int steps) {
  double start = 0;
  for (int i = 1; i < step; ++i) start += Weight(i, steps);
  return start;
}

// Matches only where head begins a line (the start of the text or just after a '\n'), not
// somewhere in the middle of a line.
bool LineStartsWith(std::string_view text, std::string_view head) {
  size_t at = 0;
  while (at < text.size()) {
    if (text.substr(at, head.size()) == head) return true;
    const size_t nl = text.find('\n', at);
    if (nl == std::string_view::npos) break;
    at = nl + 1;
  }
  return false;
}

// One packager milestone: either text matches the lowercased batch, fraction is how far into the
// current step it sits, and label becomes the stage.
struct PackagerLine {
  std::array<std::string_view, 2> texts;
  double fraction;
  std::string_view label;
};

// Lines the packagers print on their way, in the order they come.
constexpr std::array<PackagerLine, 5> kPackagerLines = {{
    {{"checking analysis", "loading module hook"}, 0.12, "分析依赖"},
    {{"building pyz", "processing standard module hook"}, 0.35, "打包模块"},
    {{"building pkg", "building because "}, 0.55, "打包资源"},
    {{"building exe from exe-00", "updating resource type"}, 0.75, "生成 EXE"},
    {{"building collect", "copying "}, 0.9, "复制依赖"},
}};

std::string Trim(std::string text) {
  const auto not_space = [](unsigned char c) { return !std::isspace(c); };
  text.erase(text.begin(), std::find_if(text.begin(), text.end(), not_space));
  text.erase(std::find_if(text.rbegin(), text.rend(), not_space).base(), text.end());
  return text;
}

// The cap of 99 leaves 100 to the completion branch alone, and max keeps the percent from moving
// backwards.
void Raise(PublishProgress& p, double target) {
  target = std::clamp(target, 1.0, 99.0);
  p.percent = std::max(p.percent, target);
}

}  // namespace

void ApplyPublishOutput(PublishProgress& p, std::string_view text) {
  if (p.done) return;
  // Failure is tested before success, so a batch that holds both counts as failed.
  if (LineStartsWith(text, "[ERROR]") || LineStartsWith(text, "Traceback (most recent call last):") ||
      text.find("FAILED:") != std::string_view::npos || text.find("Cython 编译失败") != std::string_view::npos) {
    p.stage = "打包失败";
    p.failed = true;
    return;
  }
  if (text.find("打包完成：") != std::string_view::npos || text.find("BUILD_OK") != std::string_view::npos) {
    p.percent = 100;
    p.stage = "打包完成";
    p.done = true;
    return;
  }
  // Up to three digits for k and n, and the rest of that line as the stage text; only the last
  // match in the batch is used.
  static const std::regex kMarker(R"(\[(\d{1,3})/(\d{1,3})\]([^\r\n]*))");
  const std::string batch(text);
  std::smatch last;
  bool found = false;
  for (std::sregex_iterator it(batch.begin(), batch.end(), kMarker), end; it != end; ++it) {
    last = *it;
    found = true;
  }
  if (found) {
    const int k = std::stoi(last[1].str());
    int n = std::stoi(last[2].str());
    // A total of 0 is read as 4, so Weight never divides by zero.
    if (n == 0) n = 4;
    const double start = StepStart(k, n);
    // For example "[3/4] Building" gives start 20 and weight 60, so the percent rises to at least
    // 32.
    Raise(p, start + Weight(k, n) / 5);
    const std::string stage = Trim(last[3].str());
    // An empty stage text keeps the previous label.
    if (!stage.empty()) p.stage = stage;
    p.step = k;
    p.steps = n;
    return;
  }
  // Without a marker: the furthest known packager line of this batch, inside the current step.
  if (p.step == 0) return;
  const std::string lower = ascii::Lower(text);
  const PackagerLine* furthest = nullptr;
  // Entries are in output order and a later match overwrites an earlier one, so the furthest
  // milestone seen in the batch wins.
  for (const auto& line : kPackagerLines) {
    for (std::string_view t : line.texts) {
      if (lower.find(t) != std::string::npos) furthest = &line;
    }
  }
  if (!furthest) return;
  // For example step 3 of 4 with "building pkg" gives 20 + 0.55 × 60 = 53.
  const double target = StepStart(p.step, p.steps) + furthest->fraction * Weight(p.step, p.steps);
  // The clamped target is compared the same way Raise clamps it, so the label changes only when
  // the percent actually rises.
  if (std::clamp(target, 1.0, 99.0) > p.percent) {
    Raise(p, target);
    p.stage = std::string(furthest->label);
  }
}

}  // namespace kelo::packaging
