#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"

namespace kelo::python {

//! What one check run answered.
struct AiCheckResult {
  std::string stdout_text;
  std::string stderr_text;
  std::optional<int> code;  //!< empty when the run was killed
  bool timed_out = false;

  Json ToJson() const;  //!< {stdout, stderr, code, timedOut}
};

//! How long a check may run before it is killed.
inline constexpr std::chrono::milliseconds kAiCheckLimit{25000};

//! Writes `script` as _kelo_aicheck.py in `dir`, runs it with `python` there (input closed,
//! both outputs collected while it runs), removes it again and answers what it printed. After
//! `limit` the run and everything it started is killed.
Result<AiCheckResult> AiCheck(const std::string& python, const std::string& dir,
                              const std::string& script,
                              std::chrono::milliseconds limit = kAiCheckLimit);

}  // namespace kelo::python
