/*
 * Loads the project templates from an embedded JSON index once and turns a chosen template into a
 * new project document. LoadTemplates reads the "visible" list and then the "hidden" list, looks
 * each id up under "templates", and keeps the raw entry in `data`. Templates caches the result for
 * the process. BuildTemplate walks the entry's forms and variables and fills in defaults from the
 * widget catalog. Forms and variables get ids from NewId, while widgets take theirs from one
 * TemplateIdMaker shared by all forms. It then replaces "$name" placeholders and passes the root
 * through Normalize. Source files listed under "files" are read from the embedded template folder
 * and returned beside the project.
 */
#include "kelo/project/templates.hpp"

#include <map>
#include <stdexcept>

#include "kelo/catalog/catalog.hpp"
#include "kelo/common/embedded.hpp"
#include "kelo/project/ids.hpp"
#include "kelo/project/theme.hpp"

namespace kelo::project {
namespace {

// The "visible" and "hidden" arrays in this index fix the order that Templates() returns.
constexpr std::string_view kTemplateData = "data/templates/templates.json";
// BuildTemplate puts this prefix in front of each "files" source path.
constexpr std::string_view kTemplateDir = "data/templates/";
//! A text value that stands for the project name.
constexpr std::string_view kNamePlaceholder = "$name";

// Returns the string under `key`, or `fallback` when the key is absent or holds a non-string, so a
// number in a text field quietly becomes the fallback.
std::string Text(const Json& object, const char* key, std::string fallback = "") {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Reads a {"zh","en"} object into a label. A missing or non-object value gives an empty label, and
// a missing language gives an empty string for that language.
catalog::LabelText Label(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_object()) return {};
  return {Text(*it, "zh"), Text(*it, "en")};
}

// Visible templates come first and hidden ones after, each in list order. data.at throws when a
// list, the "templates" map or a listed id is absent, and get<std::string> throws for a non-string
// id. Parse errors propagate too, so a malformed index makes the first Templates() call throw.
std::vector<ProjectTemplate> LoadTemplates() {
  auto text = EmbeddedFile(kTemplateData);
  if (!text) throw std::runtime_error("missing embedded data/templates/templates.json");
  const Json data = Json::parse(text->begin(), text->end());
  std::vector<ProjectTemplate> out;
  for (const char* list : {"visible", "hidden"}) {
    for (const Json& id : data.at(list)) {
      const Json& entry = data.at("templates").at(id.get<std::string>());
      ProjectTemplate tpl;
      tpl.id = id.get<std::string>();
      tpl.name = Label(entry, "name");
      tpl.desc = Label(entry, "desc");
      tpl.icon = Text(entry, "icon");
      // Templates without "runtime" count as "tk"; BuildTemplate writes a runtime into the project
      // only when it differs from this.
      tpl.runtime = Text(entry, "runtime", "tk");
      tpl.hidden = std::string_view(list) == "hidden";
      tpl.premium = entry.value("premium", false);
      // The whole entry is kept so that BuildTemplate can later read forms, variables, files, apis
      // and avg.
      tpl.data = entry;
      out.push_back(std::move(tpl));
    }
  }
  return out;
}

// Replaces every text value "$name" inside `value` by the project name.
void FillName(Json& value, const std::string& name) {
  // Only strings equal to "$name" are replaced, so "Hello $name" stays as is. Arrays and objects
  // are walked recursively, and object keys are never changed.
  if (value.is_string()) {
    if (value.get_ref<const std::string&>() == kNamePlaceholder) value = name;
  } else if (value.is_structured()) {
    for (Json& child : value) FillName(child, name);
  }
}

// Width and height come from the item, else from the catalog's definition for the type, else 100
// by 30 for an unknown type. Props start from the catalog defaults and the item's props override
// them key by key. For example, defaults {text:"", font:"x"} with item props {text:"OK"} give
// {text:"OK", font:"x"}.
Json BuildWidget(const Json& item, TemplateIdMaker& ids) {
  const std::string type = Text(item, "type");
  const catalog::Catalog& cat = catalog::Catalog::Builtin();
  const catalog::WidgetType* def = cat.Find(type);
  Json widget = Json::object();
  widget["id"] = ids.Next();
  widget["type"] = type;
  widget["name"] = Text(item, "name");
  widget["x"] = item.value("x", 0);
  widget["y"] = item.value("y", 0);
  widget["w"] = item.contains("w") ? item["w"] : Json(def ? def->w : 100);
  widget["h"] = item.contains("h") ? item["h"] : Json(def ? def->h : 30);
  // Left null here; BuildForm turns parent names into ids once every widget of the form exists.
  widget["parentId"] = nullptr;
  Json props = cat.Defaults(type);
  if (item.contains("props") && item["props"].is_object()) {
    for (const auto& [key, value] : item["props"].items()) props[key] = value;
  }
  widget["props"] = std::move(props);
  widget["events"] = item.contains("events") && item["events"].is_object() ? item["events"] : Json::object();
  widget["vars"] = Json::array();
  return widget;
}

Json BuildForm(const Json& entry, const Clock& clock, Random& random, TemplateIdMaker& ids) {
  Json form = Json::object();
  form["id"] = NewId(clock, random);
  form["name"] = Text(entry, "name", "Form1");
  // A form without a title gets the placeholder, which FillName later turns into the project name.
  form["title"] = entry.contains("title") ? entry["title"] : Json(std::string(kNamePlaceholder));
  form["width"] = entry.value("width", 640);
  form["height"] = entry.value("height", 420);
  form["bgColor"] = Text(entry, "bgColor", std::string(kDefaultFormBg));
  form["resizable"] = entry.value("resizable", true);
  for (const char* key : {"menu", "events", "escClose"}) {
    if (entry.contains(key)) form[key] = entry[key];
  }
  Json widgets = Json::array();
  // A later widget with the same name overwrites the earlier entry, so a repeated parent name
  // points at the last widget that bears it.
  std::map<std::string, std::string> id_by_name;
  if (entry.contains("widgets")) {
    for (const Json& item : entry["widgets"]) {
      Json widget = BuildWidget(item, ids);
      id_by_name[widget["name"].get<std::string>()] = widget["id"].get<std::string>();
      widgets.push_back(std::move(widget));
    }
    // Parents are named in the data; they become ids once every widget has one.
    for (size_t i = 0; i < widgets.size(); ++i) {
      // Index i of `widgets` matches index i of entry["widgets"] because each item produced
      // exactly one widget in order. A parent name not found in this form leaves parentId null.
      const std::string parent = Text(entry["widgets"][i], "parent");
      if (!parent.empty() && id_by_name.count(parent)) widgets[i]["parentId"] = id_by_name[parent];
    }
  }
  form["widgets"] = std::move(widgets);
  return form;
}

}  // namespace

// Built on the first call and reused afterwards. If loading throws, the exception reaches the
// caller and a later call tries to load again.
const std::vector<ProjectTemplate>& Templates() {
  static const std::vector<ProjectTemplate> templates = LoadTemplates();
  return templates;
}

// Linear search by id over both visible and hidden templates; returns nullptr when none matches.
const ProjectTemplate* FindTemplate(std::string_view id) {
  for (const ProjectTemplate& tpl : Templates()) {
    if (tpl.id == id) return &tpl;
  }
  return nullptr;
}

// An unknown id falls back to the template whose id is "blank".
const ProjectTemplate& TemplateOrBlank(std::string_view id) {
  const ProjectTemplate* tpl = FindTemplate(id);
  return tpl ? *tpl : *FindTemplate("blank");
}

BuiltTemplate BuildTemplate(const ProjectTemplate& tpl, std::string_view name, const Clock& clock,
                            Random& random) {
  const std::string project_name(name);
  const Json& entry = tpl.data;
  // One maker serves all forms, so widget ids keep counting across forms instead of restarting per
  // form.
  TemplateIdMaker ids(clock);
  Json root = Json::object();
  root["schemaVersion"] = 2;
  root["name"] = project_name;
  root["title"] = project_name;
  if (tpl.runtime != "tk") root["runtime"] = tpl.runtime;
  Json forms = Json::array();
  if (entry.contains("forms")) {
    for (const Json& form : entry["forms"]) forms.push_back(BuildForm(form, clock, random, ids));
  }
  // The first form becomes the entry form; with no forms the entry id is an empty string.
  root["entryFormId"] = forms.empty() ? Json("") : forms.front()["id"];
  root["forms"] = std::move(forms);
  Json variables = Json::array();
  if (entry.contains("variables")) {
    for (const Json& item : entry["variables"]) {
      Json var = Json::object();
      var["id"] = NewId(clock, random);
      var["name"] = Text(item, "name");
      var["type"] = Text(item, "type", "str");
      var["value"] = Text(item, "value");
      var["comment"] = Text(item, "comment");
      variables.push_back(std::move(var));
    }
  }
  root["variables"] = std::move(variables);
  // Every new project starts with the default skin's theme, whatever the template.
  root["theme"] = DefaultTheme();
  for (const char* key : {"apis", "avg"}) {
    if (entry.contains(key)) root[key] = entry[key];
  }
  // Both timestamps come from one clock reading, so a new project has equal creation and update
  // times.
  const int64_t now = clock.NowMs();
  root["createdAt"] = now;
  root["updatedAt"] = now;
  // Runs last so that placeholders anywhere in the tree are replaced, including form titles,
  // widget props and copied apis.
  FillName(root, project_name);

  // The project goes through Normalize before any files are attached, and the file list starts
  // empty.
  BuiltTemplate built{Normalize(std::move(root)).value(), {}};
  if (entry.contains("files")) {
    // Each "files" entry maps an output file name to a source path under data/templates/. Sources
    // that are not embedded are skipped without error, and a non-string source makes
    // get<std::string> throw.
    for (const auto& [file, source] : entry["files"].items()) {
      auto text = EmbeddedFile(std::string(kTemplateDir) + source.get<std::string>());
      if (text) built.files.emplace_back(file, std::string(*text));
    }
  }
  return built;
}

}  // namespace kelo::project
