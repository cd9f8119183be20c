/*
 * Host command handlers for publishing: a secret scan, a list of bundle files, moving flagged
 * files aside, starting a build, folding build output into progress, and a direct packager run.
 * Each handler takes the command context and JSON arguments and returns a JSON result, leaving the
 * file work to the publish functions. StartPublishCommand reads the open project under the shared
 * project mutex and saves it. It then scans for secrets, and only when nothing is found does it
 * write the driver script into the project folder and start it through the tracked runner.
 * Progress keeps no state here: the caller sends back the last progress object with new output
 * text.
 */
#include "kelo/packaging/commands.hpp"

#include <chrono>
#include <ctime>

#include "kelo/files/safe_path.hpp"
#include "kelo/packaging/progress.hpp"
#include "kelo/packaging/publish.hpp"
#include "kelo/packaging/publish_options.hpp"
#include "kelo/packaging/secret_files.hpp"
#include "kelo/platform/files.hpp"
#include "kelo/projects/commands.hpp"
#include "kelo/runner/runner.hpp"

namespace kelo::packaging {
namespace {

// Builds the array of rel/reason/byName objects that both the scan reply and the blocked-publish
// reply use.
Json HitsJson(const std::vector<SecretHit>& hits) {
  Json out = Json::array();
  for (const auto& h : hits) out.push_back(Json{{"rel", h.rel}, {"reason", h.reason}, {"byName", h.by_name}});
  return out;
}

// True when every hit came from a file name rather than from file content. It is also true for an
// empty list, which is why callers check for hits separately.
bool AllByName(const std::vector<SecretHit>& hits) {
  for (const auto& h : hits) {
    if (!h.by_name) return false;
  }
  return true;
}

// Formats local time as "%Y%m%d_%H%M%S", which is 15 characters plus the terminator, well inside
// the 32-byte buffer. localtime_r fills a caller-owned struct instead of a shared static one.
std::string Stamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
  return text;
}

// Passed to PublishOutputPath so that the reported output name carries ".exe" on Windows and no
// suffix elsewhere.
constexpr std::string_view kExeSuffix =
#ifdef _WIN32
    ".exe";
#else
    "";
#endif

}  // namespace

// "movable" is true only when there is at least one hit and all hits are name matches; with no
// hits it is false.
Result<Json> PublishScanCommand(host::CommandContext&, const Json& args) {
  const auto hits = ScanSecrets(files::PathFromUtf8(args["dir"].get<std::string>()));
  return Json{{"hits", HitsJson(hits)}, {"movable", !hits.empty() && AllByName(hits)}};
}

Result<Json> PublishBundleListCommand(host::CommandContext&, const Json& args) {
  Json out = Json::array();
  for (const auto& file : ListBundleFiles(files::PathFromUtf8(args["dir"].get<std::string>()))) {
    // A bundle file is marked encrypted purely by its ".kel" ending.
    out.push_back(Json{{"rel", file.rel}, {"size", file.size}, {"encrypted", file.rel.ends_with(".kel")}});
  }
  return out;
}

Result<Json> PublishMoveSecretsCommand(host::CommandContext&, const Json& args) {
  std::vector<std::string> rels;
  for (const Json& item : args["rels"]) rels.push_back(item.get<std::string>());
  // The stamp names the destination folder, so moves made in different seconds land in separate
  // folders.
  auto moved = MoveSecrets(files::PathFromUtf8(args["dir"].get<std::string>()), rels, Stamp());
  if (!moved) return Error(moved.error());
  return Json{{"folder", *moved}};
}

// The shared pointer is copied under the lock and the lock is released at once, which keeps the
// project alive for the whole publish without holding the mutex.
Result<Json> StartPublishCommand(host::CommandContext& ctx, const Json& args) {
  std::shared_ptr<projects::OpenProject> open;
  {
    std::lock_guard lock(ctx.state.project.mutex);
    open = ctx.state.project.value;
  }
  if (!open || !open->store) return Error("没有打开的工程");
  project::ProjectStore& store = *open->store;
  const std::string python = args["python"].get<std::string>();
  if (python.empty()) return Error("请先选择 Python 解释器");
  // Saving first makes the scan and the build see what the editor currently holds.
  auto saved = store.Save();
  if (!saved) return Error(saved.error());
  const std::string dir = store.dir();
  const PublishProject facts{store.project().json().value("name", std::string()), store.Runtime()};
  auto entry = PublishEntry(facts);
  if (!entry) return Error(entry.error());
  auto options = NormalizePublishOptions(args["options"], facts);
  if (!options) return Error(options.error());
  const std::filesystem::path root = files::PathFromUtf8(dir);
  const auto hits = ScanSecrets(root);
  // Any hit stops the publish, but the reply is a normal object with "blocked" rather than an
  // error. The message is added only when some hit came from content, and it is built from the
  // first hit by sorted rel and the total count.
  if (!hits.empty()) {
    Json blocked = {{"blocked", HitsJson(hits)}, {"movable", AllByName(hits)}};
    if (!AllByName(hits)) blocked["message"] = BlockedMessage(hits[0].rel, hits[0].reason, hits.size());
    return blocked;
  }
  (*options)["icon"] = PrepareIcon(root, (*options)["icon"].get<std::string>());
  auto script = DriverScript(DriverOptions(*options, facts, dir, python, *entry));
  if (!script) return Error(script.error());
  // The script is written atomically into the project root, and the root is used as the working
  // directory so that the relative script name resolves.
  auto written = platform::WriteFileAtomic(root / std::string(kDriverFile), *script);
  if (!written) return Error(written.error());
  auto pid = runner::StartTracked(ctx.state, ctx.events, python, {std::string(kDriverFile)}, root);
  if (!pid) return Error(pid.error());
  return Json{{"pid", *pid}, {"output", PublishOutputPath(dir, *options, kExeSuffix)}, {"entry", *entry},
              {"tool", (*options)["tool"]}};
}

// Fields missing from "progress" keep the PublishProgress defaults; "steps" defaults to 4.
Result<Json> PublishProgressCommand(host::CommandContext&, const Json& args) {
  PublishProgress progress;
  if (auto it = args.find("progress"); it != args.end() && it->is_object()) {
    progress.percent = it->value("percent", progress.percent);
    progress.stage = it->value("stage", progress.stage);
    progress.failed = it->value("failed", false);
    progress.done = it->value("done", false);
    progress.step = it->value("step", 0);
    progress.steps = it->value("steps", 4);
  }
  // The new output text is applied on top of the restored state, so each call advances from where
  // the last reply left off.
  ApplyPublishOutput(progress, args["text"].get<std::string>());
  return Json{{"percent", progress.percent}, {"stage", progress.stage}, {"failed", progress.failed},
              {"done", progress.done},       {"step", progress.step},   {"steps", progress.steps}};
}

// Needs no open project and does no secret scan: everything comes from the arguments through
// DirectPublishPlan.
Result<Json> PublishProjectCommand(host::CommandContext& ctx, const Json& args) {
  const PackagerPlan plan = DirectPublishPlan(args);
  auto pid = runner::StartTracked(ctx.state, ctx.events, args["python"].get<std::string>(), PackagerArgs(plan),
                                  files::PathFromUtf8(plan.root));
  if (!pid) return Error(pid.error());
  return Json(*pid);
}

}  // namespace kelo::packaging
