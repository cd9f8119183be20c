#pragma once

// The packaging bar: follows the build driver's console text. Step lines "[k/n] stage" move it
// to the start of their step plus a fifth of the step's span (weights 8, 12, 60 and 20 for the
// four steps); known packager lines move it further inside the current step; an error line
// fails it and "打包完成：" ends it at 100. The percentage never decreases.

#include <string>
#include <string_view>

namespace kelo::packaging {

struct PublishProgress {
  double percent = 2;
  std::string stage = "准备打包";
  bool failed = false;
  bool done = false;
  //! The step the driver announced last (0 before the first) and its step count.
  int step = 0;
  int steps = 4;
};

//! Applies one batch of console text (any number of lines, possibly partial ones).
void ApplyPublishOutput(PublishProgress& progress, std::string_view text);

}  // namespace kelo::packaging
