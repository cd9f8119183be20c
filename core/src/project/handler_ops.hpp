#pragma once

// The store operations of the event panel that also touch the form's handler file: unbinding
// with or without its function, adding a form call or a key check to a handler, and finding the
// bound handlers that edits in the code view deleted. The document changes through the store;
// the handler file (user-owned) is read and written through the store's `Fs`.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"
#include "kelo/project/project_store.hpp"

namespace kelo::project::handler_ops {

//! An event of the active form: a widget's (`widget_id` set) or the form's own.
struct Binding {
  std::optional<std::string> widget_id;
  std::string key;
};

//! The bound handler of an event: {name, file, where, others} (others = how many other bindings
//! of the project use the same name), or null when the event is not bound.
Json HandlerUse(const ProjectStore& store, const Binding& binding);

//! Unbinds the event; with `delete_code` also removes the handler's function from the handler
//! file, which is refused while other bindings still call it. {name, removed}.
Result<Json> Unbind(ProjectStore& store, const Binding& binding, bool delete_code);

//! Binds the event when needed and adds `Fun.PopupUIDialog` ("popup"), `Fun.GoToUI` ("goto") or
//! `Fun.LoadUIInWidget` ("load", into the container `host_widget`) for the form `target` at the
//! top of its handler. {name, rel, line, message}.
Result<Json> InsertFormCall(ProjectStore& store, const Binding& binding, std::string_view call,
                            std::string_view target, std::string_view host_widget);

//! Binds the form's key event (`keydown` or `keyup`) when needed and adds a check of the key
//! `keysym` (cleaned first) at the end of its handler. {name, rel, line, message}.
Result<Json> InsertKeyCheck(ProjectStore& store, std::string_view key, std::string_view keysym);

//! For each form whose handler file is among `edits` ([{rel, content}]): the handlers bound on
//! that form (the load handler excepted) that the saved file defines and the edited text no
//! longer does. [{formId, form, rel, names}], forms without any left out.
Json DeletedHandlers(const ProjectStore& store, const Json& edits);

//! Removes, as one undo step, every binding of the form `form_id` (its widgets' events and its
//! own) whose handler is one of `names`, then returns to the active form; the number removed.
size_t UnbindNamed(ProjectStore& store, std::string_view form_id, const std::set<std::string>& names);

}  // namespace kelo::project::handler_ops
