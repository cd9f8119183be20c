#pragma once

// What a folder is, before the launcher opens it: a current project (with its project file's
// text), an interactive-drama folder, a project of the 1.x generation (with its form names), an
// old game project, or nothing recognised. The probe only reads and never fails.

#include <string_view>

#include "kelo/common/json.hpp"

namespace kelo::legacy {

//! The probe record {path, name, file, kind, runtime?, legacyForms} of the folder `dir`.
Json ProbeProject(std::string_view dir);

}  // namespace kelo::legacy
