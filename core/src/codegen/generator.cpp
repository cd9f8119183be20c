/*
 * Chooses what a project generates and builds its file list: a desktop program of form modules,
 * handler files, main.py, runtime and optional modules, or a console program, with a failure
 * message for each other kind. Handler files merge the user's code, which GatherExistingEvents
 * reads from disk into the options beforehand; a file that exists but could not be read stops
 * generation. Form modules passed in ready are reused and the rest are built on up to four
 * threads, and FormModuleFingerprints hashes the project data each form module is built from.
 */
#include "kelo/codegen/generator.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "kelo/catalog/catalog.hpp"
#include "kelo/codegen/form_module.hpp"
#include "kelo/codegen/handler_merge.hpp"
#include "kelo/codegen/kel_container.hpp"
#include "kelo/codegen/module_names.hpp"
#include "kelo/codegen/project_files.hpp"
#include "kelo/common/embedded.hpp"
#include "kelo/common/fingerprint.hpp"
#include "kelo/common/names.hpp"

namespace kelo::codegen {
namespace {

// A message in the interface language.
Error Fail(text::Lang lang, const std::string& zh, const std::string& en) {
  return Error(lang == text::Lang::En ? en : zh);
}

std::string Field(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Index of the form whose id equals entryFormId; 0 when the id is empty or no form has it.
size_t EntryIndex(const Json& root) {
  const Json& forms = root["forms"];
  std::string entry = Field(root, "entryFormId");
  for (size_t i = 0; i < forms.size(); ++i) {
    if (!entry.empty() && Field(forms[i], "id") == entry) return i;
  }
  return 0;
}

// Which of the optional runtime modules the widgets of all forms need, in one pass.
struct UsedModules {
  bool components = false;  // kelo_modules.py
  bool carousel = false;    // MultiPage.py
  bool menu_list = false;   // MenuList.py
  bool button_nav = false;  // ButtonNav.py
};

// Each widget type is looked at once across all forms; the set holds views of the project's own
// strings, which outlive the loop.
UsedModules ModulesUsedByWidgets(const Json& root) {
  UsedModules used;
  std::set<std::string_view> seen;
  for (const Json& form : root["forms"]) {
    for (const Json& w : form["widgets"]) {
      if (!w.is_object()) continue;
      auto type = w.find("type");
      if (type == w.end() || !type->is_string()) continue;
      const std::string& name = type->get_ref<const std::string&>();
      if (!seen.insert(name).second) continue;
      used.carousel = used.carousel || name == "Carousel";
      used.menu_list = used.menu_list || name == "MenuList";
      used.button_nav = used.button_nav || name == "ButtonNav";
      const auto* def = catalog::Catalog::Builtin().Find(name);
      used.components = used.components || (def && def->module);
    }
  }
  return used;
}

// Calls `fn(i)` for every i below `count`, spread over a few threads when there is enough work.
// `fn` must only write to its own slot. An exception is passed on to the caller, as it would be
// from a plain loop.
void ForEachIndexInParallel(size_t count, const std::function<void(size_t)>& fn) {
  // Threads are capped at the hardware count (at least 1), at 4 and at one per four items: 10
  // items give 2 threads, while 7 give 1 and run as a plain loop.
  constexpr size_t kMinPerThread = 4;
  size_t threads = std::min<size_t>({std::max(1U, std::thread::hardware_concurrency()), 4, count / kMinPerThread});
  if (threads <= 1) {
    for (size_t i = 0; i < count; ++i) fn(i);
    return;
  }
  // An atomic counter hands out indices, so each index is run once, in no fixed order.
  std::atomic<size_t> next{0};
  std::mutex failure_lock;
  std::exception_ptr failure;
  auto work = [&] {
    try {
      for (size_t i = next++; i < count; i = next++) fn(i);
    } catch (...) {
      std::lock_guard lock(failure_lock);
      if (!failure) failure = std::current_exception();
      // The first exception is kept and the counter is pushed to the end so every thread stops
      // after its current item.
      next = count;
    }
  };
  {
    // The calling thread works too; leaving this scope joins every jthread before a failure is
    // rethrown.
    std::vector<std::jthread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
  }
  if (failure) std::rethrow_exception(failure);
}

// The user's current text of a handler file: empty when none was found, and a failure when it
// exists but could not be read, so no generated file replaces code that was never seen.
Result<std::string> UserText(const GenerateOptions& options, const std::string& rel) {
  if (options.unreadable_events.count(rel)) {
    return Fail(options.lang, "无法读取 " + rel + "，为了不覆盖你的代码，这次没有生成文件",
                "Cannot read " + rel + "; nothing was generated, so that your code is not overwritten");
  }
  auto it = options.existing_events.find(rel);
  return it == options.existing_events.end() ? std::string() : it->second;
}

// A runtime file from the embedded resources, marked read-only in the output; a missing one fails
// the whole generation.
Result<GeneratedFile> RuntimeFile(text::Lang lang, const std::string& rel) {
  auto text = EmbeddedFile("runtime/" + rel);
  if (!text) {
    return Fail(lang, "暂不支持生成：缺少运行时文件 " + rel, "Not supported yet: the runtime file " + rel + " is missing");
  }
  // Fun.py reads encrypted resources with the one key defined beside the container format.
  if (rel == "Fun.py") return GeneratedFile{rel, InjectKelKey(*text), true};
  return GeneratedFile{rel, std::string(*text), true};
}

Result<std::vector<GeneratedFile>> ConsoleProject(const Json& root, const GenerateOptions& options) {
  auto existing = UserText(options, "console_main.py");
  if (!existing) return Error(existing.error());
  // console_main.py holds user code: existing text is kept unless it is only white space, in which
  // case the sample is written.
  bool has_text = existing->find_first_not_of(" \t\r\n\f\v") != std::string::npos;
  return std::vector<GeneratedFile>{
      {"main.py", ConsoleMainPy(options.lang), true},
      {"console_main.py", has_text ? *existing : ConsoleSample(options.lang), false},
      {"README.md", ConsoleReadmeMd(root, options.lang), true}};
}

// Files come out as form modules, handler files, main.py, Fun.py, kelo_fun_more.py, variables.py,
// theme.py, the optional modules and README.md.
Result<std::vector<GeneratedFile>> DesktopProject(const Json& root, const GenerateOptions& options) {
  const text::Lang lang = options.lang;
  auto names = AllFormNames(root);
  size_t entry = EntryIndex(root);
  std::vector<GeneratedFile> files;
  // Form modules are independent of each other: a large project builds them on several threads.
  std::vector<std::string> modules(names.size());
  std::vector<size_t> to_build;
  for (size_t i = 0; i < names.size(); ++i) {
    // A module passed in reused_modules under the form's ui_rel is taken as it is and not rebuilt.
    auto reused = options.reused_modules.find(names[i].ui_rel);
    if (reused != options.reused_modules.end()) {
      modules[i] = reused->second;
    } else {
      to_build.push_back(i);
    }
  }
  // Each call writes only modules[i] for its own i, as ForEachIndexInParallel requires.
  ForEachIndexInParallel(to_build.size(), [&](size_t k) {
    const size_t i = to_build[k];
    modules[i] = GenerateFormModule(root, i, names, lang, i == entry);
  });
  for (size_t i = 0; i < names.size(); ++i) files.push_back({names[i].ui_rel, std::move(modules[i]), true});
  for (size_t i = 0; i < names.size(); ++i) {
    auto existing = UserText(options, names[i].cmd_rel);
    if (!existing) return Error(existing.error());
    auto expected = ExpectedHandlers(root, i, names, lang, i == entry);
    // Each handler file merges the user's text with the handlers this form expects, under the
    // form's name.
    files.push_back({names[i].cmd_rel, MergeHandlerFile(*existing, names[i].name, expected, lang), false});
  }
  files.push_back({"main.py", MainPy(root, entry, names, lang), true});
  std::vector<std::string> runtime = {"Fun.py"};
  std::vector<std::string> extensions;
  files.push_back({"variables.py", VariablesPy(root, lang), true});
  files.push_back({"theme.py", ThemePy(root, lang), true});
  const UsedModules used = ModulesUsedByWidgets(root);
  if (used.components) runtime.push_back("kelo_modules.py");
  // The tray module follows the entry form alone, since only the entry form writes tray lines.
  if (FormUsesModule(root, entry, true, "kelo_systray")) runtime.push_back("kelo_systray.py");
  if (used.carousel) extensions.push_back("MultiPage.py");
  if (used.menu_list) extensions.push_back("MenuList.py");
  if (used.button_nav) extensions.push_back("ButtonNav.py");
  // Fun.py and the part of it loaded on first use come right after main.py; the optional
  // modules after theme.py, in the fixed order.
  auto fun = RuntimeFile(lang, "Fun.py");
  if (!fun) return Error(fun.error());
  auto fun_more = RuntimeFile(lang, "kelo_fun_more.py");
  if (!fun_more) return Error(fun_more.error());
  // The list now ends with main.py, variables.py and theme.py, so inserting two from the end puts
  // Fun.py after main.py, and the second insert puts kelo_fun_more.py after Fun.py.
  files.insert(files.end() - 2, std::move(*fun));
  files.insert(files.end() - 2, std::move(*fun_more));
  // Fun.py is the first runtime entry and is already placed; after theme.py come kelo_modules,
  // kelo_systray, the extension modules, then kelo_compat for legacy projects.
  std::vector<std::string> optional(runtime.begin() + 1, runtime.end());
  optional.insert(optional.end(), extensions.begin(), extensions.end());
  if (root.contains("legacy")) optional.push_back("kelo_compat.py");
  for (const auto& rel : optional) {
    auto file = RuntimeFile(lang, rel);
    if (!file) return Error(file.error());
    files.push_back(std::move(*file));
  }
  files.push_back({"README.md", ReadmeMd(root, names, extensions, lang), true});
  return files;
}

// What a project gives with the options' runtime: the generator answers each kind but the
// desktop and console programs with a failure.
enum class Output { Desktop, Console, WebService, Drama, WebWithoutForms, Web };

// Kind of output, checked in order: fastapi or avg in the stored or requested runtime wins, a web
// request without forms comes next, then no forms or console gives a console program. A stored
// "web" runtime with no forms and no request is thus a console program.
Output OutputOf(const project::Project& project, const GenerateOptions& options) {
  const std::string stored = project.Runtime();
  const std::string runtime = options.runtime.value_or(stored);
  const bool has_forms = !project.forms().empty();
  if (stored == "fastapi" || runtime == "fastapi") return Output::WebService;
  // A drama project is never answered with a console program written over its files.
  if (stored == "avg" || runtime == "avg" || (!has_forms && project.json().contains("avg"))) return Output::Drama;
  if (options.runtime == "web" && !has_forms) return Output::WebWithoutForms;
  if (!has_forms || runtime == "console") return Output::Console;
  if (runtime == "web") return Output::Web;
  return Output::Desktop;
}

}  // namespace

Result<std::vector<GeneratedFile>> GenerateProject(const project::Project& project, const GenerateOptions& options) {
  const text::Lang lang = options.lang;
  switch (OutputOf(project, options)) {
    case Output::WebService:
      return Fail(lang, "暂不支持生成 Web 服务工程（fastapi）的代码", "Code generation for web-service (fastapi) projects is not supported yet");
    case Output::Drama:
      return Fail(lang, "暂不支持生成互动剧工程的代码", "Code generation for interactive-drama projects is not supported yet");
    case Output::WebWithoutForms:
      return Fail(lang, "这个工程没有界面，不能生成网页版", "This project has no UI to export to web");
    case Output::Console:
      return ConsoleProject(project.json(), options);
    case Output::Web:
      return Fail(lang, "暂不支持导出网页版", "Web export is not supported yet");
    case Output::Desktop:
      break;
  }
  return DesktopProject(project.json(), options);
}

// Per-form hash of what its module is built from; empty for any output but desktop. Each value
// starts from a shared part, so a change to any other project member, the language or any form's
// names changes all of them, while a change inside one form's JSON changes only that form's value;
// changing only updatedAt changes none.
std::vector<uint64_t> FormModuleFingerprints(const project::Project& project, const GenerateOptions& options) {
  if (OutputOf(project, options) != Output::Desktop) return {};
  const Json& root = project.json();
  // What every form shares: the project's members but the forms and the edit time, every
  // form's names, the language.
  Fingerprint shared;
  shared.Add(static_cast<uint64_t>(options.lang));
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (it.key() == "forms" || it.key() == "updatedAt") continue;
    shared.Add(std::string_view(it.key())).Add(it.value());
  }
  for (const FormNames& n : AllFormNames(root)) {
    for (const std::string* part : {&n.name, &n.module, &n.key, &n.fkey, &n.ui_rel, &n.cmd_rel}) {
      shared.Add(std::string_view(*part));
    }
  }
  const size_t entry = EntryIndex(root);
  const Json& forms = project.forms();
  std::vector<uint64_t> out(forms.size());
  for (size_t i = 0; i < forms.size(); ++i) {
    Fingerprint one = shared;
    // The index and the entry flag are mixed in, since the same form JSON is built differently as
    // the entry form.
    one.Add(uint64_t{i}).Add(uint64_t{i == entry}).Add(forms[i]);
    out[i] = one.value();
  }
  return out;
}

// Reads the user's handler files under `dir` into GenerateOptions for a later GenerateProject. A
// file that exists but cannot be read goes into unreadable_events, while a missing file or a
// directory is simply not found.
GenerateOptions GatherExistingEvents(const project::Project& project, Fs& fs, std::string_view dir,
                                     text::Lang lang) {
  GenerateOptions options;
  options.lang = lang;
  auto read = [&](const std::string& rel, std::string& text) -> bool {
    std::string path = JoinPath(dir, rel);
    if (!fs.Exists(path) || fs.IsDir(path)) return false;
    auto content = fs.ReadFile(path);
    if (!content) {
      options.unreadable_events.insert(rel);
      return false;
    }
    text = std::move(*content);
    return true;
  };
  auto record = [&](const std::string& rel, const std::string& text) {
    // Stored under both paths, so a lookup by the plain path or by the events/ path finds it.
    options.existing_events[rel] = text;
    options.existing_events["events/" + rel] = text;
  };
  auto has_text = [](const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") != std::string::npos; };
  const Json& root = project.json();
  if (project.forms().empty() || project.Runtime() == "console") {
    std::string text;
    if (read("console_main.py", text)) record("console_main.py", text);
    return options;
  }
  auto names = AllFormNames(root);
  const Json& forms = project.forms();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& rel = names[i].cmd_rel;
    std::string text;
    bool found = read(rel, text) || read("events/" + rel, text);
    // The project was renamed since the last save: the first form's handlers are in the file of
    // the old main module (a file already holding code under the new name is kept).
    std::string old_module = Field(root, "fileModule");
    if (i == 0 && !old_module.empty() && old_module != names[0].module && !has_text(text)) {
      std::string old_text;
      if (read(old_module + "_cmd.py", old_text) || read("events/" + old_module + "_cmd.py", old_text)) {
        text = old_text;
        found = true;
      }
    }
    // Still blank: an events/<key>_events.py file, or a _cmd.py file named after the cleaned form
    // name, is taken only if it holds text.
    if (!has_text(text)) {
      std::string older;
      std::string clean = names::CleanIdentifier(Field(forms[i], "name"), "Form1") + "_cmd.py";
      if ((read("events/" + names[i].key + "_events.py", older) || (clean != rel && read(clean, older))) &&
          has_text(older)) {
        text = older;
        found = true;
      }
    }
    // A file found but blank is still recorded, with its blank text.
    if (found) record(rel, text);
  }
  return options;
}

// User-owned files (those not read-only) of a generation with no existing code, keyed by relative
// path; empty when generation fails.
std::map<std::string, std::string> BlankUserCode(const project::Project& project, text::Lang lang) {
  std::map<std::string, std::string> out;
  GenerateOptions options;
  options.lang = lang;
  auto files = GenerateProject(project, options);
  if (!files) return out;
  for (const auto& f : *files) {
    if (!f.readonly) out[f.rel] = f.content;
  }
  return out;
}

}  // namespace kelo::codegen
