#pragma once

// The generator's file and module names as the store needs them (which files belong to which
// form, what a rename or a deletion leaves behind). One place, so that the store never computes
// a name differently from the generator that writes the files.

#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/json.hpp"
#include "kelo/project/document.hpp"

namespace kelo::project::store_names {

//! Snake-case form key ("Form1" → "form1", "LoginForm" → "login_form").
std::string FormKey(std::string_view form_name);

//! Module name of the first form (from the project name).
std::string MainModuleName(const Project& project);

//! The UI module names (without ".py") of all forms, in `forms` order.
std::vector<std::string> FormModuleNames(const Project& project);

//! Module name of the form at `index` of the project's forms.
std::string FormModuleName(const Project& project, size_t index);
//! The module name the form asks for before clashes are numbered (see codegen::FormModuleBase).
std::string FormModuleBase(const Project& project, size_t index);

//! The module name the form at `index` would have if it were not the first form.
std::string NonFirstModuleName(const Project& project, size_t index);

//! "{module}_cmd.py", the user-owned handler file of the form at `index`.
std::string HandlerFile(const Project& project, size_t index);

//! The files the generator writes for a form with that module name (never the handler file):
//! "{module}.py", "templates/{module}.html", "{module}_web.py".
std::vector<std::string> GeneratedFormFiles(std::string_view module);

//! True when the text carries the header of a file the generator writes (so clean-up may
//! remove it). User-owned files never carry it.
bool LooksGenerated(std::string_view text);

}  // namespace kelo::project::store_names
