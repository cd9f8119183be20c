#include "kelo/runner/commands.hpp"

#include "kelo/runner/runner.hpp"

namespace kelo::runner {
namespace {

std::vector<std::string> Strings(const Json& list) {
  std::vector<std::string> out;
  for (const auto& item : list) out.push_back(item.get<std::string>());
  return out;
}

Result<Json> Pid(Result<int> started) {
  if (!started) return Error(started.error());
  return Json(*started);
}

}  // namespace

Result<Json> RunProjectCommand(host::CommandContext& ctx, const Json& args) {
  std::vector<std::string> argv = {args["entry"].get<std::string>()};
  for (auto& arg : Strings(args["args"])) argv.push_back(std::move(arg));
  return Pid(StartTracked(ctx.state, ctx.events, args["python"].get<std::string>(), argv,
                          args["dir"].get<std::string>()));
}

Result<Json> SpawnDetachedCommand(host::CommandContext&, const Json& args) {
  std::optional<std::filesystem::path> log;
  if (auto it = args.find("log"); it != args.end() && it->is_string()) {
    log = it->get<std::string>();
  }
  return Pid(SpawnDetached(args["python"].get<std::string>(), args["dir"].get<std::string>(),
                           args["script"].get<std::string>(), Strings(args["args"]), log));
}

Result<Json> DebugRunCommand(host::CommandContext& ctx, const Json& args) {
  return Pid(StartTracked(ctx.state, ctx.events, args["python"].get<std::string>(),
                          {".kelo/debug_main.py"}, args["dir"].get<std::string>()));
}

Result<Json> DebugCommandCommand(host::CommandContext& ctx, const Json& args) {
  auto sent = SendLine(ctx.state, args["cmd"].get<std::string>());
  if (!sent) return Error(sent.error());
  return Json(nullptr);
}

Result<Json> StopProjectCommand(host::CommandContext& ctx, const Json&) {
  StopTracked(ctx.state);
  ctx.events.Emit("run:exit", Json{{"code", -1}});
  return Json(nullptr);
}

}  // namespace kelo::runner
