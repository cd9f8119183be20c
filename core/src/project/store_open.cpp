// Opening, creating and rebuilding projects, and the folder an old-generation project is
// converted into.
#include <algorithm>

#include "kelo/common/embedded.hpp"
#include "kelo/common/names.hpp"
#include "kelo/project/project_store.hpp"
#include "kelo/project/templates.hpp"
#include "store_names.hpp"
#include "store_util.hpp"

namespace kelo::project {
namespace {

using store_util::BaseName;
using store_util::DirName;
using store_util::EqualsIgnoreCase;
using store_util::NormalizeDir;
using store_util::Str;

// Embedded resource that BuildFromTemplate copies into each new project as "ico.png"; when it is
// not embedded, no icon is written and creation still succeeds.
constexpr std::string_view kIconData = "data/templates/ico.png";
// Rebuild skips the folder entry with this name, compared ignoring case, so it survives the
// clearing.
constexpr std::string_view kBackupDir = "BackUp";

// The folder name made from a project name: the characters that no file system accepts in a
// name removed, then trimmed.
std::string FolderName(std::string_view name) {
  // Each character in the set below is dropped and the rest is trimmed, so "My:App " gives
  // "MyApp"; a name made only of such characters gives "", which callers refuse with kBadName.
  std::string out;
  for (char c : name) {
    if (std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos) out += c;
  }
  return names::TrimSpace(out);
}

// "<form>_cmd.py" of a template names the handler file of that form; other names stay.
std::string MapHandlerFile(const Project& project, const std::string& file) {
  const std::string suffix = "_cmd.py";
  // A file named just "_cmd.py" is returned unchanged, because it would leave an empty form name.
  if (file.size() <= suffix.size() || !file.ends_with(suffix)) return file;
  const std::string form_name = file.substr(0, file.size() - suffix.size());
  const Json& forms = project.forms();
  for (size_t i = 0; i < forms.size(); ++i) {
    // The first form whose cleaned name matches the prefix, ignoring case, wins; for example,
    // "Form1_cmd.py" maps to the handler file the store computes for the form cleaned to "Form1".
    if (EqualsIgnoreCase(names::CleanFormName(Str(forms[i], "name")), form_name)) {
      return store_names::HandlerFile(project, i);
    }
  }
  // A prefix that matches no form leaves the template's file name unchanged.
  return file;
}

}  // namespace

std::string ProjectStore::UiMemoPath(std::string_view dir) {
  return JoinPath(NormalizeDir(dir), kEditorMemoFile);
}

Result<std::unique_ptr<ProjectStore>> ProjectStore::Open(std::string_view dir, StoreContext context) {
  const std::string folder = NormalizeDir(dir);
  const std::string file = JoinPath(folder, kProjectFile);
  // A missing path, or a directory where the project file should be, is reported as kNotProject,
  // the same as a failed read.
  if (!context.fs->Exists(file) || context.fs->IsDir(file)) return Error(std::string(kNotProject));
  auto text = context.fs->ReadFile(file);
  if (!text) return Error(std::string(kNotProject));
  auto project = Load(*text);
  if (!project) return Error(project.error());
  // Temporary files of a save that was killed belong to no one any more.
  (void)context.fs->RemoveStaleWriteTemps(folder);
  auto store = std::make_unique<ProjectStore>(std::move(*project), folder, context);
  // Keeps the hash of the exact text that was read and parsed, not of a re-serialized project.
  store->disk_hash_ = ContentHash(*text);
  store->editor_memo_ = store->ReadUiMemo();
  return store;
}

Result<std::unique_ptr<ProjectStore>> ProjectStore::BuildFromTemplate(std::string_view name,
                                                                      std::string_view folder,
                                                                      std::string_view template_id,
                                                                      std::string_view runtime,
                                                                      StoreContext context) {
  const ProjectTemplate& tpl = TemplateOrBlank(template_id);
  BuiltTemplate built = BuildTemplate(tpl, names::TrimSpace(name), *context.clock, *context.random);
  const std::string template_runtime = built.project.Runtime();
  // Only runtimes outside these three take the caller's choice. An empty choice means "tk", and
  // "tk" is written only when the template already has a "runtime" key, so a plain tk project
  // stays without one.
  if (template_runtime != "console" && template_runtime != "avg" && template_runtime != "fastapi") {
    const std::string wanted = runtime.empty() ? "tk" : std::string(runtime);
    if (wanted != "tk" || built.project.json().contains("runtime")) built.project.json()["runtime"] = wanted;
  }
  auto store = std::make_unique<ProjectStore>(std::move(built.project), std::string(folder), context);
  Fs& fs = *context.fs;
  // If Save fails, only the project file is written. If even that write fails, creation fails with
  // Save's error; otherwise that error is kept as creation_warning_.
  if (auto saved = store->Save(); !saved) {
    // The code cannot be generated yet (drama, web-service and some component projects have
    // generators or runtime modules that come later): the project itself is still made, so that
    // it opens and saves once the generator exists. A write failure fails here as well.
    const OutFile project_file{std::string(kProjectFile), Serialize(store->project())};
    if (auto written = fs.WriteProject(store->dir(), std::span<const OutFile>(&project_file, 1)); !written) {
      return Error(saved.error());
    }
    store->creation_warning_ = saved.error();
  }
  (void)fs.MakeDirs(JoinPath(store->dir(), kResourceDir));
  for (const auto& [file, text] : built.files) {
    // Mapping runs after Save, against the store's project, so a template's handler file takes the
    // name the store computes for its form.
    const std::string rel = MapHandlerFile(store->project(), file);
    // The first failed write aborts creation, and files written before it stay on disk.
    if (auto written = fs.WriteFile(JoinPath(store->dir(), rel), text); !written) return Error(written.error());
  }
  if (auto icon = EmbeddedFile(kIconData)) (void)fs.WriteFile(JoinPath(store->dir(), "ico.png"), *icon);
  return store;
}

Result<std::unique_ptr<ProjectStore>> ProjectStore::Create(std::string_view name, std::string_view parent,
                                                           std::string_view template_id,
                                                           std::string_view runtime, StoreContext context) {
  const std::string folder_name = FolderName(name);
  // The project goes into parent/FolderName(name), and CreateAt repeats the name check.
  if (folder_name.empty()) return Error(std::string(kBadName));
  return CreateAt(name, JoinPath(NormalizeDir(parent), folder_name), template_id, runtime, context);
}

Result<std::unique_ptr<ProjectStore>> ProjectStore::CreateAt(std::string_view name, std::string_view folder,
                                                             std::string_view template_id,
                                                             std::string_view runtime, StoreContext context) {
  if (FolderName(name).empty()) return Error(std::string(kBadName));
  const std::string dir = NormalizeDir(folder);
  // Any existing path, whether a file or a folder, is refused, so CreateAt never writes into
  // existing content.
  if (context.fs->Exists(dir)) return Error(std::string(kExists));
  return BuildFromTemplate(name, dir, template_id, runtime, context);
}

Result<std::unique_ptr<ProjectStore>> ProjectStore::Rebuild(std::string_view name, std::string_view folder,
                                                            std::string_view template_id,
                                                            std::string_view runtime, StoreContext context) {
  if (FolderName(name).empty()) return Error(std::string(kBadName));
  const std::string dir = NormalizeDir(folder);
  Fs& fs = *context.fs;
  // An existing folder is cleared only when it is empty or holds a project file, and Remove
  // failures are ignored. An existing non-folder is refused, and a missing path is simply built.
  if (fs.IsDir(dir)) {
    auto entries = fs.List(dir);
    if (!entries) return Error(entries.error());
    // Clearing is for a folder that is empty or holds a Kelo project; anything else may be the
    // user's own files.
    const bool is_project = fs.Exists(JoinPath(dir, kProjectFile));
    if (!entries->empty() && !is_project) return Error(std::string(kNotEmpty));
    for (const FsEntry& entry : *entries) {
      if (EqualsIgnoreCase(entry.name, kBackupDir)) continue;
      (void)fs.Remove(JoinPath(dir, entry.name));
    }
  } else if (fs.Exists(dir)) {
    return Error(std::string(kNotEmpty));
  }
  return BuildFromTemplate(name, dir, template_id, runtime, context);
}

std::string ProjectStore::LegacyTargetDir(Fs& fs, const Clock& clock, std::string_view source) {
  const std::string src = NormalizeDir(source);
  std::string name = BaseName(src);
  // A source path with no last component still gets a usable base name.
  if (name.empty()) name = "Project";
  const std::string parent = DirName(src);
  // With no parent directory, the candidate is the bare folder name.
  auto candidate = [&](const std::string& folder) { return parent.empty() ? folder : JoinPath(parent, folder); };
  const std::string base = name + "_Kelo2";
  if (!fs.Exists(candidate(base))) return candidate(base);
  // "Name_Kelo2" is tried first, then "_2" through "_49". If all are taken, the clock's
  // milliseconds are appended without checking whether that path exists. For example, with
  // Demo_Kelo2 and Demo_Kelo2_2 taken, the result is Demo_Kelo2_3.
  for (int n = 2; n <= 49; ++n) {
    const std::string path = candidate(base + "_" + std::to_string(n));
    if (!fs.Exists(path)) return path;
  }
  return candidate(base + "_" + std::to_string(clock.NowMs()));
}

}  // namespace kelo::project
