#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/result.hpp"

namespace kelo::python {

//! True when `python` can import `module`. The name is handed to the interpreter as an
//! argument, never pasted into code, so no name can make it run anything.
bool HasPythonModule(const std::string& python, const std::string& module);

//! Why pip cannot install into `python`, or empty when it can: "broken" (the interpreter does
//! not run), "no-pip", or "system" (a system interpreter whose packages the system's package
//! manager owns: outside a virtual environment, with the EXTERNALLY-MANAGED marker; pip refuses).
std::string PipInstallBlocker(const std::string& python);

//! The arguments after the interpreter for one pip install: the fixed options, the trimmed
//! non-empty extra arguments, then the package. A package that starts with "-" would be read as
//! an option and is refused.
Result<std::vector<std::string>> PipInstallArguments(const std::string& pkg,
                                                     const std::vector<std::string>& extra_args);

//! Why a pip install failed, from its error output: "no-distribution", "permission", "network"
//! or "other" (first match in that order, case ignored).
std::string ClassifyPipFailure(std::string_view errors);

//! One automatic retry of a failed install: what the console announces and the extra arguments.
struct PipRetryStep {
  std::string label;
  std::vector<std::string> extra_args;
};

//! The retries for a failure of `kind` when installing `pkg`, in order; none for "permission".
std::vector<PipRetryStep> PipRetrySteps(std::string_view kind, std::string_view pkg);

}  // namespace kelo::python
