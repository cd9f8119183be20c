/*
 * Guesses whether a Python text indents with tabs and how wide its indent step is, looking at no
 * more than the first 300 lines. Walking through the code lines, it records how much the
 * indentation grows each time it increases, up to 40 increases, and picks the most frequent step.
 * On a tie, a multiple of 4 wins over a step that is not, so {2:5, 4:5} picks 4. Tabs are chosen
 * when more indented code lines start with a tab than with something else. The width is set to 2
 * only for an even step that is not a multiple of 4, so steps of 2 and 6 both give 2.
 */
#include "kelo/editor/indentation.hpp"

#include <map>

#include "kelo/codegen/python_lines.hpp"

namespace kelo::editor {

IndentStyle DetectIndent(std::string_view text) {
  constexpr size_t kLines = 300;
  constexpr int kSteps = 40;
  std::vector<std::string> lines = codegen::SplitPythonLines(text);
  if (lines.size() > kLines) lines.resize(kLines);
  const std::vector<codegen::PyLine> scan = codegen::ScanPythonLines(lines);

  std::map<int, int> counts;
  int seen = 0;
  int previous = 0;
  int tab_lines = 0;
  int space_lines = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Blank lines, comments and continuation lines are skipped, so they neither count nor reset
    // `previous`.
    if (scan[i].kind != codegen::PyLineKind::Code) continue;
    const int width = scan[i].indent;
    // Only the first character of an indented line decides whether it counts as a tab line or a
    // space line.
    if (width > 0) (lines[i][0] == '\t' ? tab_lines : space_lines) += 1;
    // Decreases in indentation are not counted; the next increase is measured from the dedented
    // level.
    if (width > previous && seen < kSteps) {
      ++counts[width - previous];
      ++seen;
    }
    previous = width;
  }
  int best = 0;
  int best_count = 0;
  for (const auto& [step, n] : counts) {
    if (n > best_count || (n == best_count && step % 4 == 0 && best % 4 != 0)) {
      best = step;
      best_count = n;
    }
  }
  IndentStyle style;
  style.tabs = tab_lines > space_lines;
  // With tabs, the width is 4 whatever step was found.
  if (style.tabs) style.width = 4;
  else if (best != 0 && best % 4 != 0 && best % 2 == 0) style.width = 2;
  return style;
}

}  // namespace kelo::editor
