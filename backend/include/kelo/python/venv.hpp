#pragma once

#include <filesystem>
#include <string>

#include "kelo/common/result.hpp"

namespace kelo::python {

//! Creates the virtual environment `parent`/`name` with `base_python` and answers the path of
//! its interpreter. An environment already there is reused; a folder that holds an interpreter
//! but is not an environment is refused. Errors are the user's messages.
Result<std::filesystem::path> CreateVenv(const std::string& base_python, const std::string& parent,
                                         const std::string& name);

}  // namespace kelo::python
