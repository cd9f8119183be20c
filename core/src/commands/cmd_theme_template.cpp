// Theme and template commands, and the commands of drama and web-service projects.
#include "handlers.hpp"
#include "kelo/project/templates.hpp"
#include "kelo/project/geometry.hpp"
#include "kelo/project/theme.hpp"

namespace kelo::commands::handlers {
namespace {

using project::ProjectStore;

// Collects the template ids in the order Templates() yields them, for the NO_TEMPLATE hint.
std::vector<std::string> TemplateIds() {
  std::vector<std::string> ids;
  for (const project::ProjectTemplate& tpl : project::Templates()) ids.push_back(tpl.id);
  return ids;
}

}  // namespace

Outcome ThemeGet(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  return Json{{"theme", inv.store().Theme()}};
}

Outcome ThemeSet(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  const ParsedArgs& args = inv.args();
  Json values = Json::object();
  // Only these five text keys are copied in. Keys that were not given stay out of the patch rather
  // than being set to empty.
  for (const char* key : {"primary", "bg", "fg", "surface", "font"}) {
    if (auto value = args.Text(key)) values[key] = *value;
  }
  // --font-size is stored under the camelCase key fontSize.
  if (auto size = args.Number("font-size")) values["fontSize"] = project::NumberValue(*size);
  const bool recolor = args.Bool("recolor").value_or(false);
  // An unknown skin fails with the list of ids before anything changes. A known skin is applied
  // together with any overrides given alongside it.
  if (auto skin = args.Text("skin")) {
    bool known = false;
    std::vector<std::string> ids;
    for (const project::Skin& s : project::Skins()) {
      ids.push_back(s.id);
      known |= s.id == *skin;
    }
    if (!known) return Fail("NO_SKIN", "没有皮肤 " + *skin, "可用：" + JoinNames(ids));
    store.ApplyTheme(*skin, values, recolor);
  } else if (!values.empty()) {
    // Without --skin, the overrides are patched onto the current theme. With neither a skin nor an
    // override, NO_ARG is returned.
    store.PatchTheme(values, recolor);
  } else {
    return Fail("NO_ARG", "没有要改的东西", "给 --skin 或 --primary/--bg/--fg …");
  }
  // The reply is the whole theme after the change, so the caller sees how the overrides merged.
  return Json{{"theme", store.Theme()}};
}

Outcome ThemeSkins(Invocation&) {
  Json skins = Json::array();
  for (const project::Skin& skin : project::Skins()) {
    skins.push_back(Json{{"id", skin.id}, {"name", skin.name_zh}, {"dark", project::IsDarkSkin(skin)},
                         {"primary", skin.primary}, {"bg", skin.bg}});
  }
  return Json{{"skins", std::move(skins)}};
}

Outcome TemplateList(Invocation&) {
  Json templates = Json::array();
  for (const project::ProjectTemplate& tpl : project::Templates()) {
    templates.push_back(Json{{"id", tpl.id}, {"name", tpl.name.zh}, {"desc", tpl.desc.zh}, {"premium", tpl.premium}});
  }
  return Json{{"templates", std::move(templates)}};
}

Outcome TemplateShow(Invocation& inv) {
  // --id wins over the first positional argument. With neither, the id is empty and FindTemplate
  // decides the result.
  const std::string id = inv.args().Text("id").value_or(inv.args().Positional(0).value_or(""));
  const project::ProjectTemplate* tpl = project::FindTemplate(id);
  if (!tpl) return Fail("NO_TEMPLATE", "没有模板 " + id, "可用：" + JoinNames(TemplateIds()));
  // The template is built in memory under the name "Demo" only to describe it; nothing is written.
  project::BuiltTemplate built = project::BuildTemplate(*tpl, "Demo", *inv.env().clock, *inv.env().random);
  Json forms = Json::array();
  for (const Json& form : built.project.forms()) {
    forms.push_back(Json{{"name", Str(form, "name")},
                         {"title", Str(form, "title")},
                         {"width", form["width"]},
                         {"height", form["height"]},
                         {"widgets", form["widgets"].size()}});
  }
  Json events = Json::array();
  // "events" lists the names of the template's generated files, without their contents.
  for (const auto& [file, text] : built.files) events.push_back(file);
  Json variables = Json::array();
  for (const Json& var : built.project.json()["variables"]) variables.push_back(Str(var, "name"));
  return Json{{"id", tpl->id},         {"name", tpl->name.zh},       {"desc", tpl->desc.zh},
              {"runtime", built.project.Runtime()}, {"forms", std::move(forms)}, {"events", std::move(events)},
              {"variables", std::move(variables)}};
}

Outcome ApiCommand(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  // After the runtime check this command answers NOT_SUPPORTED, so the two replies differ only in
  // code and hint; AvgCommand follows the same pattern.
  if (inv.store().Runtime() != "fastapi") {
    return Fail("NOT_API", "这个工程不是 Web 服务工程", "用 kelo new --template webservice 新建一个，或打开 Web 服务工程");
  }
  return Fail("NOT_SUPPORTED", "Web 服务工程的接口命令还不能用", "先在编辑器里用 Web 服务设计器编辑接口");
}

Outcome AvgCommand(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  if (inv.store().Runtime() != "avg") {
    return Fail("NOT_AVG", "这个工程不是互动短剧", "用 kelo new --template avg 新建一个，或打开短剧工程");
  }
  return Fail("NOT_SUPPORTED", "互动短剧的命令还不能用", "先在编辑器里用剧情编辑器编辑短剧");
}

}  // namespace kelo::commands::handlers
