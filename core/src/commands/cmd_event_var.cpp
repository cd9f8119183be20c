// Event binding and project variable commands.
#include "handlers.hpp"
#include "kelo/commands/suggest.hpp"
#include "kelo/catalog/catalog.hpp"
#include "kelo/codegen/module_names.hpp"

namespace kelo::commands::handlers {
namespace {

using project::ProjectStore;

// Expects `ref` to name a widget that exists in that form, as ResolveWidget gives it; the result
// points into the store's project JSON, so the handlers below call this again after each store
// change to read the updated widget.
const Json& WidgetAt(ProjectStore& store, const WidgetRef& ref) {
  return *project::FindWidget(store.project().forms()[ref.form], ref.id);
}

// Keeps only keys bound to a non-empty string, so {"click":"Button1_click","change":""} gives
// {"click":"Button1_click"}; a widget with no events object, or a non-object one, gives an empty
// object.
Json BoundEvents(const Json& widget) {
  Json events = Json::object();
  if (!widget.contains("events") || !widget["events"].is_object()) return events;
  for (const auto& [key, fn] : widget["events"].items()) {
    if (fn.is_string() && !fn.get<std::string>().empty()) events[key] = fn;
  }
  return events;
}

// One row per project variable with just these five fields; anything else a variable holds is left
// out.
Json VarRows(const ProjectStore& store) {
  Json rows = Json::array();
  for (const Json& var : store.project().json()["variables"]) {
    rows.push_back(Json{{"id", Str(var, "id")},
                        {"name", Str(var, "name")},
                        {"type", Str(var, "type")},
                        {"value", Str(var, "value")},
                        {"comment", Str(var, "comment")}});
  }
  return rows;
}

// The variable named (then with the id) `name`, or null.
const Json* FindVar(const ProjectStore& store, const std::string& name) {
  // Two passes rather than one, so a name match anywhere in the list beats an id match that comes
  // earlier.
  const Json& vars = store.project().json()["variables"];
  for (const Json& var : vars) {
    if (Str(var, "name") == name) return &var;
  }
  for (const Json& var : vars) {
    if (Str(var, "id") == name) return &var;
  }
  return nullptr;
}

// --new-name/--name, --type, --value, --comment, checked before anything changes: the name
// becomes a Python name in variables.py and the type a Python annotation.
Expected<Json> ProjectVarPatch(Invocation& inv, const char* name_flag) {
  // Holds only the flags that were given, so an empty object means nothing to change; VarAdd
  // passes "name" and VarSet "new-name", because in VarSet --name picks the variable.
  Json patch = Json::object();
  if (auto name = inv.args().Text(name_flag)) {
    if (!IsHandlerName(*name)) {
      return Fail("BAD_NAME", "变量名不合法：" + *name, "变量名只能用英文字母、数字和下划线，不能以数字开头");
    }
    patch["name"] = *name;
  }
  if (auto type = inv.args().Text("type")) {
    // Only the type is checked: --value is stored as given text, whatever the type says.
    if (*type != "int" && *type != "float" && *type != "str" && *type != "bool" && *type != "list") {
      return Fail("BAD_TYPE", "--type 只能是 int / float / str / bool / list，收到 " + *type);
    }
    patch["type"] = *type;
  }
  if (auto value = inv.args().Text("value")) patch["value"] = *value;
  if (auto comment = inv.args().Text("comment")) patch["comment"] = *comment;
  return patch;
}

}  // namespace

// --widget wins over --form, and with neither flag every form is in scope; a widget filter still
// keeps its whole form in scope for the form-level rows.
Outcome EventList(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  const bool keys = inv.args().Bool("keys").value_or(false);
  const Json& forms = store.project().forms();
  std::vector<size_t> scope;
  std::optional<std::string> only_widget;
  if (inv.args().Text("widget")) {
    auto ref = ResolveWidget(inv);
    if (!ref) return ref.failure();
    scope.push_back(ref->form);
    only_widget = ref->id;
  } else if (inv.args().Text("form")) {
    auto form = ResolveForm(inv);
    if (!form) return form.failure();
    scope.push_back(*form);
  } else {
    for (size_t i = 0; i < forms.size(); ++i) scope.push_back(i);
  }
  // Computed for every form in project order, so names[f] lines up with forms[f] even when the
  // scope is one form.
  const std::vector<codegen::FormNames> names = codegen::AllFormNames(store.project().json());
  Json events = Json::array();
  Json form_events = Json::array();
  for (size_t f : scope) {
    for (const Json& w : forms[f]["widgets"]) {
      if (only_widget && Str(w, "id") != *only_widget) continue;
      Json bound = BoundEvents(w);
      // Without --keys, widgets with nothing bound are left out; with --keys every widget is
      // listed, so its available keys show even before anything is bound.
      if (bound.empty() && !keys) continue;
      Json row = Json{{"form", Str(forms[f], "name")}, {"widget", Str(w, "name")}, {"type", Str(w, "type")}, {"events", bound}};
      if (keys) {
        Json list = Json::array();
        // A type the catalog does not know yields an empty keys list rather than an error.
        if (const catalog::WidgetType* type = catalog::Catalog::Builtin().Find(Str(w, "type"))) {
          for (const catalog::EventDef& event : type->events) list.push_back(event.key);
        }
        row["keys"] = std::move(list);
      }
      events.push_back(std::move(row));
    }
    // One load-handler row per form in scope, added even when no widget of the form had a row.
    form_events.push_back(Json{{"form", Str(forms[f], "name")}, {"load", codegen::LoadHandlerName(names[f])}});
  }
  return Json{{"events", std::move(events)}, {"formEvents", std::move(form_events)}};
}

Outcome EventBind(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  auto ref = ResolveWidget(inv);
  if (!ref) return ref.failure();
  auto key = inv.args().Text("key");
  if (!key || key->empty()) return Fail("NO_KEY", "缺少 --key（事件键，如 click）", "kelo event list --widget X --keys 看可选键");
  auto fn = inv.args().Text("fn");
  // The --fn name is checked before anything in the store changes.
  if (fn && !IsHandlerName(*fn)) return Fail("BAD_FN", "函数名不合法：" + *fn);
  const Json& before = WidgetAt(store, *ref);
  const std::string widget_name = Str(before, "name");
  // A key the type does not list would be bound under a name the generated code never calls.
  if (const catalog::WidgetType* type = catalog::Catalog::Builtin().Find(Str(before, "type"));
      type && !type->FindEvent(*key)) {
    std::vector<std::string> keys;
    for (const catalog::EventDef& event : type->events) keys.push_back(event.key);
    // The closest key, if any, leads the hint, and all valid keys follow it.
    const std::vector<std::string> close = ClosestWords(*key, keys);
    std::string hint = close.empty() ? "" : "是不是 " + close.front() + "？";
    hint += "可选：" + JoinNames(keys);
    return Fail("BAD_KEY", type->type + " 没有事件键 " + *key, hint);
  }
  // An existing binding for this key is reused by BindEvent, so the check below only applies when
  // a fresh name would be built from widget name and key.
  const std::string existing = before.contains("events") ? Str(before["events"], *key) : "";
  // The handler name becomes Python code: a key that cannot be part of a name is refused.
  if (!fn && existing.empty() && !IsHandlerName(widget_name + "_" + *key)) {
    return Fail("BAD_KEY", "事件键不合法：" + *key, "kelo event list --widget X --keys 看可选键");
  }
  // BindEvent returns the handler name it bound, or an empty string on failure.
  std::string name = store.BindEvent(ref->id, *key);
  if (name.empty()) return Fail("BIND_FAILED", "绑定 " + widget_name + "." + *key + " 失败");
  // When --fn differs from the name BindEvent chose, the binding is overwritten, so the reply
  // reports the name actually stored.
  if (fn && *fn != name) {
    store.SetEvent(ref->id, *key, *fn);
    name = *fn;
  }
  const Json& widget = WidgetAt(store, *ref);
  Json data = Json{{"widget", widget_name}, {"key", *key}, {"fn", name}, {"events", BoundEvents(widget)}};
  // Only types the catalog does not know reach here with an unlisted key; for known types such a
  // key was refused above.
  if (!catalog::Catalog::Builtin().Find(Str(widget, "type"))) {
    data["warnings"] = Json::array({Str(widget, "type") + " 没有列出事件键 " + *key + "，仍按你的要求绑定（生成代码时可能不会绑定）"});
  }
  return data;
}

// A key bound to an empty string counts as not bound, because BoundEvents drops it, so unbinding
// it is refused.
Outcome EventUnbind(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  auto ref = ResolveWidget(inv);
  if (!ref) return ref.failure();
  auto key = inv.args().Text("key");
  if (!key || key->empty()) return Fail("NO_KEY", "缺少 --key");
  const std::string widget_name = Str(WidgetAt(store, *ref), "name");
  if (!BoundEvents(WidgetAt(store, *ref)).contains(*key)) return Fail("NO_BINDING", widget_name + " 没有绑定 " + *key);
  store.UnbindEvent(ref->id, *key);
  return Json{{"widget", widget_name}, {"events", BoundEvents(WidgetAt(store, *ref))}};
}

// Unlike EventBind, the key is not checked against the catalog and no name is made up: --fn is
// required.
Outcome EventSet(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  auto ref = ResolveWidget(inv);
  if (!ref) return ref.failure();
  auto key = inv.args().Text("key");
  auto fn = inv.args().Text("fn");
  if (!key || key->empty() || !fn || fn->empty()) return Fail("NO_ARG", "需要 --key 和 --fn");
  if (!IsHandlerName(*fn)) return Fail("BAD_FN", "函数名不合法：" + *fn);
  store.SetEvent(ref->id, *key, *fn);
  const Json& widget = WidgetAt(store, *ref);
  return Json{{"widget", Str(widget, "name")}, {"events", BoundEvents(widget)}};
}

Outcome VarList(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  return Json{{"vars", VarRows(inv.store())}};
}

// The patch is built and checked before AddVar, so a bad --name or --type adds no variable; the
// new variable is then updated by its id.
Outcome VarAdd(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  auto patch = ProjectVarPatch(inv, "name");
  if (!patch) return patch.failure();
  const std::string id = Str(store.AddVar(), "id");
  if (!patch->empty()) store.UpdateVar(id, *patch);
  return Json{{"vars", VarRows(store)}};
}

// --name finds the variable by name or id, and --new-name renames it.
Outcome VarSet(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  auto name = inv.args().Text("name");
  if (!name || name->empty()) return Fail("NO_NAME", "缺少 --name");
  const Json* var = FindVar(store, *name);
  if (!var) {
    // The hint lists existing names only, although an id is also accepted.
    std::vector<std::string> names;
    for (const Json& v : store.project().json()["variables"]) names.push_back(Str(v, "name"));
    return Fail("NO_VAR", "没有变量 " + *name, "现有：" + JoinNames(names));
  }
  const std::string id = Str(*var, "id");
  auto patch = ProjectVarPatch(inv, "new-name");
  if (!patch) return patch.failure();
  if (!patch->empty()) store.UpdateVar(id, *patch);
  return Json{{"vars", VarRows(store)}};
}

Outcome VarDelete(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  auto name = inv.args().Text("name");
  if (!name || name->empty()) return Fail("NO_NAME", "缺少 --name");
  const Json* var = FindVar(store, *name);
  if (!var) return Fail("NO_VAR", "没有变量 " + *name);
  // Deletion goes by id even when the variable was found by name.
  store.DeleteVar(Str(*var, "id"));
  return Json{{"vars", VarRows(store)}};
}

}  // namespace kelo::commands::handlers
