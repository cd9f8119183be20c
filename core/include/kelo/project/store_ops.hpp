#pragma once

// Store operations by name: the one table through which the editor's screens change the open
// project. Each row names a `ProjectStore` method, the arguments it reads and which part of the
// document it may touch, so that the host can tell the page what to redraw without sending the
// whole project after every edit.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"
#include "kelo/project/project_store.hpp"

namespace kelo::project {

//! Which forms an operation may have changed.
enum class OpScope {
  None,    //!< nothing of the document (selection, memo, generation)
  Active,  //!< the active form before and after the operation
  Forms,   //!< the form list itself (adding, deleting, reordering forms)
  All,     //!< anything (reload, themes)
  Listed,  //!< the forms the operation itself names (undo, redo: the forms the step changed)
};

//! What one operation did: its value and the forms to redraw (every form when `all`).
struct OpOutcome {
  Json value;
  bool all = false;
  std::vector<std::string> forms;
};

//! Runs the operation `op` with `args` on `store`. Unknown operations and arguments of the wrong
//! shape fail with a message naming them; the store is then unchanged.
Result<OpOutcome> RunStoreOp(ProjectStore& store, std::string_view op, const Json& args);

//! Names of every operation, in table order (the page's API module is checked against them).
std::vector<std::string_view> StoreOpNames();

//! The editor's view of the store: revision, dirty flag, history, selection, the document's
//! top-level members without `forms`, the form order, and the forms named (every form when
//! `forms` is empty and `all` is set).
Json StoreState(const ProjectStore& store, bool all, const std::vector<std::string>& forms);

}  // namespace kelo::project
