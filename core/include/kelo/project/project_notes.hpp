#pragma once

// The project notes file: a Markdown overview of the project (its forms, their sizes and every
// widget's place in pixels) that a learner can hand in or keep beside the code.

#include <string>
#include <string_view>

#include "kelo/common/json.hpp"

namespace kelo::project {

//! The notes file's name at the project root.
inline constexpr std::string_view kProjectNotesFile = "项目说明.md";

//! The notes of a (normalised) project document: the title, the form and variable counts, then
//! per form "### name（W×H）" and one line per widget with its resolved pixel box ("（比例定位）"
//! after widgets with a relative axis), or "_暂无控件_" for an empty form.
std::string ProjectNotes(const Json& project);

}  // namespace kelo::project
