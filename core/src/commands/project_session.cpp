/*
 * ProjectSession runs model-issued commands against one project: either a store it opened itself
 * from a directory, or whatever store an editor currently holds. Apply does the work. It refuses
 * blocked commands and dispatches each step through the CommandRunner with a Batch binding. Only
 * when every step succeeded and none was a preview does it generate code, run held-back file
 * actions and save. Any failure puts the project back, either by ending the editor's undo group
 * without keeping it or by reopening the store from disk. RunCommand and RunLines build the steps
 * for one tool call or for up to kMaxCommandLines text lines, and ReadCode and WriteCode hand the
 * current store to the code tools.
 */
#include "kelo/commands/project_session.hpp"

#include "kelo/commands/model_lines.hpp"
#include "kelo/commands/tokenize.hpp"
#include "kelo/common/text.hpp"
#include "kelo/project/project_store.hpp"

namespace kelo::commands {
namespace {

using project::ProjectStore;

// kNotProject becomes NOT_PROJECT with a hint about kelo new and --dir. Any other open error
// becomes a plain ERROR.
Expected<std::unique_ptr<ProjectStore>> OpenStore(const SessionOptions& options) {
  project::StoreContext context{options.env.fs, options.env.clock, options.env.random, options.lang};
  context.generator_stamp = options.env.generator_stamp;
  // Every call is saved and every failure puts the disk's project back: nothing to undo here.
  context.record_history = false;
  auto opened = ProjectStore::Open(options.dir, context);
  if (!opened) {
    if (opened.error() == project::kNotProject) {
      return Fail("NOT_PROJECT", "这里不是 Kelo 工程：" + options.dir,
                  "用 kelo new 新建，或把 --dir 指到含 project.kelo.json 的目录");
    }
    return Fail("ERROR", opened.error());
  }
  return std::move(*opened);
}

// Commands a session does not run: it acts on the one project it opened, takes several lines
// through run_commands, and starts programs only when allowed and only on their own.
std::optional<Failure> Refusal(const std::string& name, bool allow_run, bool several, bool editor) {
  // The several flag matters only for run. new and batch are refused even when sent alone.
  if (name == "new") return Fail("BLOCKED", "这里不能执行 new", "这里只改已经打开的工程；新建工程请在终端里用 kelo new");
  if (name == "batch") return Fail("BLOCKED", "这里不能执行 batch", "用 run_commands 一次给 1~8 条命令，全部成功才保存");
  if (name == "run" && !allow_run) {
    return Fail("BLOCKED", "这里不能执行 run",
                editor ? "请在 Kelo Studio 里点「运行」" : "启动 kelo mcp 时加 --allow-run 才能运行程序");
  }
  if (name == "run" && several) return Fail("BLOCKED", "run 不能和别的命令一起执行", "单独调用 run");
  return std::nullopt;
}

Failure NoProject() {
  return Fail("NO_PROJECT", "编辑器里还没有打开工程", "先在 Kelo Studio 里打开或新建一个工程，再调用工具");
}

}  // namespace

// For an editor session the store is null, so dir_ stays empty. dir() and Current() then ask the
// editor instead.
ProjectSession::ProjectSession(SessionOptions options, std::unique_ptr<ProjectStore> store)
    : options_(std::move(options)), dir_(store ? store->dir() : std::string()), runner_(options_.env),
      store_(std::move(store)) {
  stamp_ = ProjectStamp();
}

// file_stamp is cleared, so ProjectStamp always gives nullopt and no disk-change check ever
// applies to the editor's store.
std::unique_ptr<ProjectSession> ProjectSession::OverEditor(SessionOptions options) {
  options.file_stamp = nullptr;
  return std::unique_ptr<ProjectSession>(new ProjectSession(std::move(options), nullptr));
}

// An editor session asks the editor on each call, because the editor may have opened another
// project or none at all.
std::string ProjectSession::dir() const {
  if (!OverEditor()) return dir_;
  const ProjectStore* store = options_.editor_store();
  return store ? store->dir() : std::string();
}

ProjectSession::~ProjectSession() = default;

Expected<std::unique_ptr<ProjectSession>> ProjectSession::Open(SessionOptions options) {
  auto store = OpenStore(options);
  if (!store) return store.failure();
  return std::unique_ptr<ProjectSession>(new ProjectSession(std::move(options), std::move(*store)));
}

// Running programs is offered exactly when env.programs is set. The runtime is empty when there is
// no store, which hides the api.* and avg.* tools.
ToolOffer ProjectSession::Offer() const {
  const ProjectStore* store = OverEditor() ? options_.editor_store() : store_.get();
  return {options_.env.programs != nullptr, store ? store->Runtime() : std::string()};
}

// Stamps the project file under dir_. Comparing stamps across calls is how Current notices that
// something else changed the file on disk.
std::optional<std::string> ProjectSession::ProjectStamp() const {
  if (!options_.file_stamp) return std::nullopt;
  return options_.file_stamp(JoinPath(dir_, project::kProjectFile));
}

// If reopening fails, the previous store stays in place, but the stamp is refreshed either way.
void ProjectSession::Reopen() {
  // A fresh store holds nothing of the calls before (pending removals, renamed handlers).
  if (auto reopened = OpenStore(options_)) store_ = std::move(*reopened);
  stamp_ = ProjectStamp();
}

// When the file's stamp differs from the one taken after this session's last save or open, the
// store is rebuilt from disk before use.
ProjectStore* ProjectSession::Current() {
  if (OverEditor()) return options_.editor_store();
  if (options_.file_stamp && ProjectStamp() != stamp_) Reopen();
  return store_.get();
}

// steps must not be empty, because the no-project path reads steps.front(). RunCommand always
// passes one step, and RunLines returns before calling Apply when it has none.
ProjectSession::Applied ProjectSession::Apply(std::vector<Step> steps, bool several) {
  Applied applied;
  ProjectStore* current = Current();
  if (!current) {
    applied.results.push_back(FailureEnvelope(steps.front().name, NoProject()));
    applied.failed = 0;
    return applied;
  }
  ProjectStore& store = *current;
  const bool editor = OverEditor();
  // In the editor, the editor store's language wins over the session option.
  const text::Lang lang = editor ? store.lang() : options_.lang;
  // In the editor the call is one undo step; a failure takes the document back to its start.
  if (editor) store.BeginGroup();
  auto put_back = [&] {
    if (editor) {
      store.EndGroup(false);
    } else {
      Reopen();
    }
  };
  // One binding serves every step. It marks the calls as bound, so Dispatch does not save per step
  // and deferred file actions collect in binding.deferred.
  CommandRunner::Binding binding;
  binding.store = &store;
  binding.place = RunPlace::Batch;
  binding.project_files_only = true;

  bool save = false;
  bool preview = false;
  std::string target;
  for (size_t i = 0; i < steps.size(); ++i) {
    Step& step = steps[i];
    if (auto refused = Refusal(step.name, options_.env.programs != nullptr, several, editor)) {
      applied.results.push_back(FailureEnvelope(step.name, *refused));
      applied.failed = i;
      break;
    }
    // Each step gets a lang flag unless it already has one.
    if (!step.args.Has("lang")) step.args.Add("lang", lang == text::Lang::En ? "en" : "zh");
    if (const ProjectCommand* command = FindCommand(step.name)) {
      // save, and build without --out, write generated code. target comes from the last such step,
      // and an empty value is passed on as-is.
      const bool writes_code = step.name == "save" || (step.name == "build" && !step.args.Has("out"));
      save = save || command->mutates || writes_code;
      if (writes_code) target = step.args.Text("target").value_or("");
      // One step carrying --no-save turns the whole call into a preview that nothing is saved
      // from.
      preview = preview || step.args.Bool("no-save").value_or(false);
    }
    Json result = runner_.Dispatch(step.name, std::move(step.args), &binding);
    const bool ok = result.value("ok", false);
    applied.results.push_back(std::move(result));
    // Steps after the first failure are never dispatched, and applied.failed holds the failing
    // step's index.
    if (!ok) {
      applied.failed = i;
      break;
    }
  }

  // A failed call, or a preview (--no-save), leaves the disk as it was; the open project goes
  // back to what the disk holds, so that the next save cannot carry half of this call.
  if (applied.failed || preview) {
    // A standalone store that was not left dirty is already identical to the disk, so it is not
    // reopened.
    if (editor || store.dirty()) put_back();
    return applied;
  }
  // Held-back file changes go to the disk only together with a save that can happen: the code
  // is generated first when there are any.
  if (save && !binding.deferred.empty()) {
    if (auto generated = store.Generate(target); !generated) applied.save_error = Fail("SAVE_FAILED", "保存失败：" + generated.error());
  }
  // Deferred actions run in their recorded order, and the first failure stops the rest.
  for (auto& action : binding.deferred) {
    if (applied.save_error) break;
    if (auto done = action(); !done) applied.save_error = Fail("WRITE_FAILED", done.error());
  }
  if (save && !applied.save_error) {
    if (auto saved = store.Save(target); !saved) applied.save_error = Fail("SAVE_FAILED", "保存失败：" + saved.error());
  }
  // A save error replaces its hint and puts the project back, so nothing of this call survives in
  // memory either.
  if (applied.save_error) {
    applied.save_error->hint = "检查工程目录是否可写；这次的修改没有留下";
    put_back();
    return applied;
  }
  if (editor) store.EndGroup(true);
  // The warning that another editor holds the directory applies only to standalone sessions that
  // saved.
  if (save && !editor && options_.env.editor_holding) {
    if (std::optional<long> pid = options_.env.editor_holding(store.dir())) {
      applied.warning = text::T(lang, "cli.editorOpen", {std::to_string(*pid)});
    }
  }
  // The stamp is refreshed after this session's own save, so the next call does not mistake that
  // save for an outside change and reopen.
  stamp_ = ProjectStamp();
  return applied;
}

// A save error replaces the step's own result. Otherwise the single step's envelope is returned,
// which may itself be a failure.
Json ProjectSession::RunCommand(const ProjectCommand& command, ParsedArgs args) {
  std::vector<Step> steps;
  steps.push_back({std::string(command.name), std::move(args)});
  Applied applied = Apply(std::move(steps), false);
  if (applied.save_error) return FailureEnvelope(command.name, *applied.save_error);
  Json result = std::move(applied.results.front());
  if (applied.warning) result["warnings"] = Json::array({*applied.warning});
  return result;
}

// Lines that clean to nothing are dropped before counting, so blank lines do not count toward the
// limit. texts stays aligned with steps, so a failing index maps back to its cleaned line.
Json ProjectSession::RunLines(const std::vector<std::string>& lines) {
  constexpr std::string_view kTool = "run_commands";
  std::vector<std::string> texts;
  std::vector<Step> steps;
  for (const std::string& line : lines) {
    std::string cleaned = CleanModelLine(line);
    if (cleaned.empty()) continue;
    ResolvedName resolved = ResolveName(Tokenize(cleaned));
    steps.push_back({resolved.name, ParsedArgs::Parse(resolved.args)});
    texts.push_back(std::move(cleaned));
  }
  if (steps.empty()) return FailureEnvelope(kTool, Fail("NO_CMD", "没有收到命令", R"(例：["widget add --type Button --text 确定"])"));
  if (steps.size() > kMaxCommandLines) {
    return FailureEnvelope(kTool, Fail("TOO_MANY", "一次最多 " + std::to_string(kMaxCommandLines) + " 条命令，收到 " +
                                                       std::to_string(steps.size()) + " 条",
                                       "分几次调用 run_commands"));
  }
  const size_t count = steps.size();
  Applied applied = Apply(std::move(steps), count > 1);
  Json results = Json::array();
  for (Json& result : applied.results) results.push_back(std::move(result));
  // An index of 0 still counts as a failure, because this is a set optional. It also covers the
  // no-project case, where Apply sets failed to 0.
  if (applied.failed) {
    const size_t at = *applied.failed;
    const Json& error = results[at]["error"];
    Failure failure = Fail(error.value("code", "ERROR"),
                           "第 " + std::to_string(at + 1) + " 条命令失败（" + texts[at] + "）：" + error.value("message", ""),
                           error.value("hint", ""));
    if (count > 1) failure.message += "；整批没有执行，工程保持原样";
    Json envelope = FailureEnvelope(kTool, failure);
    envelope["results"] = std::move(results);
    Json skipped = Json::array();
    for (size_t i = at + 1; i < texts.size(); ++i) skipped.push_back(texts[i]);
    if (!skipped.empty()) envelope["skipped"] = std::move(skipped);
    return envelope;
  }
  if (applied.save_error) {
    Json envelope = FailureEnvelope(kTool, *applied.save_error);
    envelope["results"] = std::move(results);
    return envelope;
  }
  Json envelope = SuccessEnvelope(kTool, Json{{"results", std::move(results)}});
  if (applied.warning) envelope["warnings"] = Json::array({*applied.warning});
  return envelope;
}

CodeToolAnswer ProjectSession::ReadCode(const Json& args) {
  ProjectStore* store = Current();
  if (!store) return {NoProject().message, FailureEnvelope(kReadCodeTool, NoProject())};
  return commands::ReadCode(*store, args);
}

CodeToolAnswer ProjectSession::WriteCode(const Json& args) {
  ProjectStore* store = Current();
  if (!store) return {NoProject().message, FailureEnvelope(kWriteCodeTool, NoProject())};
  return commands::WriteCode(*store, args);
}

}  // namespace kelo::commands
