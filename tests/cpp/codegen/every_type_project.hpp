#pragma once

#include <string>
#include <vector>

#include "kelo/common/json.hpp"

namespace kelo::codegen::testing {

//! A project holding one widget of every catalog type, each also as a disabled, hidden copy,
//! every event of each bound to a handler, containers embedding a second form, a menu with
//! shortcuts, extension widgets with content and a tray on the entry form.
Json EveryTypeProject();

}  // namespace kelo::codegen::testing
