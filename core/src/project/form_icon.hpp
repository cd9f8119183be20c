#pragma once

// Setting a form's window icon from an image the user chose: an .ico is copied, a .png is
// wrapped into an icon file; either lands in Resources/ under the form's icon name. The preset
// glyph icons arrive as PNG bytes drawn by the page and take the same way.

#include <string_view>

#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"
#include "kelo/project/project_store.hpp"

namespace kelo::project {

//! Writes the icon made from the file at `path` (absolute, or relative to the project folder)
//! to the active form's icon file and sets its `icon` to that path, as one step. {icon}.
Result<Json> SetFormIcon(ProjectStore& store, std::string_view path);

//! The same from image bytes the page made (a preset glyph drawn as a PNG): an icon file or a
//! PNG, anything else refused.
Result<Json> SetFormIconBytes(ProjectStore& store, std::string_view bytes);

}  // namespace kelo::project
