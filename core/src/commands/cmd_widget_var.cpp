// Widget variable commands.
#include "handlers.hpp"
#include "kelo/codegen/python_emit.hpp"
#include "kelo/common/names.hpp"

namespace kelo::commands::handlers {
namespace {

using project::ProjectStore;

// Same lookup as in the widget commands; ref must name an existing widget in that form.
const Json& WidgetAt(ProjectStore& store, const WidgetRef& ref) {
  return *project::FindWidget(store.project().forms()[ref.form], ref.id);
}

// Returns the widget's name and its vars, or an empty array when it has no vars key.
Json VarsResult(ProjectStore& store, const WidgetRef& ref) {
  const Json& widget = WidgetAt(store, ref);
  return Json{{"name", Str(widget, "name")}, {"vars", widget.contains("vars") ? widget["vars"] : Json::array()}};
}

// Returns false when vars is missing or not an array; variables are matched by their id string.
bool HasVar(const Json& widget, const std::string& id) {
  if (!widget.contains("vars") || !widget["vars"].is_array()) return false;
  for (const Json& var : widget["vars"]) {
    if (Str(var, "id") == id) return true;
  }
  return false;
}

// The patch of --name, --type, --value and --map, checked before anything changes: the name
// becomes a Python name in variables.py, the type a Python type.
Expected<Json> VarPatch(Invocation& inv) {
  Json patch = Json::object();
  if (auto name = inv.args().Text("name")) {
    const std::string cleaned = names::CleanWidgetName(*name);
    // The keyword check runs on the cleaned name, but the patch stores the name exactly as given.
    if (codegen::IsPyKeyword(cleaned)) return Fail("BAD_NAME", "变量名不合法：" + *name, "不能用 Python 关键字做变量名");
    patch["name"] = *name;
  }
  if (auto type = inv.args().Text("type")) {
    if (*type != "int" && *type != "float" && *type != "str" && *type != "bool") {
      return Fail("BAD_TYPE", "--type 只能是 int / float / str / bool，收到 " + *type);
    }
    patch["type"] = *type;
  }
  if (auto value = inv.args().Text("value")) patch["value"] = *value;
  // --map given without a boolean value counts as true.
  if (inv.args().Has("map")) patch["mapToText"] = inv.args().Bool("map").value_or(true);
  return patch;
}

}  // namespace

Outcome WidgetVarList(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  auto ref = ResolveWidget(inv);
  if (!ref) return ref.failure();
  return VarsResult(inv.store(), *ref);
}

Outcome WidgetVarAdd(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  auto ref = ResolveWidget(inv);
  if (!ref) return ref.failure();
  // The patch is checked before AddWidgetVar, so a bad --name or --type adds no variable.
  auto patch = VarPatch(inv);
  if (!patch) return patch.failure();
  const Json* var = store.AddWidgetVar(ref->id);
  if (!var) return Fail("ERROR", "加不了变量");
  const std::string id = Str(*var, "id");
  // The new variable starts with the store's defaults and is patched only when something was
  // given.
  if (!patch->empty()) store.UpdateWidgetVar(ref->id, id, *patch);
  return VarsResult(store, *ref);
}

Outcome WidgetVarSet(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  auto ref = ResolveWidget(inv);
  if (!ref) return ref.failure();
  auto id = inv.args().Text("id");
  if (!id || id->empty()) return Fail("NO_ID", "缺少 --id（见 widget var list）");
  // The variable must exist before the patch is checked, so NO_VAR wins over BAD_NAME or BAD_TYPE.
  if (!HasVar(WidgetAt(store, *ref), *id)) {
    return Fail("NO_VAR", "控件 " + Str(WidgetAt(store, *ref), "name") + " 下没有变量 " + *id);
  }
  auto patch = VarPatch(inv);
  if (!patch) return patch.failure();
  if (!patch->empty()) store.UpdateWidgetVar(ref->id, *id, *patch);
  return VarsResult(store, *ref);
}

Outcome WidgetVarDelete(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  auto ref = ResolveWidget(inv);
  if (!ref) return ref.failure();
  auto id = inv.args().Text("id");
  if (!id || id->empty()) return Fail("NO_ID", "缺少 --id");
  if (!HasVar(WidgetAt(store, *ref), *id)) {
    return Fail("NO_VAR", "控件 " + Str(WidgetAt(store, *ref), "name") + " 下没有变量 " + *id);
  }
  // The reply lists the widget's remaining variables.
  store.DeleteWidgetVar(ref->id, *id);
  return VarsResult(store, *ref);
}

}  // namespace kelo::commands::handlers
