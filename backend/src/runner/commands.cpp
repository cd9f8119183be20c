/*
 * Host commands for running the project. They start a tracked run or a detached script, start a
 * debug run after writing the debug files, send a line to the tracked child, and stop it. They
 * also split console text into lines and debug stops, and explain the last error. Commands that
 * start a process return its pid. The console and error commands use the optional dir and
 * generated list to link traceback lines back to project files.
 */
#include "kelo/runner/commands.hpp"

#include "kelo/editor/console.hpp"
#include "kelo/editor/debug_files.hpp"
#include "kelo/editor/error_explain.hpp"
#include "kelo/files/project_files.hpp"
#include "kelo/project/project_store.hpp"
#include "kelo/projects/commands.hpp"
#include "kelo/runner/runner.hpp"

namespace kelo::runner {
namespace {

// Each item must be a string.
std::vector<std::string> Strings(const Json& list) {
  std::vector<std::string> out;
  for (const auto& item : list) out.push_back(item.get<std::string>());
  return out;
}

// Turns a started pid into the command's Json result, or passes the start error through.
Result<Json> Pid(Result<int> started) {
  if (!started) return Error(started.error());
  return Json(*started);
}

// A missing or non-array "generated" gives an empty set, and non-string entries are dropped.
std::set<std::string> GeneratedSet(const Json& args) {
  std::set<std::string> generated;
  if (auto it = args.find("generated"); it != args.end() && it->is_array()) {
    for (const Json& rel : *it) {
      if (rel.is_string()) generated.insert(rel.get<std::string>());
    }
  }
  return generated;
}

// Gives an empty string when the key is missing or not a string, so callers treat "" as not given.
std::string OptionalString(const Json& args, const char* key) {
  auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

Result<Json> RunProjectCommand(host::CommandContext& ctx, const Json& args) {
  // The entry script comes first, followed by the user's arguments; the interpreter itself is
  // placed before them when StartTracked builds the command line.
  std::vector<std::string> argv = {args["entry"].get<std::string>()};
  for (auto& arg : Strings(args["args"])) argv.push_back(std::move(arg));
  return Pid(StartTracked(ctx.state, ctx.events, args["python"].get<std::string>(), argv,
                          args["dir"].get<std::string>()));
}

Result<Json> SpawnDetachedCommand(host::CommandContext&, const Json& args) {
  std::optional<std::filesystem::path> log;
  if (auto it = args.find("log"); it != args.end() && it->is_string()) {
    // Without "log", SpawnDetached writes to _detached.log in the run folder.
    log = it->get<std::string>();
  }
  return Pid(SpawnDetached(args["python"].get<std::string>(), args["dir"].get<std::string>(),
                           args["script"].get<std::string>(), Strings(args["args"]), log));
}

namespace {

// The breakpoints of a debug run: the ones given, else those of the editor's project when it is
// the one being debugged, else none.
Json BreakpointsFor(host::CommandContext& ctx, const Json& args, const std::string& dir) {
  // Breakpoints given in args win, even when the object is empty.
  if (auto it = args.find("breakpoints"); it != args.end() && it->is_object()) return *it;
  std::shared_ptr<projects::OpenProject> open;
  {
    std::lock_guard lock(ctx.state.project.mutex);
    open = ctx.state.project.value;
  }
  if (!open || !open->store) return Json::object();
  std::error_code ec;
  // equivalent compares the folders' identity on disk, so two spellings of the same folder match.
  // An error, such as a missing folder, gives no breakpoints.
  if (!std::filesystem::equivalent(open->store->dir(), dir, ec)) return Json::object();
  const Json& project = open->store->project().json();
  auto it = project.find("breakpoints");
  return it != project.end() ? *it : Json::object();
}

}  // namespace

Result<Json> DebugRunCommand(host::CommandContext& ctx, const Json& args) {
  const std::string dir = args["dir"].get<std::string>();
  const auto files = editor::DebugFiles(BreakpointsFor(ctx, args, dir));
  // The debug files go into the run folder first; a failed write stops the command before any
  // child starts.
  if (auto written = files::WriteProject(dir, files); !written) return Error(written.error());
  // Runs editor::kDebugEntry in place of the project's own entry.
  return Pid(StartTracked(ctx.state, ctx.events, args["python"].get<std::string>(), {editor::kDebugEntry}, dir));
}

Result<Json> DebugCommandCommand(host::CommandContext& ctx, const Json& args) {
  // SendLine fails when no child is tracked; on success the command returns null.
  auto sent = SendLine(ctx.state, args["cmd"].get<std::string>());
  if (!sent) return Error(sent.error());
  return Json(nullptr);
}

Result<Json> StopProjectCommand(host::CommandContext& ctx, const Json&) {
  StopTracked(ctx.state);
  // Emitted here because the exit watcher stays silent for a child that is no longer tracked. It
  // is emitted even when nothing was running.
  ctx.events.Emit("run:exit", Json{{"code", -1}});
  return Json(nullptr);
}

Result<Json> ConsoleTakeCommand(host::CommandContext&, const Json& args) {
  editor::ConsoleCarry carry;
  // The carry is the state left over from the previous chunk: an unfinished line, its stream and a
  // held carriage return. The client sends it back with the next chunk, and the updated carry is
  // returned with the result.
  if (auto it = args.find("carry"); it != args.end() && it->is_object()) {
    carry.open = it->value("open", std::string());
    carry.open_stream = it->value("stream", std::string());
    carry.held_cr = it->value("cr", false);
  }
  const std::set<std::string> generated = GeneratedSet(args);
  const std::string dir = OptionalString(args, "dir");
  editor::ConsoleIntake intake =
      editor::TakeConsoleInput(carry, args["stream"].get<std::string>(), args["text"].get<std::string>());
  Json lines = Json::array();
  for (const editor::ConsoleLine& line : intake.lines) {
    Json item = editor::ConsoleLineJson(line);
    // Only stderr lines get a traceback link, and only when a dir is given.
    if (line.cls == "err" && !dir.empty()) {
      if (auto link = editor::ParseTraceLink(line.text, dir, generated)) {
        item["link"] = Json{{"rel", link->rel}, {"line", link->line}};
      }
    }
    lines.push_back(std::move(item));
  }
  Json stops = Json::array();
  for (const editor::DebugStop& stop : intake.stops) stops.push_back(editor::DebugStopJson(stop));
  return Json{{"carry", {{"open", carry.open}, {"stream", carry.open_stream}, {"cr", carry.held_cr}}},
              {"lines", std::move(lines)},
              {"stops", std::move(stops)}};
}

Result<Json> ExplainErrorCommand(host::CommandContext&, const Json& args) {
  // Any value other than "en", or none at all, selects "zh".
  const std::string lang = OptionalString(args, "lang") == "en" ? "en" : "zh";
  auto report = editor::ExplainLastError(Strings(args["lines"]), lang, OptionalString(args, "dir"), GeneratedSet(args));
  // Null when no error is found in the lines.
  if (!report) return Json(nullptr);
  Json out = {{"summary", report->error.line},
              {"type", report->error.type},
              {"message", report->error.message},
              {"explanation", report->explanation}};
  if (report->site) out["site"] = Json{{"rel", report->site->rel}, {"line", report->site->line}};
  return out;
}

}  // namespace kelo::runner
