/*
 * Two host commands over the shared settings: load returns the held record under its mutex, and
 * save writes to disk first and then swaps the record in.
 */
#include "kelo/settings/commands.hpp"

#include "kelo/settings/settings_store.hpp"

namespace kelo::settings {

Result<Json> LoadConfigCommand(host::CommandContext& ctx, const Json&) {
  std::lock_guard lock(ctx.state.settings.mutex);
  return ctx.state.settings.value;
}

Result<Json> SaveConfigCommand(host::CommandContext& ctx, const Json& args) {
  // A failed write returns early and leaves the held record as it was.
  auto saved = SaveSettings(ctx.settings_dir, args["cfg"]);
  if (!saved) return Error(saved.error());
  std::lock_guard lock(ctx.state.settings.mutex);
  ctx.state.settings.value = std::move(saved).value();
  return Json(nullptr);
}

}  // namespace kelo::settings
