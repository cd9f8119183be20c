#include "kelo/projects/commands.hpp"

#include "kelo/commands/runner.hpp"
#include "kelo/common/paths.hpp"
#include "kelo/common/text.hpp"
#include "kelo/files/safe_path.hpp"
#include "kelo/platform/process.hpp"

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
  project::StoreContext context{&open->fs, &open->clock, &open->random, LangOf(args)};
  if (std::string stamp = platform::ExecutableStamp(); !stamp.empty()) context.generator_stamp = "kelo host " + stamp;
  auto store = project::ProjectStore::Open(args["dir"].get<std::string>(), context);
  if (!store) return Error(store.error());
  open->store = std::move(*store);
  Json state = Json{{"dir", open->store->dir()},
                    {"revision", open->store->revision()},
                    {"project", open->store->project().json()},
                    {"warnings", LinkWarnings(open->store->dir(), LangOf(args))}};
  std::lock_guard lock(ctx.state.project.mutex);
  ctx.state.project.value = std::move(open);
  return state;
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
  return runner.RunInEditor(open ? open->store.get() : nullptr, args["line"].get<std::string>(), LangOf(args));
}

}  // namespace kelo::projects
