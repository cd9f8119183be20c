#pragma once

// The handlers of the command table, one group per source file.

#include "kelo/commands/command_table.hpp"
#include "kelo/commands/invocation.hpp"
#include "../project/store_util.hpp"

namespace kelo::commands::handlers {

//! The text member of an object, or "" (the store's helper, shared by every handler file).
using project::store_util::Str;

// Project (cmd_project.cpp, cmd_build.cpp, cmd_check.cpp)
Outcome Version(Invocation& inv);
Outcome SchemaCmd(Invocation& inv);
Outcome Help(Invocation& inv);
Outcome New(Invocation& inv);
Outcome Info(Invocation& inv);
Outcome Get(Invocation& inv);
Outcome Save(Invocation& inv);
Outcome Build(Invocation& inv);
Outcome Run(Invocation& inv);
Outcome Check(Invocation& inv);
Outcome Batch(Invocation& inv);

// Forms (cmd_form.cpp)
Outcome FormList(Invocation& inv);
Outcome FormGet(Invocation& inv);
Outcome FormAdd(Invocation& inv);
Outcome FormSet(Invocation& inv);
Outcome FormDelete(Invocation& inv);
Outcome FormEntry(Invocation& inv);

// Widgets (cmd_widget.cpp, cmd_widget_var.cpp)
Outcome WidgetTypes(Invocation& inv);
Outcome WidgetList(Invocation& inv);
Outcome WidgetGet(Invocation& inv);
Outcome WidgetAdd(Invocation& inv);
Outcome WidgetSet(Invocation& inv);
Outcome WidgetDelete(Invocation& inv);
Outcome WidgetDup(Invocation& inv);
Outcome WidgetReorder(Invocation& inv);
Outcome WidgetVarList(Invocation& inv);
Outcome WidgetVarAdd(Invocation& inv);
Outcome WidgetVarSet(Invocation& inv);
Outcome WidgetVarDelete(Invocation& inv);

// Events and variables (cmd_event_var.cpp)
Outcome EventList(Invocation& inv);
Outcome EventBind(Invocation& inv);
Outcome EventUnbind(Invocation& inv);
Outcome EventSet(Invocation& inv);
Outcome VarList(Invocation& inv);
Outcome VarAdd(Invocation& inv);
Outcome VarSet(Invocation& inv);
Outcome VarDelete(Invocation& inv);

// Theme, files and templates (cmd_theme_template.cpp, cmd_file.cpp)
Outcome ThemeGet(Invocation& inv);
Outcome ThemeSet(Invocation& inv);
Outcome ThemeSkins(Invocation& inv);
Outcome FileList(Invocation& inv);
Outcome FileRead(Invocation& inv);
Outcome FileWrite(Invocation& inv);
Outcome FileDelete(Invocation& inv);
Outcome TemplateList(Invocation& inv);
Outcome TemplateShow(Invocation& inv);

// Web-service and drama projects (cmd_other.cpp): they answer that the project is not of
// their kind, or that their designer is not available yet.
Outcome ApiCommand(Invocation& inv);
Outcome AvgCommand(Invocation& inv);

}  // namespace kelo::commands::handlers
