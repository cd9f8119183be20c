#pragma once

// The generated UI module of one form (`{module}.py`, readonly) and the handlers its code calls,
// which the user-owned `{module}_cmd.py` must define.

#include <string>
#include <vector>

#include "kelo/codegen/handler_merge.hpp"
#include "kelo/codegen/module_names.hpp"
#include "kelo/common/json.hpp"
#include "kelo/common/text.hpp"

namespace kelo::codegen {

//! The text of the UI module of the form at `index` of the project's `forms`. `names` are the
//! names of all forms (`AllFormNames`); `is_entry` marks the form `main.py` builds.
std::string GenerateFormModule(const Json& project, size_t index, const std::vector<FormNames>& names,
                               text::Lang lang, bool is_entry);

//! Handlers the form's module calls, in stub order: the load handler, the close, key-down and
//! key-up handlers when bound, the menu items, the tray items (entry form), then every bound
//! event of every widget in list order. Each name once; names that cannot be written as Python
//! names are left out (their events are not wired either).
std::vector<ExpectedHandler> ExpectedHandlers(const Json& project, size_t index,
                                              const std::vector<FormNames>& names, text::Lang lang,
                                              bool is_entry);

//! True when the form module uses an extension or runtime module: "MultiPage", "MenuList",
//! "ButtonNav", "kelo_modules", "kelo_systray".
bool FormUsesModule(const Json& project, size_t index, bool is_entry, std::string_view module);

}  // namespace kelo::codegen
