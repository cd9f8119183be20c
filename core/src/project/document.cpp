/*
 * Loads, repairs and saves the project JSON. Load decodes the text with lossy UTF-8 and parses it
 * with a depth limit. Normalize then fixes the tree in place, so later code can count on a forms
 * list, well-formed widgets, an entryFormId, a runtime for form-less projects and a theme. Project
 * wraps the repaired root and answers lookups with fallbacks: the first form as entry, "tk" as
 * runtime. FindWidget searches a form's widgets, and EffectiveProps merges a widget's props with
 * the built-in catalog defaults for its type.
 */
#include "kelo/project/document.hpp"

#include <cmath>
#include <exception>

#include "kelo/catalog/catalog.hpp"
#include "kelo/common/json_text.hpp"
#include "kelo/common/utf8.hpp"
#include "kelo/project/theme.hpp"

namespace kelo::project {
namespace {

// An empty string counts as missing.
bool IsNonEmptyText(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

// A form size that gives usable geometry: a positive finite number. Zero, a negative number,
// or anything that is not a number counts as missing.
bool IsUsableSize(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return false;
  double v = it->get<double>();
  return std::isfinite(v) && v > 0;
}

// A value of the wrong type is thrown away and replaced, not converted; EnsureObject does the same
// for objects.
void EnsureList(Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_array()) object[key] = Json::array();
}

void EnsureObject(Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_object()) object[key] = Json::object();
}

// False, which Normalize reports as a corrupt project, for a form or any widget that is not an
// object; every other gap is filled with a default.
bool NormalizeForm(Json& form) {
  if (!form.is_object()) return false;
  EnsureList(form, "widgets");
  if (!IsNonEmptyText(form, "bgColor")) form["bgColor"] = kDefaultFormBg;
  if (!IsUsableSize(form, "width")) form["width"] = kLoadedFormWidth;
  if (!IsUsableSize(form, "height")) form["height"] = kLoadedFormHeight;
  for (Json& widget : form["widgets"]) {
    if (!widget.is_object()) return false;
    EnsureObject(widget, "props");
    EnsureObject(widget, "events");
    auto parent = widget.find("parentId");
    // A parentId that is missing or not a string becomes null.
    if (parent == widget.end() || !parent->is_string()) widget["parentId"] = nullptr;
    EnsureList(widget, "vars");
  }
  return true;
}

// Compares ids as JSON values, so a non-string id never matches, even one equal to a form's id.
bool HasFormWithId(const Json& forms, const Json& id) {
  if (!id.is_string()) return false;
  for (const Json& form : forms) {
    auto it = form.find("id");
    if (it != form.end() && *it == id) return true;
  }
  return false;
}

}  // namespace

// JavaScript-style truthiness: null, false, 0, NaN and "" are false, while arrays and objects,
// even empty ones, are true.
bool IsTruthy(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded: return false;
    case Json::value_t::boolean: return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
      double v = value.get<double>();
      return v != 0 && !std::isnan(v);
    }
    case Json::value_t::string: return !value.get_ref<const std::string&>().empty();
    default: return true;
  }
}

Project::Project() : root_(Json::object()) {
  root_["forms"] = Json::array();
}

// A static empty array stands in when "forms" is missing, so the returned reference stays valid.
const Json& Project::forms() const {
  static const Json kEmpty = Json::array();
  auto it = root_.find("forms");
  return it != root_.end() ? *it : kEmpty;
}

const Json* Project::FindForm(std::string_view id) const {
  for (const Json& form : forms()) {
    auto it = form.find("id");
    if (it != form.end() && it->is_string() && it->get_ref<const std::string&>() == id) return &form;
  }
  return nullptr;
}

// Reuses the const lookup; the cast is fine because this object is non-const.
Json* Project::FindForm(std::string_view id) {
  return const_cast<Json*>(static_cast<const Project*>(this)->FindForm(id));
}

// Null only when there are no forms; an entryFormId that names no form falls back to the first
// form.
const Json* Project::EntryForm() const {
  const Json& all = forms();
  if (!all.is_array() || all.empty()) return nullptr;
  auto entry = root_.find("entryFormId");
  if (entry != root_.end() && entry->is_string()) {
    if (const Json* form = FindForm(entry->get_ref<const std::string&>())) return form;
  }
  return &all.front();
}

// A missing, non-string or empty runtime means "tk".
std::string Project::Runtime() const {
  auto it = root_.find("runtime");
  if (it != root_.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
    return it->get<std::string>();
  }
  return "tk";
}

Result<Project> Load(std::string_view text) {
  // The file is read as text with invalid UTF-8 replaced by U+FFFD, so a stray byte from a hand
  // edit costs one character, not the project.
  std::string decoded;
  if (!IsUtf8(text)) {
    decoded = Utf8Lossy(text);
    text = decoded;
  }
  // Nesting is bounded, so that a hostile file cannot exhaust the stack later on.
  JsonRead read = ReadJsonText(text, kMaxDepth);
  // Too much nesting gives the corrupt-project message instead of the parser's text.
  if (read.too_deep) return Error(std::string(kCorruptProject));
  // The parser's message; a number too large for a double ("1e400") is one too.
  if (!read.ok()) return Error(read.error);
  Json root = std::move(read.value);
  return Normalize(std::move(root));
}

Result<Project> Normalize(Json root) {
  const std::string corrupt(kCorruptProject);
  // Only a non-object root or a missing forms array is fatal; everything else is repaired.
  if (!root.is_object()) return Error(corrupt);
  auto forms_it = root.find("forms");
  if (forms_it == root.end() || !forms_it->is_array()) return Error(corrupt);

  // The schema version is always stamped as 2, whatever the file said.
  root["schemaVersion"] = 2;
  EnsureList(root, "variables");
  if (!IsNonEmptyText(root, "title")) {
    // A missing title is taken from name, or else from the default title.
    root["title"] = IsNonEmptyText(root, "name") ? root["name"] : Json(kDefaultTitle);
  }
  // Members of `root` are read by value from here on: adding a key to an ordered object moves
  // its members, so a reference taken before would dangle.
  for (Json& form : root["forms"]) {
    if (!NormalizeForm(form)) return Error(corrupt);
  }
  const bool no_forms = root["forms"].empty();
  // A missing or dangling entryFormId is reset to the first form's id, or to "" when there are no
  // forms or the first has no id.
  if (!HasFormWithId(root["forms"], root.contains("entryFormId") ? root["entryFormId"] : Json())) {
    Json first_id = "";
    if (!no_forms && root["forms"][0].contains("id")) first_id = root["forms"][0]["id"];
    root["entryFormId"] = std::move(first_id);
  }
  // A project with no forms and no truthy avg gets a form-less runtime. For example
  // {"forms":[],"apis":[]} becomes "fastapi", while {"forms":[],"runtime":"tk"} becomes "console".
  const bool has_avg = root.contains("avg") && IsTruthy(root["avg"]);
  if (no_forms && !has_avg) {
    auto runtime = root.find("runtime");
    const bool was_fastapi = runtime != root.end() && *runtime == "fastapi";
    const bool unset = runtime == root.end() || runtime->is_null() || *runtime == "";
    const bool apis_list = root.contains("apis") && root["apis"].is_array();
    root["runtime"] = (was_fastapi || (unset && apis_list)) ? "fastapi" : "console";
  }
  if (root.contains("runtime") && root["runtime"] == "fastapi") EnsureList(root, "apis");
  // The stored theme is passed through OverlayTheme, or null when there is none, and the result
  // replaces it.
  root["theme"] = OverlayTheme(root.contains("theme") ? root["theme"] : Json());
  return Project(std::move(root));
}

// Written with an indent of 2.
std::string Serialize(const Project& project) { return WriteJsJson(project.json(), 2); }

const Json* FindWidget(const Json& form, std::string_view id) {
  auto widgets = form.find("widgets");
  if (widgets == form.end() || !widgets->is_array()) return nullptr;
  for (const Json& widget : *widgets) {
    auto it = widget.find("id");
    if (it != widget.end() && it->is_string() && it->get_ref<const std::string&>() == id) {
      return &widget;
    }
  }
  return nullptr;
}

Json* FindWidget(Json& form, std::string_view id) {
  return const_cast<Json*>(FindWidget(static_cast<const Json&>(form), id));
}

// A missing type gives "" and missing props give null to the catalog lookup.
Json EffectiveProps(const Json& widget) {
  std::string type;
  if (auto it = widget.find("type"); it != widget.end() && it->is_string()) type = it->get<std::string>();
  auto props = widget.find("props");
  return catalog::Catalog::Builtin().EffectiveProps(type, props != widget.end() ? *props : Json());
}

}  // namespace kelo::project
