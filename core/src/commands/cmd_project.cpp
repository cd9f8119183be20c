// Project commands: version, schema, help, new, info, get, save, build, run, batch.
#include <algorithm>

#include "handlers.hpp"
#include "kelo/commands/fun_help.hpp"
#include "kelo/commands/listing.hpp"
#include "kelo/common/paths.hpp"
#include "kelo/project/templates.hpp"

namespace kelo::commands::handlers {
namespace {

using project::ProjectStore;

// Builds the project summary used by New (with with_files false) and Info (with it true). The
// summary holds the folder, name, title, runtime, entry form, forms, variables and four theme
// fields. With with_files, it also holds the top-level listing of the project folder.
Json InfoJson(Fs& fs, ProjectStore& store, bool with_files) {
  const Json& root = store.project().json();
  Json data = Json::object();
  data["dir"] = store.dir();
  data["name"] = Str(root, "name");
  data["title"] = Str(root, "title");
  data["runtime"] = store.Runtime();
  const Json* entry = store.project().EntryForm();
  // A project with no entry form reports an empty string rather than null, so "entry" is always a
  // string.
  data["entry"] = entry ? Str(*entry, "name") : "";
  data["console"] = store.IsConsole();
  data["forms"] = FormRows(store);
  Json variables = Json::array();
  // Each variable is cut down to name, type and value through Str, so any other keys a variable
  // carries are left out of the summary.
  for (const Json& var : root["variables"]) {
    variables.push_back(Json{{"name", Str(var, "name")}, {"type", Str(var, "type")}, {"value", Str(var, "value")}});
  }
  data["variables"] = std::move(variables);
  const Json theme = store.Theme();
  // Only skin, primary, bg and font are reported here; ThemeGet returns the whole theme.
  data["theme"] = Json{{"skin", Str(theme, "skinId")}, {"primary", Str(theme, "primary")}, {"bg", Str(theme, "bg")},
                       {"font", Str(theme, "font")}};
  if (with_files) {
    auto listing = ListProjectDir(fs, store.dir(), "");
    // A failed listing gives an empty array, so Info still answers when the folder cannot be
    // listed.
    data["files"] = listing ? DirEntriesJson(*listing) : Json::array();
  }
  return data;
}

// Every file (not folder) at the top of the project folder, as {rel, size}.
Json TopFiles(Invocation& inv) {
  Json files = Json::array();
  auto listing = ListProjectDir(*inv.env().fs, inv.store().dir(), "");
  // Listing failure is not an error: Save and Build then report an empty file list.
  if (!listing) return files;
  for (const DirEntry& entry : *listing) {
    if (!entry.is_dir) files.push_back(Json{{"rel", entry.rel}, {"size", entry.size}});
  }
  return files;
}

}  // namespace

Outcome Version(Invocation& inv) {
  // Inside the editor the host is reported as "browser"; anywhere else the environment's
  // host_version is used.
  return Json{{"version", kCommandSetVersion},
              {"name", "kelo-cli"},
              {"node", inv.place() == RunPlace::Editor ? std::string("browser") : inv.env().host_version}};
}

Outcome SchemaCmd(Invocation& inv) {
  auto name = inv.args().Text("cmd");
  // With no --cmd the whole machine-readable schema is returned. With one, only that command's row
  // is returned, or NO_CMD when the name is unknown.
  if (!name) return Schema();
  const ProjectCommand* row = FindCommand(*name);
  if (!row) return Fail("NO_CMD", "没有这个命令：" + *name, "kelo help 看全部命令，kelo schema 拿机器可读清单");
  return Schema(row);
}

Outcome Help(Invocation& inv) {
  std::vector<std::string> words = inv.args().positional();
  // --cmd replaces every positional word, so "help a b --cmd x" shows help for x alone.
  if (auto cmd = inv.args().Text("cmd")) words = {*cmd};
  // "help fun [NAME]": the runtime's functions rather than a command.
  if (!words.empty() && words.front() == "fun") {
    return Json{{"text", FunHelpText(words.size() > 1 ? words[1] : "", inv.lang())}};
  }
  std::string name;
  // Words are joined with dots to form the help key, e.g. "help widget add" looks up "widget.add".
  for (const std::string& word : words) name += (name.empty() ? "" : ".") + word;
  return Json{{"text", HelpText(name)}};
}

Outcome New(Invocation& inv) {
  // Refused when the invocation is bound, as it is inside a batch.
  if (inv.bound()) return Fail("NESTED", "batch 里不能再嵌套 batch / new");
  auto path = inv.args().Text("path");
  // --path wins over the first positional argument, and an empty path counts as missing.
  if (!path) path = inv.args().Positional(0);
  if (!path || path->empty()) {
    return Fail("NO_PATH", "缺少 --path（工程目录）", "例：kelo new D:/work/Demo --template login");
  }
  const std::string folder = inv.LocalPath(*path);
  // The default name is the text after the last '/'. For "D:/work/Demo" that is "Demo". With no
  // '/', npos + 1 wraps to 0 and the whole path becomes the name.
  std::string base = folder.substr(folder.find_last_of('/') + 1);
  const std::string name = inv.args().Text("name").value_or(base);
  const std::string runtime = inv.args().Text("runtime").value_or("tk");
  if (runtime != "tk" && runtime != "console" && runtime != "avg" && runtime != "fastapi") {
    return Fail("BAD_RUNTIME", "--runtime 只能是 tk / console / avg / fastapi，收到 " + runtime);
  }
  // The avg runtime defaults to the avg template; every other runtime defaults to blank.
  const std::string tpl = inv.args().Text("template").value_or(runtime == "avg" ? "avg" : "blank");
  project::StoreContext context{inv.env().fs, inv.env().clock, inv.env().random, inv.lang()};
  context.generator_stamp = inv.env().generator_stamp;
  auto created = ProjectStore::CreateAt(name, folder, tpl, runtime, context);
  if (!created) {
    // Empty names and existing folders get their own codes and hints; any other CreateAt error
    // passes through as ERROR.
    if (created.error() == project::kBadName) return Fail("BAD_NAME", "工程名不能为空", "用 --name 给工程起个名字");
    if (created.error() == project::kExists) {
      return Fail("EXISTS", "目录已存在：" + folder, "换一个目录；要修改已有工程，直接用 --dir 指向它");
    }
    return Fail("ERROR", created.error());
  }
  ProjectStore& store = **created;
  // A --title is applied after creation, so the project is written a second time only when a title
  // is given.
  if (auto title = inv.args().Text("title")) {
    store.SetTitle(*title);
    if (auto saved = store.Save(); !saved) return Fail("SAVE_FAILED", "保存失败：" + saved.error());
  }
  Json data = InfoJson(*inv.env().fs, store, false);
  // A creation warning does not fail the command: the project exists, and the warning is passed on
  // in a warnings array.
  if (!store.creation_warning().empty()) {
    data["warnings"] = Json::array({"工程已建好，但代码还没有生成：" + store.creation_warning()});
  }
  return data;
}

Outcome Info(Invocation& inv) {
  auto store = inv.Store();
  // A store that fails to open is returned as the command's failure unchanged.
  if (!store) return store.failure();
  return InfoJson(*inv.env().fs, inv.store(), true);
}

Outcome Get(Invocation& inv) {
  auto store = inv.Store();
  if (!store) return store.failure();
  // Unlike Info, Get returns the project JSON whole rather than a summary.
  return Json{{"dir", inv.store().dir()}, {"project", inv.store().project().json()}};
}

Outcome Save(Invocation& inv) {
  // The editor writes the project on its own schedule (after the assistant's run, or when the
  // user saves): answering ok here would claim a save that did not happen.
  if (inv.place() == RunPlace::Editor) {
    return Fail("EDITOR_SAVES", "编辑器里由编辑器保存工程，这条命令没有写盘",
                "改动已在编辑器里，编辑器会自己保存；要马上保存，点「保存」");
  }
  auto store = inv.Store();
  if (!store) return store.failure();
  // Target is resolved only after the store opens. An empty optional means the project's own
  // runtime, which is how the reply reports it.
  auto target = inv.Target();
  if (!target) return target.failure();
  // Inside the editor and a batch nothing saves on its own; the caller saves afterwards.
  if (!inv.bound() && !inv.args().Bool("no-save").value_or(false)) {
    if (auto saved = inv.store().Save(target->value_or("")); !saved) {
      return Fail("SAVE_FAILED", "保存失败：" + saved.error());
    }
  }
  // The reported target falls back to the project's runtime when none was given.
  return Json{{"dir", inv.store().dir()}, {"target", target->value_or(inv.store().Runtime())}, {"files", TopFiles(inv)}};
}

Outcome Build(Invocation& inv) {
  auto out = inv.args().Text("out");
  // Without --out, build behaves exactly like save.
  if (!out) return Save(inv);
  auto store = inv.Store();
  if (!store) return store.failure();
  auto target = inv.Target();
  if (!target) return target.failure();
  std::string out_dir;
  // When only project files may be written, --out must be a relative path inside the open project;
  // otherwise it is mapped to a local path.
  if (inv.ProjectFilesOnly()) {
    // Inside the editor generated files go below the open project only.
    auto inside = inv.InsideProject(*out, "只能写工程目录内的相对路径");
    if (!inside) return inside.failure();
    out_dir = *inside;
  } else {
    out_dir = inv.LocalPath(*out);
  }
  // Generate produces the files in memory; nothing reaches disk until the deferred write below.
  auto generated = inv.store().Generate(target->value_or(""));
  if (!generated) return Fail("ERROR", generated.error());
  std::vector<OutFile> files;
  Json listed = Json::array();
  for (const ProjectStore::OutputFile& file : *generated) {
    // The project file itself is skipped, so out_dir receives only generated code, and the reply
    // lists the same files.
    if (file.rel == project::kProjectFile) continue;
    listed.push_back(Json{{"rel", file.rel}, {"size", file.content.size()}});
    files.push_back({file.rel, file.content});
  }
  Fs* fs = inv.env().fs;
  // fs, out_dir and the file list are captured by value, so the lambda does not rely on this
  // frame's locals. A failure reported by Defer becomes ERROR.
  auto written = inv.Defer([fs, out_dir, files = std::move(files)]() -> Result<void> {
    return fs->WriteProject(out_dir, files);
  });
  if (!written) return Fail("ERROR", written.error());
  return Json{{"dir", inv.store().dir()},
              {"out", out_dir},
              {"target", target->value_or(inv.store().Runtime())},
              {"files", std::move(listed)}};
}

Outcome Run(Invocation& inv) {
  ProgramRunner* programs = inv.env().programs;
  // Run needs a program runner, and it is refused inside the editor even when one is present.
  if (!programs || inv.place() == RunPlace::Editor) {
    return Fail("NO_PROCESS", "这个环境不能启动 Python 进程", "在终端里用 kelo run，或在编辑器里点运行");
  }
  auto store = inv.Store();
  if (!store) return store.failure();
  // Unless bound or given --no-save, the project is saved first, because the entry file is checked
  // on disk just below.
  if (!inv.bound() && !inv.args().Bool("no-save").value_or(false)) {
    if (auto saved = inv.store().Save(); !saved) return Fail("SAVE_FAILED", "保存失败：" + saved.error());
  }
  // The interpreter is chosen in this order: --python, then KELO_PYTHON when get_env is available,
  // then default_python.
  std::string python = inv.args().Text("python").value_or("");
  if (python.empty() && inv.env().get_env) python = inv.env().get_env("KELO_PYTHON").value_or("");
  if (python.empty()) python = inv.env().default_python;
  const std::string entry = inv.args().Text("entry").value_or("main.py");
  // The entry is joined inside the project folder. A failed join, an empty relative path, a
  // missing file or a folder all give NO_ENTRY.
  const paths::JoinedRel rel = paths::JoinInside(*inv.env().fs, inv.store().dir(), entry, paths::DotDot::Segment);
  Fs& fs = *inv.env().fs;
  if (!rel || rel.rel.empty() || !fs.Exists(rel.path) || fs.IsDir(rel.path)) {
    return Fail("NO_ENTRY", "工程里没有 " + entry, "先 kelo save 生成代码");
  }
  ProgramRequest request;
  // The interpreter gets the entry's relative path and runs with the project folder as its working
  // directory.
  request.argv = {python, rel.rel};
  request.cwd = inv.store().dir();
  request.input = inv.args().Text("stdin");
  // The timeout in seconds is clamped to 1..86400 and converted to milliseconds. The default 20
  // gives 20000, 0.2 gives 1000, and 100000 gives 86400000.
  const double seconds = std::max(1.0, inv.args().Number("timeout").value_or(20));
  request.timeout_ms = static_cast<int>(std::min(seconds, 86400.0) * 1000);
  auto result = programs->Run(request);
  // Every failure from programs->Run is reported as a missing interpreter.
  if (!result) {
    return Fail("NO_PYTHON", "找不到 Python：" + python,
                "用 --python 指定解释器路径，或设置环境变量 KELO_PYTHON（要带 tkinter 的版本）");
  }
  Json data = Json{{"python", python},         {"entry", entry},          {"exit", result->exit_code},
                   {"stdout", result->out},     {"stderr", result->err},   {"ms", result->ms}};
  // A run that timed out still returns its output and exit code, with timeout set to true.
  if (result->timed_out) data["timeout"] = true;
  return data;
}

Outcome Batch(Invocation& inv) { return inv.runner().RunBatch(inv); }

}  // namespace kelo::commands::handlers
