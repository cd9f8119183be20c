#pragma once

// Names the generator gives to files, functions and handlers of a desktop project. Other parts
// (the store when it moves handler files, the code editor, importers) ask here instead of
// repeating the rules.

#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/json.hpp"

namespace kelo::codegen {

//! Snake-case key of a form name: cleaned (fallback "form"), "_" between a lower-case letter or
//! digit and a capital and between a run of capitals and a capital followed by a lower-case
//! letter, lower-cased, runs of "_" collapsed. `LoginForm` gives `login_form`.
std::string FormKey(std::string_view form_name);

//! The key in `build_{fkey}` / `open_{fkey}`: the form key, `main_form` for `main`.
std::string FunctionKey(std::string_view form_name);

//! Module name of the first form: the cleaned project name (fallback `Form1`, NFKC-normalised so
//! that the file and the import name agree). A name that would take over another module of the
//! project or of Python (main, fun, theme, variables, app, project, console_main, __init__,
//! kelo_modules, kelo_compat, tkinter, MultiPage, MenuList, ButtonNav, kelo_systray in any case;
//! a keyword; a standard-library module) gets `Main`; one equal to another form's cleaned name
//! (ignoring case) then gets `_main`.
std::string MainModuleName(const Json& project);

//! Module name of the form at `index` of the project's `forms`: the main module name for the
//! first, else the cleaned form name (fallback `Form1`) with `Form` appended when it is `main`,
//! one of the names above, or the main module name (all ignoring case). A later form whose module
//! name an earlier form already has (ignoring case) gets "_2", "_3", ….
std::string FormModuleName(const Json& project, size_t index);

//! The module name the form asks for, before that numbering: two forms with the same base
//! would otherwise write the same files.
std::string FormModuleBase(const Json& project, size_t index);

//! Every name the generator derives for one form.
struct FormNames {
  std::string name;     //!< the form's `name` as stored
  std::string module;   //!< UI module without ".py"
  std::string key;      //!< form key (snake case)
  std::string fkey;     //!< function key
  std::string ui_rel;   //!< "{module}.py"
  std::string cmd_rel;  //!< "{module}_cmd.py"
};

//! The names of every form, in `forms` order.
std::vector<FormNames> AllFormNames(const Json& project);

//! `{key}_load`.
std::string LoadHandlerName(const FormNames& form);
//! `{formName}_{id}_click` for a menu item and `{formName}_tray_{id}_click` for a tray item; the
//! parts are cleaned so that the result is an identifier.
std::string MenuHandlerName(std::string_view form_name, std::string_view item_id);
std::string TrayHandlerName(std::string_view form_name, std::string_view item_id);

//! A handler name from the document as it can be written into code: trimmed; empty when it is
//! not a Python identifier, is a keyword, or is a name the handler module itself defines
//! (`Fun`, `v`, `uiName`). An empty answer means the event is not wired and gets no stub.
std::string UsableHandlerName(std::string_view stored);

//! Maps a handler file name from an older project: `{cleanFormName}_cmd.py` (ignoring case) of a
//! form becomes that form's current handler file; other names stay as they are.
std::string CurrentHandlerFile(const Json& project, std::string_view file_name);

}  // namespace kelo::codegen
