// Variables, events, forms and project-wide settings of the store.
#include <algorithm>

#include "kelo/catalog/catalog.hpp"
#include "kelo/common/names.hpp"
#include "kelo/project/project_store.hpp"
#include "kelo/project/theme.hpp"
#include "store_names.hpp"
#include "store_util.hpp"

namespace kelo::project {
namespace {

using store_util::Act;
using store_util::ActText;
using store_util::EqualsIgnoreCase;
using store_util::Str;

// This is the built-in widget catalog; ApplyTheme uses it to see which color props a widget type
// has.
const catalog::Catalog& Cat() { return catalog::Catalog::Builtin(); }

// Returns the first item whose "id" matches. A non-array list gives nullptr.
Json* FindById(Json& list, std::string_view id) {
  if (!list.is_array()) return nullptr;
  for (Json& item : list) {
    if (Str(item, "id") == id) return &item;
  }
  return nullptr;
}

// Removes only the first match and reports whether one was found.
bool EraseById(Json& list, std::string_view id) {
  if (!list.is_array()) return false;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (Str(*it, "id") == id) {
      list.erase(it);
      return true;
    }
  }
  return false;
}

// True for null or an empty string, or when the value equals any non-null candidate. Null
// candidates match nothing, so a key missing from the old theme never matches. For example, "#fff"
// with a = "#fff" is true.
bool IsEmptyOr(const Json& value, const Json& a, const Json& b = Json(), const Json& c = Json()) {
  if (value.is_null() || (value.is_string() && value.get<std::string>().empty())) return true;
  return (!a.is_null() && value == a) || (!b.is_null() && value == b) || (!c.is_null() && value == c);
}

}  // namespace

// ---- variables ---------------------------------------------------------------------------------

const Json& ProjectStore::AddVar() {
  BeginEdit();
  Json var = Json::object();
  var["id"] = FreshId();
  const std::vector<std::string> data_names = AllDataNames();
  // The name is checked against every data name, so it cannot clash with a widget variable either.
  var["name"] = names::NewVariableName(data_names);
  var["type"] = "int";
  var["value"] = "0";
  var["comment"] = "";
  Json& vars = project_.json()["variables"];
  // A missing or non-array "variables" is replaced by an empty array before the push.
  if (!vars.is_array()) vars = Json::array();
  vars.push_back(std::move(var));
  const std::string name = Str(vars.back(), "name");
  MarkDirty();
  ReportAct(Act("var", {{"op", "add"}, {"name", name}}));
  return project_.json()["variables"].back();
}

// Patch fields overwrite the variable shallowly, with no check on the new name. The default merge
// key "var" lets a quick run of updates undo as one step.
void ProjectStore::UpdateVar(std::string_view id, const Json& patch, std::string_view key) {
  if (!FindById(project_.json()["variables"], id) || !patch.is_object()) return;
  BeginEdit(key.empty() ? std::string_view("var") : key);
  Json& var = *FindById(project_.json()["variables"], id);
  for (const auto& [field, value] : patch.items()) var[field] = value;
  const std::string name = Str(var, "name");
  MarkDirty();
  ReportAct(Act("var", {{"op", "update"}, {"name", name}}));
}

void ProjectStore::DeleteVar(std::string_view id) {
  Json* var = FindById(project_.json()["variables"], id);
  if (!var) return;
  // The name is read before the erase, for the act.
  const std::string name = Str(*var, "name");
  BeginEdit();
  EraseById(project_.json()["variables"], id);
  MarkDirty();
  ReportAct(Act("var", {{"op", "del"}, {"name", name}}));
}

// The widget must be on the active form. The returned pointer is found again by id after the edit.
const Json* ProjectStore::AddWidgetVar(std::string_view widget_id) {
  if (!FindActiveWidget(widget_id)) return nullptr;
  BeginEdit();
  Json var = Json::object();
  var["id"] = FreshId();
  var["name"] = names::NewVariableName(AllDataNames());
  var["type"] = "int";
  var["value"] = "0";
  var["mapToText"] = false;
  var["comment"] = "";
  Json& widget = *FindActiveWidget(widget_id);
  if (!widget["vars"].is_array()) widget["vars"] = Json::array();
  widget["vars"].push_back(std::move(var));
  const std::string name = Str(widget["vars"].back(), "name");
  const std::string id = Str(widget["vars"].back(), "id");
  MarkDirty();
  ReportAct(Act("var", {{"op", "add"}, {"name", name}}));
  return FindById((*FindActiveWidget(widget_id))["vars"], id);
}

void ProjectStore::UpdateWidgetVar(std::string_view widget_id, std::string_view var_id, const Json& patch,
                                   std::string_view key) {
  Json* widget = FindActiveWidget(widget_id);
  if (!widget || !FindById((*widget)["vars"], var_id) || !patch.is_object()) return;
  // Each variable has its own merge key, so rapid edits to one variable merge but edits to two do
  // not.
  BeginEdit(key.empty() ? "wvar:" + std::string(var_id) : std::string(key));
  widget = FindActiveWidget(widget_id);
  Json& var = *FindById((*widget)["vars"], var_id);
  for (const auto& [field, value] : patch.items()) {
    // "name" is left to the step below so the requested name can be made to fit among the others.
    if (field != "name") var[field] = value;
  }
  if (patch.contains("name")) {
    // Every other data name of the project, this variable's own excluded.
    std::vector<std::string> others;
    for (const Json& v : project_.json()["variables"]) others.push_back(Str(v, "name"));
    for (const Json& form : project_.forms()) {
      for (const Json& w : form["widgets"]) {
        if (!w.contains("vars") || !w["vars"].is_array()) continue;
        for (const Json& v : w["vars"]) {
          if (Str(v, "id") != var_id) others.push_back(Str(v, "name"));
        }
      }
    }
    // The requested text goes through WidgetVariableName with this variable's id and every other
    // data name.
    var["name"] = names::WidgetVariableName(ActText(patch["name"]), var_id, others);
  }
  const std::string name = Str(var, "name");
  MarkDirty();
  ReportAct(Act("var", {{"op", "update"}, {"name", name}}));
}

void ProjectStore::DeleteWidgetVar(std::string_view widget_id, std::string_view var_id) {
  Json* widget = FindActiveWidget(widget_id);
  if (!widget) return;
  Json* var = FindById((*widget)["vars"], var_id);
  if (!var) return;
  const std::string name = Str(*var, "name");
  BeginEdit();
  EraseById((*FindActiveWidget(widget_id))["vars"], var_id);
  MarkDirty();
  ReportAct(Act("var", {{"op", "del"}, {"name", name}}));
}

// Replaces the widget's variables with `rows`. A row whose id names an old variable keeps that id,
// and any other row gets a fresh one. This returns false only for a missing widget or non-array
// rows. When nothing changes it returns true without recording a step.
bool ProjectStore::SetWidgetVars(std::string_view widget_id, const Json& rows) {
  const Json* widget = FindActiveWidget(widget_id);
  if (!widget || !rows.is_array()) return false;
  Json old = widget->contains("vars") && (*widget)["vars"].is_array() ? (*widget)["vars"] : Json::array();
  // Every data name of the project but this widget's own, which the rows replace.
  std::vector<std::string> taken;
  for (const Json& v : project_.json()["variables"]) taken.push_back(Str(v, "name"));
  for (const Json& form : project_.forms()) {
    for (const Json& w : form["widgets"]) {
      // The widget is skipped by id in every form, since its own names are the ones being
      // replaced.
      if (Str(w, "id") == widget_id || !w.contains("vars") || !w["vars"].is_array()) continue;
      for (const Json& v : w["vars"]) taken.push_back(Str(v, "name"));
    }
  }
  Json vars = Json::array();
  std::vector<Json> acts;
  for (const Json& row : rows) {
    std::string id = Str(row, "id");
    // An id given twice keeps its variable once; the second row is a new variable.
    const bool repeated = std::any_of(vars.begin(), vars.end(), [&](const Json& n) { return Str(n, "id") == id; });
    // For example, rows with ids [a, a] where a is old: the first keeps a, and the second gets a
    // fresh id and counts as an add.
    const Json* before = id.empty() || repeated ? nullptr : FindById(old, id);
    if (!before) id = FreshId();
    Json var = Json::object();
    var["id"] = id;
    var["name"] = names::WidgetVariableName(Str(row, "name"), id, taken);
    var["type"] = row.contains("type") ? row["type"] : Json("int");
    var["value"] = row.contains("value") ? row["value"] : Json("0");
    // mapToText is true only when the row holds boolean true; a string such as "true" gives false.
    var["mapToText"] = row.value("mapToText", Json(false)) == true;
    var["comment"] = row.contains("comment") ? row["comment"] : Json("");
    // Each accepted name joins `taken`, so later rows cannot reuse it.
    taken.push_back(Str(var, "name"));
    if (!before) {
      acts.push_back(Act("var", {{"op", "add"}, {"name", Str(var, "name")}}));
    } else if (*before != var) {
      acts.push_back(Act("var", {{"op", "update"}, {"name", Str(var, "name")}}));
    }
    vars.push_back(std::move(var));
  }
  // Old variables whose id is absent from the result are reported as deleted.
  for (const Json& v : old) {
    const bool kept = std::any_of(vars.begin(), vars.end(), [&](const Json& n) { return Str(n, "id") == Str(v, "id"); });
    if (!kept) acts.push_back(Act("var", {{"op", "del"}, {"name", Str(v, "name")}}));
  }
  if (acts.empty() && vars == old) return true;
  BeginEdit();
  (*FindActiveWidget(widget_id))["vars"] = std::move(vars);
  MarkDirty();
  for (const Json& act : acts) ReportAct(act);
  return true;
}

// ---- events ------------------------------------------------------------------------------------

std::string ProjectStore::BindEvent(std::string_view widget_id, std::string_view key) {
  // An existing handler name for the key is kept; otherwise the name is widget name, underscore,
  // key. For example, widget "btn1" and key "click" give "btn1_click". Rebinding an already bound
  // key still records a step and marks the document dirty.
  Json* widget = FindActiveWidget(widget_id);
  if (!widget || key.empty()) return "";
  BeginEdit();
  widget = FindActiveWidget(widget_id);
  if (!(*widget)["events"].is_object()) (*widget)["events"] = Json::object();
  Json& events = (*widget)["events"];
  std::string name = Str(events, key);
  if (name.empty()) name = Str(*widget, "name") + "_" + std::string(key);
  events[std::string(key)] = name;
  const std::string type = Str(*widget, "type");
  MarkDirty();
  ReportAct(Act("event", {{"type", type}, {"key", std::string(key)}}));
  return name;
}

void ProjectStore::SetEvent(std::string_view widget_id, std::string_view key, std::string_view name) {
  // An empty name or key, or a widget not on the active form, is ignored.
  if (name.empty() || key.empty() || !FindActiveWidget(widget_id)) return;
  BeginEdit();
  Json& widget = *FindActiveWidget(widget_id);
  if (!widget["events"].is_object()) widget["events"] = Json::object();
  widget["events"][std::string(key)] = std::string(name);
  const std::string type = Str(widget, "type");
  MarkDirty();
  ReportAct(Act("event", {{"type", type}, {"key", std::string(key)}}));
}

// Nothing happens when the key is not bound. The "events" object stays, even when it becomes
// empty.
void ProjectStore::UnbindEvent(std::string_view widget_id, std::string_view key) {
  Json* widget = FindActiveWidget(widget_id);
  if (!widget || !(*widget)["events"].is_object() || !(*widget)["events"].contains(key)) return;
  BeginEdit();
  widget = FindActiveWidget(widget_id);
  (*widget)["events"].erase(std::string(key));
  const std::string type = Str(*widget, "type");
  MarkDirty();
  ReportAct(Act("unbind", {{"type", type}, {"key", std::string(key)}}));
}

// The default name is the form's key from FormKey, then underscore and the event key. The merge
// key is per event, so rebinding the same event quickly is one step.
std::string ProjectStore::BindFormEvent(std::string_view key) {
  if (project_.forms().empty() || key.empty()) return "";
  BeginEdit("form-event:" + std::string(key));
  Json& form = ActiveFormMutable();
  if (!form.contains("events") || !form["events"].is_object()) form["events"] = Json::object();
  std::string name = Str(form["events"], key);
  if (name.empty()) name = store_names::FormKey(Str(form, "name")) + "_" + std::string(key);
  form["events"][std::string(key)] = name;
  MarkDirty();
  ReportAct(Act("event", {{"type", "Form"}, {"key", std::string(key)}}));
  return name;
}

void ProjectStore::UnbindFormEvent(std::string_view key) {
  if (project_.forms().empty()) return;
  const Json& current = ActiveForm();
  if (!current.contains("events") || !current["events"].is_object() || !current["events"].contains(key)) return;
  BeginEdit();
  Json& form = ActiveFormMutable();
  form["events"].erase(std::string(key));
  // An emptied events object is removed, leaving the form without the field.
  if (form["events"].empty()) form.erase("events");
  MarkDirty();
  ReportAct(Act("unbind", {{"key", std::string(key)}}));
}

// ---- forms -------------------------------------------------------------------------------------

const Json& ProjectStore::AddForm(std::string_view name) {
  // The new form becomes active with the form itself selected. It also becomes the entry form when
  // no entry is set.
  BeginEdit();
  std::vector<std::string> used;
  for (const Json& form : project_.forms()) used.push_back(Str(form, "name"));
  const std::string form_name = names::NewFormName(name, used);
  Json form = Json::object();
  form["id"] = FreshId();
  form["name"] = form_name;
  form["title"] = form_name;
  form["width"] = kNewFormWidth;
  form["height"] = kNewFormHeight;
  form["bgColor"] = std::string(kDefaultFormBg);
  form["resizable"] = true;
  form["widgets"] = Json::array();
  Json& forms = project_.forms();
  forms.push_back(std::move(form));
  active_form_id_ = Str(forms.back(), "id");
  if (Str(project_.json(), "entryFormId").empty()) project_.json()["entryFormId"] = active_form_id_;
  multi_.clear();
  selection_ = Selection::Form();
  MarkDirty();
  ReportAct(Act("form", {{"op", "add"}, {"name", form_name}}));
  return *project_.FindForm(active_form_id_);
}

// Queues the generated files of a module for removal, skipping paths already queued.
void ProjectStore::QueueFormDrops(const std::string& module) {
  for (std::string& rel : store_names::GeneratedFormFiles(module)) {
    if (std::find(pending_form_drops_.begin(), pending_form_drops_.end(), rel) == pending_form_drops_.end()) {
      pending_form_drops_.push_back(std::move(rel));
    }
  }
}

// The last remaining form cannot be deleted, and an unknown id returns false. If an id repeats,
// the last matching form is taken.
bool ProjectStore::DeleteForm(std::string_view id) {
  Json& forms = project_.forms();
  if (forms.size() <= 1) return false;
  size_t index = forms.size();
  for (size_t i = 0; i < forms.size(); ++i) {
    if (Str(forms[i], "id") == id) index = i;
  }
  if (index == forms.size()) return false;
  BeginEdit();
  // Only the generated files go; the handler file holds the user's code and stays.
  QueueFormDrops(store_names::FormModuleName(project_, index));
  const std::string name = Str(forms[index], "name");
  forms.erase(forms.begin() + static_cast<long>(index));
  // A pending handler move for the deleted form is dropped.
  renamed_handlers_.erase(std::string(id));
  // When the deleted form was the entry form, the first remaining form becomes the entry.
  if (Str(project_.json(), "entryFormId") == id) project_.json()["entryFormId"] = forms.front()["id"];
  active_form_id_ = Str(forms.front(), "id");
  multi_.clear();
  selection_ = Selection::Form();
  MarkDirty();
  ReportAct(Act("form", {{"op", "del"}, {"name", name}}));
  return true;
}

// Edits the active form. The only error is a case-insensitive module name clash, returned before
// any change, so it leaves no undo step.
Result<void> ProjectStore::UpdateForm(const Json& patch, std::string_view key) {
  if (project_.forms().empty() || !patch.is_object()) return Ok();
  Json& forms = project_.forms();
  const std::string form_id = Str(ActiveForm(), "id");
  size_t index = 0;
  for (size_t i = 0; i < forms.size(); ++i) {
    if (Str(forms[i], "id") == form_id) index = i;
  }
  const std::string old_name = Str(forms[index], "name");
  // Only a string name that differs from the current one counts as a rename.
  const bool renames = patch.contains("name") && patch["name"].is_string() && patch["name"] != old_name;
  std::string old_module, old_handler;
  if (renames) {
    old_module = store_names::FormModuleName(project_, index);
    old_handler = store_names::HandlerFile(project_, index);
    // A module name that differs only in case from another form's would share its files on a
    // case-insensitive disk.
    Project trial = project_;
    // The name is tried on a copy of the project, so a clash leaves the document untouched.
    trial.forms()[index]["name"] = patch["name"];
    const std::string new_module = store_names::FormModuleBase(trial, index);
    for (size_t i = 0; i < forms.size(); ++i) {
      if (i == index) continue;
      if (EqualsIgnoreCase(store_names::FormModuleBase(trial, i), new_module)) {
        return Error("窗体名 " + patch["name"].get<std::string>() + " 和窗体 " + Str(forms[i], "name") +
                     " 的文件重名（不区分大小写），请换一个名字");
      }
    }
  }
  BeginEdit(key.empty() ? std::string_view("form") : key);
  Json& form = forms[index];
  const Json old_width = form.contains("width") ? form["width"] : Json();
  const Json old_height = form.contains("height") ? form["height"] : Json();
  const Json old_title = form.contains("title") ? form["title"] : Json();
  // A null removes the field: an absent field is what "not set" means in the project file.
  for (const auto& [field, value] : patch.items()) {
    if (value.is_null()) form.erase(field);
    else form[field] = value;
  }
  // Any change of width or height, including removing one, re-pins all status bars of the form.
  if (form["width"] != old_width || form["height"] != old_height) PinAllStatusBars(form);
  if (renames) {
    const std::string new_module = store_names::FormModuleName(project_, index);
    // Files move only when the module name changes beyond case. `emplace` keeps an earlier entry,
    // so after two renames before a save the handler still comes from the first old file.
    if (!EqualsIgnoreCase(new_module, old_module)) {
      QueueFormDrops(old_module);
      // The handler text follows the form to its new file at the next save.
      renamed_handlers_.emplace(form_id, old_handler);
    }
  }
  // A title change on the entry form also becomes the project title.
  if (patch.contains("title") && patch["title"] != old_title &&
      Str(project_.json(), "entryFormId") == form_id) {
    project_.json()["title"] = patch["title"];
  }
  MarkDirty();
  // One prop act is reported per patch field, after listeners have seen the change.
  for (const auto& [field, value] : patch.items()) {
    ReportAct(Act("prop", {{"key", field}, {"type", "Form"}, {"value", ActText(value)}}));
  }
  return Ok();
}

// An unknown id is ignored. Setting the current entry form again still records a step.
void ProjectStore::SetEntryForm(std::string_view id) {
  const Json* form = project_.FindForm(id);
  if (!form) return;
  const std::string name = Str(*form, "name");
  BeginEdit();
  project_.json()["entryFormId"] = std::string(id);
  MarkDirty();
  ReportAct(Act("form", {{"op", "entry"}, {"name", name}}));
}

// ---- project-wide ------------------------------------------------------------------------------

void ProjectStore::SetRuntime(std::string_view value) {
  // "fastapi" is fixed: a project cannot switch to it or away from it, and setting the current
  // runtime again does nothing.
  const std::string current = Runtime();
  if (current == "fastapi" || value == "fastapi" || current == value) return;
  BeginEdit();
  project_.json()["runtime"] = std::string(value);
  MarkDirty();
  ReportAct(Act("runtime", {{"value", std::string(value)}}));
}

// Sets the project title and the entry form's title together. It always records a step, even when
// the title is unchanged.
void ProjectStore::SetTitle(std::string_view title) {
  BeginEdit();
  project_.json()["title"] = std::string(title);
  const std::string entry = Str(project_.json(), "entryFormId");
  if (Json* form = project_.FindForm(entry)) (*form)["title"] = std::string(title);
  MarkDirty();
}

// The new theme is the skin's theme with the overrides laid over it, and every form's background
// takes its "bg". With `recolor`, a widget color that is empty or still equal to the old theme's
// value is replaced. A color the user set to anything else is kept.
void ProjectStore::ApplyTheme(std::string_view skin_id, const Json& overrides, bool recolor) {
  BeginEdit();
  // The old theme is read before it is replaced, because it tells which widget colors still follow
  // it.
  const Json old_theme = Theme();
  Json theme = SkinTheme(skin_id);
  if (overrides.is_object()) {
    for (const auto& [key, value] : overrides.items()) theme[key] = value;
  }
  for (Json& form : project_.forms()) {
    form["bgColor"] = theme["bg"];
    if (!recolor) continue;
    for (Json& widget : form["widgets"]) {
      const std::string type = Str(widget, "type");
      const catalog::WidgetType* def = Cat().Find(type);
      if (!def) continue;
      if (!widget["props"].is_object()) widget["props"] = Json::object();
      Json& props = widget["props"];
      auto current = [&](const char* key) { return props.contains(key) ? props[key] : Json(); };
      if (def->FindProp("bg") &&
          IsEmptyOr(current("bg"), old_theme["surface"], old_theme["bg"], old_theme["tabBg"])) {
        // Container types take the tab background; every other type takes the surface color.
        props["bg"] = (type == "Frame" || type == "LabelFrame" || type == "PanedWindow") ? theme["tabBg"]
                                                                                         : theme["surface"];
      }
      if (def->FindProp("fg") && IsEmptyOr(current("fg"), old_theme["fg"])) props["fg"] = theme["fg"];
      if (def->FindProp("activeBg") && IsEmptyOr(current("activeBg"), old_theme["tabBg"])) {
        props["activeBg"] = theme["primary"];
      }
    }
  }
  project_.json()["theme"] = theme;
  const std::string skin = Str(theme, "skinId");
  MarkDirty();
  ReportAct(Act("theme", {{"skin", skin}}));
}

// Merges `partial` over the current theme and reapplies it by its skin id. Current overrides are
// therefore kept unless `partial` replaces them.
void ProjectStore::PatchTheme(const Json& partial, bool recolor) {
  Json merged = Theme();
  if (partial.is_object()) {
    for (const auto& [key, value] : partial.items()) merged[key] = value;
  }
  ApplyTheme(Str(merged, "skinId"), merged, recolor);
}

// Non-integer entries are dropped and the lines come back sorted, which HasBreakpoint's binary
// search relies on.
std::vector<int> ProjectStore::GetBreakpoints(std::string_view file) const {
  std::vector<int> lines;
  auto map = project_.json().find("breakpoints");
  if (map == project_.json().end() || !map->is_object()) return lines;
  auto list = map->find(file);
  if (list == map->end() || !list->is_array()) return lines;
  for (const Json& line : *list) {
    if (line.is_number_integer()) lines.push_back(line.get<int>());
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

bool ProjectStore::HasBreakpoint(std::string_view file, int line) const {
  const std::vector<int> lines = GetBreakpoints(file);
  return std::binary_search(lines.begin(), lines.end(), line);
}

// Adds the line if absent and removes it if present. A file left with no lines is removed from the
// map. No undo step is recorded.
void ProjectStore::ToggleBreakpoint(std::string_view file, int line) {
  if (file.empty()) return;
  std::vector<int> lines = GetBreakpoints(file);
  auto it = std::lower_bound(lines.begin(), lines.end(), line);
  if (it != lines.end() && *it == line) {
    lines.erase(it);
  } else {
    lines.insert(it, line);
  }
  Json& root = project_.json();
  if (!root.contains("breakpoints") || !root["breakpoints"].is_object()) root["breakpoints"] = Json::object();
  if (lines.empty()) {
    root["breakpoints"].erase(std::string(file));
  } else {
    root["breakpoints"][std::string(file)] = lines;
  }
  MarkDirty();
  ReportAct(Act("breakpoint"));
}

void ProjectStore::ClearBreakpoints() {
  project_.json()["breakpoints"] = Json::object();
  MarkDirty();
}

// A non-object argument removes the lesson. An object is stored with an "at" stamp from the clock.
void ProjectStore::SetLesson(const Json& progress) {
  if (progress.is_object()) {
    Json lesson = progress;
    lesson["at"] = context_.clock->NowMs();
    project_.json()["lesson"] = std::move(lesson);
  } else {
    project_.json().erase("lesson");
  }
  // Lesson progress is saved with the project but is not an edit the editor redraws for.
  dirty_ = true;
  // MarkDirty is bypassed, so listeners are not notified and no act is reported.
  ++edit_seq_;
  project_.json()["updatedAt"] = context_.clock->NowMs();
}

std::optional<EditorMemo> ProjectStore::ReadUiMemo() const { return ReadEditorMemo(*context_.fs, dir_); }

void ProjectStore::WriteUiMemo(const std::optional<EditorMemo>& memo) {
  // The memo is cached even when the write is skipped.
  editor_memo_ = memo;
  // Writes are synchronous here, so they reach the disk in call order; failures are silent.
  // A folder deleted behind the editor is not made again for the memo's sake.
  if (disk_hash_ && !context_.fs->IsDir(dir_)) return;
  (void)WriteEditorMemo(*context_.fs, dir_, memo);
}

}  // namespace kelo::project
