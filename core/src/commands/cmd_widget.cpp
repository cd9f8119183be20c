// Widget commands (the widget variables are in cmd_widget_var.cpp).
#include <algorithm>
#include <cmath>

#include "handlers.hpp"
#include "kelo/catalog/catalog.hpp"
#include "kelo/commands/fun_help.hpp"
#include "kelo/project/geometry.hpp"
#include "kelo/project/widget_names.hpp"

namespace kelo::commands::handlers {
namespace {

using project::ProjectStore;

// Strings come back bare and anything else as its JSON text. For example, 3 gives "3" and true
// gives "true", so option rows read like "3=label".
std::string ValueText(const Json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// One row per property. options, min and max appear only when the definition has them.
Json PropSchema(const catalog::WidgetType& type) {
  Json props = Json::array();
  for (const catalog::PropertyDef& prop : type.props) {
    Json row = Json{{"key", prop.key}, {"label", prop.label.zh}, {"kind", catalog::PropKindName(prop.kind)}, {"def", prop.def}};
    if (!prop.options.empty()) {
      Json options = Json::array();
      // Options are flattened into "value=label" strings, using the Chinese label.
      for (const catalog::PropOption& option : prop.options) options.push_back(ValueText(option.v) + "=" + option.label.zh);
      row["options"] = std::move(options);
    }
    if (prop.min) row["min"] = project::NumberValue(*prop.min);
    if (prop.max) row["max"] = project::NumberValue(*prop.max);
    props.push_back(std::move(row));
  }
  return props;
}

Json EventKeys(const catalog::WidgetType& type) {
  Json events = Json::array();
  for (const catalog::EventDef& event : type.events) {
    events.push_back(Json{{"key", event.key}, {"label", event.label.zh}, {"bind", event.bind}});
  }
  return events;
}

// The full description of one widget type; WidgetTypes uses it for one type or for all of them.
Json TypeRow(const catalog::WidgetType& type) {
  return Json{{"type", type.type},
              {"label", type.label.zh},
              {"prefix", type.prefix},
              {"category", type.cat},
              {"size", Json::array({type.w, type.h})},
              {"container", type.container},
              {"module", type.module},
              {"nonVisual", type.non_visual},
              {"hidden", type.hidden},
              {"props", PropSchema(type)},
              {"events", EventKeys(type)}};
}

Failure UnknownType(const std::string& type) {
  std::vector<std::string> names;
  // The hint lists every built-in type name.
  for (const catalog::WidgetType& t : catalog::Catalog::Builtin().Types()) names.push_back(t.type);
  return Fail("NO_TYPE", "没有控件类型 " + type, "可用：" + JoinNames(names));
}

// Dereferences FindWidget directly, so ref must name a widget that exists in that form in the
// current store state.
const Json& WidgetAt(ProjectStore& store, const WidgetRef& ref) {
  return *project::FindWidget(store.project().forms()[ref.form], ref.id);
}

// NAME_TAKEN when another widget of the project already has `name` (ignoring case).
std::optional<Failure> NameTaken(const ProjectStore& store, std::string_view self_id, const std::string& name) {
  auto clash = project::FindNameClash(store.project().json(), self_id, name);
  if (!clash) return std::nullopt;
  return Fail("NAME_TAKEN", "控件名 " + name + " 已经有了（" + clash->form + " 的 " + clash->name + "）",
              "换一个名字，比如 " + clash->suggestion);
}

}  // namespace

Outcome WidgetTypes(Invocation& inv) {
  const catalog::Catalog& cat = catalog::Catalog::Builtin();
  Json types = Json::array();
  // With --type only that type is described, and an unknown one fails with NO_TYPE; without it,
  // every catalog type is described.
  if (auto wanted = inv.args().Text("type")) {
    const catalog::WidgetType* type = cat.Find(*wanted);
    if (!type) return UnknownType(*wanted);
    types.push_back(TypeRow(*type));
  } else {
    for (const catalog::WidgetType& type : cat.Types()) types.push_back(TypeRow(type));
  }
  return Json{{"types", std::move(types)}};
}

Outcome WidgetList(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  const bool props = inv.args().Bool("props").value_or(false);
  const bool events = inv.args().Bool("events").value_or(false);
  std::vector<size_t> forms;
  // --form limits the list to one form; otherwise every form is listed in order.
  if (inv.args().Text("form")) {
    auto form = ResolveForm(inv);
    if (!form) return form.failure();
    forms.push_back(*form);
  } else {
    for (size_t i = 0; i < store.project().forms().size(); ++i) forms.push_back(i);
  }
  Json widgets = Json::array();
  for (size_t f : forms) {
    for (const Json& w : store.project().forms()[f]["widgets"]) widgets.push_back(WidgetRecord(store, f, w, props, events));
  }
  return Json{{"widgets", std::move(widgets)}};
}

Outcome WidgetGet(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  auto ref = ResolveWidget(inv);
  if (!ref) return ref.failure();
  const Json& widget = WidgetAt(inv.store(), *ref);
  Json record = WidgetRecord(inv.store(), ref->form, widget, true, true);
  // A widget whose type is missing from the catalog gets empty propSchema and eventKeys, and no
  // funCalls or funHelp keys.
  if (const catalog::WidgetType* type = catalog::Catalog::Builtin().Find(Str(widget, "type"))) {
    record["propSchema"] = PropSchema(*type);
    record["eventKeys"] = EventKeys(*type);
    // Where handler code goes from here: the runtime calls made for this kind of widget.
    Json calls = Json::array();
    for (const std::string& call : FunCallsFor(type->type)) calls.push_back(call);
    record["funCalls"] = std::move(calls);
    record["funHelp"] = "kelo help fun " + type->type;
  } else {
    record["propSchema"] = Json::array();
    record["eventKeys"] = Json::array();
  }
  return record;
}

Outcome WidgetAdd(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  auto form = ResolveForm(inv);
  if (!form) return form.failure();
  auto type_name = inv.args().Text("type");
  // --type wins over the first positional argument.
  if (!type_name) type_name = inv.args().Positional(0);
  if (!type_name || type_name->empty()) {
    return Fail("NO_TYPE", "缺少 --type（控件类型）", "kelo widget types 看全部类型");
  }
  const catalog::WidgetType* type = catalog::Catalog::Builtin().Find(*type_name);
  if (!type) return UnknownType(*type_name);
  // The name clash is checked before any change, so a taken name leaves the project untouched.
  if (auto name = inv.args().Text("name"); name && !name->empty()) {
    if (auto taken = NameTaken(store, "", *name)) return *taken;
  }
  const std::string form_id = Str(store.project().forms()[*form], "id");
  // The form is made active before AddWidget, which is given no form of its own.
  store.SetActiveForm(form_id);

  const ParsedArgs& args = inv.args();
  // If either w or h is given, both are written later; the one not given keeps the type's default.
  const bool explicit_size = args.Has("w") || args.Has("h");
  // A given size is rounded half up and kept at least 4. For example, --w 2.6 gives 4 and --w 50.5
  // gives 51.
  const double w = args.Number("w") ? std::max(4.0, project::RoundHalfUp(*args.Number("w"))) : type->w;
  const double h = args.Number("h") ? std::max(4.0, project::RoundHalfUp(*args.Number("h"))) : type->h;

  std::optional<std::string> parent;
  if (auto parent_name = args.Text("parent"); parent_name && !parent_name->empty()) {
    auto id = ResolveParent(inv, *form, *parent_name, "");
    if (!id) return id.failure();
    parent = *id;
  }

  const Json& form_json = store.project().forms()[*form];
  const project::Size form_size = project::FormSize(form_json);
  // (20, 20) is used when no sibling exists and no x or y is given.
  double x = 20, y = 20;
  if (args.Has("x") || args.Has("y")) {
    // When only one of x or y is given, the other defaults to 20.
    x = project::RoundHalfUp(args.Number("x").value_or(20));
    y = project::RoundHalfUp(args.Number("y").value_or(20));
  } else {
    // Below the last widget that shares the parent.
    const Json* last = nullptr;
    // Each matching widget overwrites last, so the one latest in the widgets array wins.
    for (const Json& other : form_json["widgets"]) {
      const Json& other_parent = other.contains("parentId") ? other["parentId"] : Json();
      // With a parent, siblings are widgets whose parentId equals it; without one, they are
      // widgets with no string parentId.
      const bool same = parent ? (other_parent.is_string() && other_parent.get<std::string>() == *parent)
                               : !other_parent.is_string();
      if (same) last = &other;
    }
    if (last) {
      const project::Rect rect = project::ResolveGeometry(form_json, *last);
      x = project::RoundHalfUp(rect.x);
      // The new widget goes 12 below the sibling, at the sibling's x. A sibling at y 40 with h 30
      // gives y 82.
      y = project::RoundHalfUp(rect.y + rect.h + 12);
      // If that would pass the form's bottom margin of 8, the widget is pulled up. For a form h of
      // 300, a widget h of 30 and a computed y of 280: 310 > 292, so y becomes max(8, 262) = 262.
      if (y + h > form_size.h - 8) y = std::max(8.0, form_size.h - h - 8);
    }
  }

  // The widget is added at the computed spot with its type's default size; name, explicit size and
  // props follow as separate edits.
  const Json* added = store.AddWidget(type->type, x, y, parent);
  if (!added) return Fail("ADD_FAILED", "加不了 " + type->type);
  const std::string id = Str(*added, "id");
  if (auto name = args.Text("name"); name && !name->empty()) store.RenameWidget(id, *name);
  if (explicit_size) store.UpdateWidget(id, Json{{"w", project::NumberValue(w)}, {"h", project::NumberValue(h)}});
  // Props are applied last. If ApplyProps fails, its failure is returned with the widget, name and
  // size already in the store.
  if (auto failure = ApplyProps(inv, id)) return *failure;

  const Json& widget = *project::FindWidget(store.project().forms()[*form], id);
  Json record = WidgetRecord(store, *form, widget, true, false);
  const project::Rect rect = project::ResolveGeometry(store.project().forms()[*form], widget);
  // Running past the form is only a warning; the widget stays where it is.
  if (rect.x + rect.w > form_size.w || rect.y + rect.h > form_size.h) {
    record["warnings"] = Json::array({"控件超出了窗体范围（x/y/w/h 可能要调小）"});
  }
  return record;
}

Outcome WidgetSet(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  auto ref = ResolveWidget(inv);
  if (!ref) return ref.failure();
  const ParsedArgs& args = inv.args();
  if (auto name = args.Text("name"); name && !name->empty()) {
    if (auto taken = NameTaken(store, ref->id, *name)) return *taken;
  }
  Json patch = Json::object();
  // A geometry patch is built only when at least one of x, y, w or h is a number.
  if (args.Number("x") || args.Number("y") || args.Number("w") || args.Number("h")) {
    // The store's geometry writer keeps each axis's mode and only the `rel` marks the stored
    // numbers need; the other axes keep their resolved place.
    const Json& form = store.project().forms()[ref->form];
    // This is a copy, so SetStoredGeometry can rewrite it without touching the store; only the
    // given keys are moved into the patch.
    Json widget = WidgetAt(store, *ref);
    project::Rect rect = project::ResolveGeometry(form, widget);
    // Each given axis is rounded half up and floored at 0 for x and y, and at 4 for w and h. For
    // example, --x -3 gives 0.
    auto given = [&](const char* key, double minimum, double& axis) {
      if (auto value = args.Number(key)) axis = std::max(minimum, project::RoundHalfUp(*value));
    };
    given("x", 0, rect.x);
    given("y", 0, rect.y);
    given("w", 4, rect.w);
    given("h", 4, rect.h);
    project::SetStoredGeometry(form, widget, rect);
    for (const char* key : {"x", "y", "w", "h"}) {
      if (args.Number(key)) patch[key] = widget[key];
    }
    // before is read from the stored widget and after from the rewritten copy. For each axis not
    // given, before's mark is put back, or after's is dropped.
    const Json before = WidgetAt(store, *ref).value("rel", Json());
    Json after = widget.value("rel", Json());
    // Axes not given keep their marks as they were.
    for (const char* key : {"x", "y", "w", "h"}) {
      if (args.Number(key)) continue;
      if (before.is_object() && before.contains(key)) {
        if (!after.is_object()) after = Json::object();
        after[key] = before[key];
      } else if (after.is_object()) {
        after.erase(key);
      }
    }
    // An empty mark object becomes null, so "no marks" compares equal either way. When after is
    // null but differs from before, it is sent as an empty object.
    if (after.is_object() && after.empty()) after = Json();
    if (before != after) patch["rel"] = after.is_null() ? Json::object() : after;
  }
  // An empty --parent sets parentId to null. A name is resolved with the widget's own id passed to
  // ResolveParent.
  if (args.Has("parent")) {
    const std::string parent_name = args.Text("parent").value_or("");
    if (parent_name.empty()) {
      patch["parentId"] = nullptr;
    } else {
      auto id = ResolveParent(inv, ref->form, parent_name, ref->id);
      if (!id) return id.failure();
      patch["parentId"] = *id;
    }
  }
  if (!patch.empty()) store.UpdateWidget(ref->id, patch);
  // The rename runs after the patch, and only when the name differs from the current one.
  if (auto name = args.Text("name"); name && !name->empty() && *name != Str(WidgetAt(store, *ref), "name")) {
    store.RenameWidget(ref->id, *name);
  }
  if (auto failure = ApplyProps(inv, ref->id)) return *failure;
  return WidgetRecord(store, ref->form, WidgetAt(store, *ref), true, false);
}

Outcome WidgetDelete(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  auto ref = ResolveWidget(inv);
  if (!ref) return ref.failure();
  // The name is read before deletion, while the widget still exists.
  const std::string name = Str(WidgetAt(store, *ref), "name");
  store.DeleteWidget(ref->id);
  // remaining is the form's widget count after the deletion.
  return Json{{"deleted", name}, {"remaining", store.project().forms()[ref->form]["widgets"].size()}};
}

Outcome WidgetDup(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  auto ref = ResolveWidget(inv);
  if (!ref) return ref.failure();
  const std::string name = Str(WidgetAt(store, *ref), "name");
  // The new name is checked with an empty self id, because the copy does not exist yet.
  if (auto new_name = inv.args().Text("name"); new_name && !new_name->empty()) {
    if (auto taken = NameTaken(store, "", *new_name)) return *taken;
  }
  // The copy is offset by 14, 14 unless --dx or --dy is given.
  const Json* copy = store.DuplicateSubtree(ref->id, inv.args().Number("dx").value_or(14),
                                            inv.args().Number("dy").value_or(14), "menu");
  if (!copy) return Fail("DUP_FAILED", "复制 " + name + " 失败");
  const std::string id = Str(*copy, "id");
  if (auto new_name = inv.args().Text("name"); new_name && !new_name->empty()) store.RenameWidget(id, *new_name);
  // The reply describes the copy, looked up by its new id in the source widget's form.
  return WidgetRecord(store, ref->form, *project::FindWidget(store.project().forms()[ref->form], id), true, false);
}

Outcome WidgetReorder(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  auto ref = ResolveWidget(inv);
  if (!ref) return ref.failure();
  const std::string mode_text = inv.args().Text("mode").value_or("");
  auto mode = project::ParseReorderMode(mode_text);
  if (!mode) return Fail("BAD_MODE", "--mode 只能是 front / back / up / down");
  const std::string name = Str(WidgetAt(store, *ref), "name");
  // The move is checked first, so a refused move fails without calling ReorderWidget.
  if (!store.CanReorder(ref->id, *mode)) return Fail("CANNOT_REORDER", name + " 不能向 " + mode_text + " 移动");
  store.ReorderWidget(ref->id, *mode);
  Json order = Json::array();
  // Names are listed in the form's widgets array order after the move.
  for (const Json& w : store.project().forms()[ref->form]["widgets"]) order.push_back(Str(w, "name"));
  return Json{{"order", std::move(order)}};
}

}  // namespace kelo::commands::handlers
