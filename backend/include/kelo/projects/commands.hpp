#pragma once

// The project the host holds open for the editor, and the commands that reach it: opening and
// closing it, and running one project command line against it (the assistant's way of editing).

#include <memory>

#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"
#include "kelo/files/disk_fs.hpp"
#include "kelo/host/command.hpp"
#include "kelo/platform/system_time.hpp"
#include "kelo/project/project_store.hpp"
#include "kelo/projects/editor_mark.hpp"

namespace kelo::projects {

//! An open project with the file system, clock and random source its store uses.
struct OpenProject {
  files::DiskFs fs;
  platform::SystemClock clock;
  platform::SystemRandom random;
  std::unique_ptr<project::ProjectStore> store;
  //! Tells the command line that this editor has the project open.
  std::unique_ptr<EditorMark> mark;
};

//! project_open {dir, lang?} → {dir, revision, project, warnings, readOnly}: opens the folder as
//! the editor's project (replacing one already open); "NOT_PROJECT" or the load error otherwise.
//! `readOnly`: the folder takes no writes (saving will fail).
//! `warnings` holds a text for each of the project's BackUp and Resources folders that is a
//! link out of the project (the commands refuse to go through it, backups included).
Result<Json> ProjectOpenCommand(host::CommandContext& ctx, const Json& args);

//! project_create {name, parent, template, runtime?, lang?} → the state of `store_state`
//! (complete): creates "<parent>/<name>" from the template and opens it as the editor's project;
//! "BAD_NAME", "EXISTS" or the write error otherwise.
Result<Json> ProjectCreateCommand(host::CommandContext& ctx, const Json& args);

//! store_op {op, args} → {value, state}: runs one store operation on the editor's project; the
//! state carries the forms the operation may have changed. Emits "store:change" {revision,
//! forms} (forms null: every form) for other views of the project.
Result<Json> StoreOpCommand(host::CommandContext& ctx, const Json& args);

//! store_state {forms?} → the editor's view of the store with the named forms, or every form.
Result<Json> StoreStateCommand(host::CommandContext& ctx, const Json& args);

//! project_close {} → null.
Result<Json> ProjectCloseCommand(host::CommandContext& ctx, const Json& args);

//! project_command {line, lang?} → the command's result envelope (a failing command is an
//! envelope with ok false, never an error of this host command). Without an open project the
//! envelope says "NO_PROJECT"; `new`, `batch` and `run` are refused.
Result<Json> ProjectCommandCommand(host::CommandContext& ctx, const Json& args);

}  // namespace kelo::projects
