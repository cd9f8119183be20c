#include "kelo/projects/commands.hpp"

#include "kelo/commands/runner.hpp"
#include "kelo/common/paths.hpp"
#include "kelo/common/text.hpp"
#include "kelo/files/safe_path.hpp"
#include "kelo/platform/process.hpp"
#include "kelo/project/store_ops.hpp"

namespace kelo::projects {
namespace {

text::Lang LangOf(const Json& args) {
  return args.contains("lang") && args["lang"].is_string() ? text::ParseLang(args["lang"].get<std::string>())
                                                           : text::Lang::Zh;
}

std::shared_ptr<OpenProject> Current(host::CommandContext& ctx) {
  std::lock_guard lock(ctx.state.project.mutex);
  return ctx.state.project.value;
}

project::StoreContext ContextOf(OpenProject& open, const Json& args) {
  project::StoreContext context{&open.fs, &open.clock, &open.random, LangOf(args)};
  if (std::string stamp = platform::ExecutableStamp(); !stamp.empty()) context.generator_stamp = "kelo host " + stamp;
  return context;
}

// Makes `open` the editor's project (the one before it is closed).
void Install(host::CommandContext& ctx, std::shared_ptr<OpenProject> open) {
  std::lock_guard lock(ctx.state.project.mutex);
  ctx.state.project.value = std::move(open);
}

void EmitChange(host::CommandContext& ctx, const project::ProjectStore& store, const Json& forms) {
  ctx.events.Emit("store:change", Json{{"revision", store.revision()}, {"forms", forms}});
}

// The project's own folders that a link carries out of it: every command refuses to go through
// them, so the user is told once, at opening, rather than finding backups silently missing.
Json LinkWarnings(const std::string& dir, text::Lang lang) {
  Json warnings = Json::array();
  for (const char* folder : {"BackUp", "Resources"}) {
    if (files::SafeJoin(files::PathFromUtf8(dir), folder).fault == paths::PathFault::Outside) {
      warnings.push_back(text::T(lang, "project.linkOutside", {folder}));
    }
  }
  return warnings;
}

}  // namespace

Result<Json> ProjectOpenCommand(host::CommandContext& ctx, const Json& args) {
  auto open = std::make_shared<OpenProject>();
  auto store = project::ProjectStore::Open(args["dir"].get<std::string>(), ContextOf(*open, args));
  if (!store) return Error(store.error());
  open->store = std::move(*store);
  Json state = Json{{"dir", open->store->dir()}, {"revision", open->store->revision()}};
  // `brief`: the editor's answer. It carries the store's state with the active form only, so
  // that the editor draws that form at once and fetches the other forms after its first paint.
  if (args.contains("brief") && args["brief"] == true) {
    state["state"] = project::StoreState(*open->store, false, {open->store->active_form_id()});
  } else {
    state["project"] = open->store->project().json();
  }
  state["warnings"] = LinkWarnings(open->store->dir(), LangOf(args));
  // A folder that takes no writes opens for reading; the editor says so before any save fails.
  state["readOnly"] = !open->fs.CanWrite(open->store->dir());
  open->mark = std::make_unique<EditorMark>(open->store->dir());
  Install(ctx, std::move(open));
  return state;
}

Result<Json> ProjectCreateCommand(host::CommandContext& ctx, const Json& args) {
  auto open = std::make_shared<OpenProject>();
  const std::string runtime = args.contains("runtime") && args["runtime"].is_string()
                                  ? args["runtime"].get<std::string>()
                                  : std::string("tk");
  auto store = project::ProjectStore::Create(args["name"].get<std::string>(), args["parent"].get<std::string>(),
                                             args["template"].get<std::string>(), runtime, ContextOf(*open, args));
  if (!store) return Error(store.error());
  open->store = std::move(*store);
  Json state = project::StoreState(*open->store, true, {});
  open->mark = std::make_unique<EditorMark>(open->store->dir());
  Install(ctx, std::move(open));
  return state;
}

Result<Json> StoreOpCommand(host::CommandContext& ctx, const Json& args) {
  std::shared_ptr<OpenProject> open = Current(ctx);
  if (!open || !open->store) return Error("NO_PROJECT");
  if (args.contains("lang") && args["lang"].is_string()) {
    open->store->set_lang(text::ParseLang(args["lang"].get<std::string>()));
  }
  const Json op_args = args.contains("args") && args["args"].is_object() ? args["args"] : Json::object();
  auto outcome = project::RunStoreOp(*open->store, args["op"].get<std::string>(), op_args);
  if (!outcome) return Error(outcome.error());
  const Json forms = outcome->all ? Json() : Json(outcome->forms);
  EmitChange(ctx, *open->store, forms);
  return Json{{"value", std::move(outcome->value)},
              {"state", project::StoreState(*open->store, outcome->all, outcome->forms)}};
}

Result<Json> StoreStateCommand(host::CommandContext& ctx, const Json& args) {
  std::shared_ptr<OpenProject> open = Current(ctx);
  if (!open || !open->store) return Error("NO_PROJECT");
  std::vector<std::string> forms;
  const bool all = !args.contains("forms") || !args["forms"].is_array();
  if (!all) {
    for (const Json& f : args["forms"]) {
      if (f.is_string()) forms.push_back(f.get<std::string>());
    }
  }
  return project::StoreState(*open->store, all, forms);
}

Result<Json> ProjectCloseCommand(host::CommandContext& ctx, const Json&) {
  std::lock_guard lock(ctx.state.project.mutex);
  ctx.state.project.value.reset();
  return Json();
}

Result<Json> ProjectCommandCommand(host::CommandContext& ctx, const Json& args) {
  std::shared_ptr<OpenProject> open = Current(ctx);
  // The editor's runner has no process and no standard input: it edits the open document only.
  commands::CommandEnv env;
  env.fs = open ? &open->fs : nullptr;
  env.clock = open ? &open->clock : nullptr;
  env.random = open ? &open->random : nullptr;
  env.host_version = "browser";
  commands::CommandRunner runner(env);
  const uint64_t before = open && open->store ? open->store->revision() : 0;
  auto result = runner.RunInEditor(open ? open->store.get() : nullptr, args["line"].get<std::string>(), LangOf(args));
  if (open && open->store && open->store->revision() != before) EmitChange(ctx, *open->store, Json());
  return result;
}

}  // namespace kelo::projects
