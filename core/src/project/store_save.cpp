// The save pipeline: gather the user's handler texts, generate, write everything in one call with
// the project file last, then tidy files the new layout no longer uses. Clean-up removes only
// files the generator writes; a user's handler file is never deleted by the tool.
#include <algorithm>
#include <regex>
#include <set>

#include "kelo/common/ascii.hpp"
#include "kelo/codegen/generator.hpp"
#include "kelo/common/json_text.hpp"
#include "kelo/project/project_store.hpp"
#include "store_build_record.hpp"
#include "store_names.hpp"
#include "store_util.hpp"

namespace kelo::project {
namespace {

using store_util::BaseName;
using store_util::DirName;
using store_util::Str;

bool HasText(const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") != std::string::npos; }

}  // namespace

Result<ProjectStore::Gathered> ProjectStore::GatherExistingTexts() const {
  Fs& fs = *context_.fs;
  // The generator's own gathering: each handler file from its place or the older events/
  // layout, the first form's text across a changed main module name, older handler names.
  codegen::GenerateOptions options = codegen::GatherExistingEvents(project_, fs, dir_, context_.lang);
  Gathered gathered;
  gathered.texts = std::move(options.existing_events);
  gathered.unreadable = std::move(options.unreadable_events);
  if (project_.forms().empty()) return gathered;

  gathered.main_module = store_names::MainModuleName(project_);
  const std::string old_module = Str(project_.json(), "fileModule");
  if (!old_module.empty() && old_module != gathered.main_module) gathered.stale_main_module = old_module;

  // A form renamed since the last save takes the text of the handler file it had then, unless
  // its new handler file already holds code.
  const Json& forms = project_.forms();
  for (const auto& [form_id, old_handler] : renamed_handlers_) {
    for (size_t i = 0; i < forms.size(); ++i) {
      if (Str(forms[i], "id") != form_id) continue;
      const std::string handler = store_names::HandlerFile(project_, i);
      auto known = gathered.texts.find(handler);
      if (handler == old_handler || (known != gathered.texts.end() && HasText(known->second))) break;
      const std::string path = JoinPath(dir_, old_handler);
      if (!fs.Exists(path) || fs.IsDir(path)) break;
      auto text = fs.ReadFile(path);
      if (!text) return Error("无法读取 " + old_handler + "：" + text.error());
      gathered.texts[handler] = *text;
      gathered.texts["events/" + handler] = *text;
      break;
    }
  }
  return gathered;
}

Result<std::vector<ProjectStore::OutputFile>> ProjectStore::GenerateKeepingModule(std::string_view runtime,
                                                                                 Gathered& gathered,
                                                                                 ModuleReuse* reuse) {
  if (!gathered.main_module.empty()) project_.json()["fileModule"] = gathered.main_module;
  codegen::GenerateOptions options;
  options.lang = context_.lang;
  options.existing_events = std::move(gathered.texts);
  options.unreadable_events = std::move(gathered.unreadable);
  if (!runtime.empty()) options.runtime = std::string(runtime);
  if (reuse) reuse->Prepare(project_, *context_.fs, dir_, context_.generator_stamp, options);
  auto generated = codegen::GenerateProject(project_, options);
  if (!generated) return Error(generated.error());
  if (reuse) reuse->Finish(context_.generator_stamp, *generated);
  std::vector<OutputFile> files;
  files.reserve(generated->size() + 1);
  for (codegen::GeneratedFile& file : *generated) {
    files.push_back({std::move(file.rel), std::move(file.content), file.readonly});
  }
  files.push_back({std::string(kProjectFile), Serialize(project_), true});
  return files;
}

namespace {

// Puts `fileModule` back as it was when a generation is only a preview or a save failed, so that
// the next save still carries the handler text across a changed main module name.
class FileModuleGuard {
 public:
  explicit FileModuleGuard(Json& root) : root_(root) {
    if (root.contains("fileModule")) old_ = root["fileModule"];
  }
  ~FileModuleGuard() {
    if (kept_) return;
    if (old_) {
      root_["fileModule"] = *old_;
    } else {
      root_.erase("fileModule");
    }
  }
  void Keep() { kept_ = true; }

 private:
  Json& root_;
  std::optional<Json> old_;
  bool kept_ = false;
};

}  // namespace

Result<std::vector<ProjectStore::OutputFile>> ProjectStore::Generate(std::string_view runtime) {
  auto gathered = GatherExistingTexts();
  if (!gathered) return Error(gathered.error());
  FileModuleGuard guard(project_.json());
  return GenerateKeepingModule(runtime, *gathered);
}

DiskReport ProjectStore::CheckDisk(const std::vector<CodeEdit>& edits) {
  Fs& fs = *context_.fs;
  DiskObservation seen;
  seen.known_project = disk_hash_;
  // Before the store has read or written its folder (a project being created) there is no
  // folder to have lost.
  seen.folder_exists = !disk_hash_ || fs.IsDir(dir_);
  if (!seen.folder_exists) return JudgeDisk(seen);
  if (disk_hash_) {
    auto text = fs.ReadFile(JoinPath(dir_, kProjectFile));
    if (text) seen.project_now = std::move(*text);
  }
  for (const CodeEdit& edit : edits) {
    EditOnDisk found;
    found.rel = edit.rel;
    found.base = edit.base;
    const std::string path = JoinPath(dir_, edit.rel);
    if (fs.Exists(path) && !fs.IsDir(path)) {
      auto text = fs.ReadFile(path);
      found.now = text ? std::move(*text) : std::string();
      found.unreadable = !text;
    }
    seen.edits.push_back(std::move(found));
  }
  // The code view shows a handler file with the stubs of newly bound handlers added; an edit
  // may have started from that text. Generated only when some edit's base is not the disk's.
  const bool need_shown = std::any_of(seen.edits.begin(), seen.edits.end(), [](const EditOnDisk& e) {
    return e.now && !e.unreadable && *e.now != e.base;
  });
  if (need_shown) {
    if (auto files = Generate()) {
      for (EditOnDisk& edit : seen.edits) {
        for (const OutputFile& file : *files) {
          if (!file.readonly && file.rel == edit.rel) edit.shown_now = file.content;
        }
      }
    }
  }
  return JudgeDisk(seen);
}

Result<void> ProjectStore::SaveWithCode(const std::vector<CodeWrite>& code, bool overwrite) {
  if (code.empty()) return Save({}, overwrite);
  Fs& fs = *context_.fs;
  if (disk_hash_) {
    std::vector<CodeEdit> edits;
    for (const CodeWrite& write : code) {
      if (write.base) edits.push_back({write.rel, *write.base});
    }
    const DiskReport disk = CheckDisk(edits);
    if (disk.folder_gone) return Error(std::string(kFolderGone));
    if (!overwrite && !disk.changed.empty()) return Error(std::string(kDiskChanged));
  }
  std::vector<OutFile> out;
  out.reserve(code.size());
  for (const CodeWrite& write : code) out.push_back({write.rel, write.content});
  if (auto written = fs.WriteProject(dir_, out); !written) {
    if (fs.IsDir(dir_) && !fs.CanWrite(dir_)) return Error(std::string(kReadOnly));
    return Error(written.error());
  }
  // The edits are on disk now, and the project file was checked above.
  return Save({}, true);
}

Result<void> ProjectStore::SaveAs(std::string_view folder) {
  Fs& fs = *context_.fs;
  std::string target(folder);
  while (target.size() > 1 && (target.back() == '/' || target.back() == '\\')) target.pop_back();
  if (target.empty()) return Error(std::string(kBadName));
  if (fs.Exists(target)) {
    if (!fs.IsDir(target)) return Error(std::string(kExists));
    auto entries = fs.List(target);
    if (!entries) return Error(entries.error());
    if (!entries->empty()) return Error(std::string(kExists));
  }
  // The handler code goes along from the old folder while it can still be read (a read-only
  // folder); the new folder would otherwise get fresh stubs in place of the user's code.
  const uint64_t seq_at_start = edit_seq_;
  auto gathered = GatherExistingTexts();
  if (!gathered) return Error(gathered.error());
  gathered->unreadable.clear();
  const std::string old_dir = dir_;
  const std::optional<uint64_t> old_hash = disk_hash_;
  dir_ = target;
  disk_hash_.reset();
  auto saved = SaveGathered({}, seq_at_start, std::move(*gathered), false);
  if (!saved) {
    dir_ = old_dir;
    disk_hash_ = old_hash;
    return saved;
  }
  Notify();
  return Ok();
}

Result<void> ProjectStore::Save(std::string_view runtime, bool overwrite) {
  // True when the project file on disk was just seen to be the one this store last read or wrote.
  bool project_file_as_known = false;
  if (disk_hash_) {
    const DiskReport disk = CheckDisk();
    if (disk.folder_gone) return Error(std::string(kFolderGone));
    if (!overwrite && !disk.changed.empty()) return Error(std::string(kDiskChanged));
    project_file_as_known = disk.changed.empty();
  }
  const uint64_t seq_at_start = edit_seq_;
  auto gathered = GatherExistingTexts();
  if (!gathered) return Error(gathered.error());
  return SaveGathered(runtime, seq_at_start, std::move(*gathered), project_file_as_known);
}

Result<void> ProjectStore::SaveGathered(std::string_view runtime, uint64_t seq_at_start, Gathered gathered,
                                        bool project_file_as_known) {
  FileModuleGuard guard(project_.json());
  std::optional<ModuleReuse> reuse;
  if (!context_.generator_stamp.empty()) reuse.emplace();
  auto files = GenerateKeepingModule(runtime, gathered, reuse ? &*reuse : nullptr);
  if (!files) return Error(files.error());
  // Files whose text is already on disk are left alone: a change to one widget rewrites its
  // form's module and the project file, not every file of the project.
  // A project file on disk known by its hash: a new text with another hash differs from it
  // without reading the file again and comparing megabytes.
  const uint64_t project_hash = ContentHash(files->back().content);
  const bool project_changed = project_file_as_known && project_hash != *disk_hash_;
  std::vector<OutFile> out;
  out.reserve(files->size());
  for (const OutputFile& file : *files) {
    if (reuse && reuse->on_disk.count(file.rel)) continue;
    const bool known_changed = project_changed && &file == &files->back();
    if (!known_changed && context_.fs->HasContent(JoinPath(dir_, file.rel), file.content)) continue;
    out.push_back({file.rel, file.content});
  }
  // A save killed mid-write leaves its temporary files beside their targets; they go now.
  std::set<std::string> folders = {""};
  for (const OutputFile& file : *files) folders.insert(DirName(file.rel));
  for (const std::string& folder : folders) {
    (void)context_.fs->RemoveStaleWriteTemps(folder.empty() ? dir_ : JoinPath(dir_, folder));
  }
  if (auto written = context_.fs->WriteProject(dir_, out); !written) {
    if (context_.fs->IsDir(dir_) && !context_.fs->CanWrite(dir_)) return Error(std::string(kReadOnly));
    return Error(written.error());
  }
  disk_hash_ = project_hash;
  // The record follows the files it describes. Lost or cut short, it only costs a full
  // generation next time: a module is taken from disk only when its text is as recorded.
  if (reuse && !reuse->record.empty() && reuse->record != reuse->old_record) {
    (void)context_.fs->WriteCacheFile(JoinPath(dir_, kBuildRecordFile), reuse->record);
  }
  guard.Keep();
  stale_main_module_ = gathered.stale_main_module;
  DropPendingForms();
  // An edit that arrived while the files were written is not on disk yet.
  if (edit_seq_ == seq_at_start) dirty_ = false;
  renamed_handlers_.clear();
  RemoveOldLayout();
  RemoveStaleFormFiles(*files);
  stale_main_module_.clear();
  Notify();
  return Ok();
}

void ProjectStore::DropPendingForms() {
  if (pending_form_drops_.empty()) return;
  Fs& fs = *context_.fs;
  std::set<std::string> current;
  for (const std::string& module : store_names::FormModuleNames(project_)) {
    current.insert(ascii::Lower(module + ".py"));
    current.insert(ascii::Lower(module + "_cmd.py"));
  }
  for (const std::string& rel : pending_form_drops_) {
    if (current.count(ascii::Lower(rel))) continue;
    const std::string path = JoinPath(dir_, rel);
    auto text = fs.ReadFile(path);
    if (text && store_names::LooksGenerated(*text)) (void)fs.Remove(path);
  }
  pending_form_drops_.clear();
}

void ProjectStore::RemoveOldLayout() {
  Fs& fs = *context_.fs;
  if (fs.Exists(JoinPath(dir_, "Fun.py")) && fs.Exists(JoinPath(dir_, "kelo.py"))) {
    (void)fs.Remove(JoinPath(dir_, "kelo.py"));
  }
  // ui/ held the generated UI modules of the older layout. events/*_events.py held the user's
  // handlers: their text has been carried into the current handler files, and they stay.
  const std::string ui = JoinPath(dir_, "ui");
  if (fs.IsDir(ui)) {
    if (auto entries = fs.List(ui)) {
      for (const FsEntry& entry : *entries) {
        if (!entry.is_dir && entry.name.size() > 3 && entry.name.ends_with(".py")) {
          (void)fs.Remove(JoinPath(ui, entry.name));
        }
      }
    }
    if (auto left = fs.List(ui); left && left->empty()) (void)fs.Remove(ui);
  }
  const std::string events = JoinPath(dir_, "events");
  if (fs.IsDir(events)) {
    if (auto left = fs.List(events); left && left->empty()) (void)fs.Remove(events);
  }
}

void ProjectStore::RemoveStaleFormFiles(const std::vector<OutputFile>& written) {
  Fs& fs = *context_.fs;
  std::set<std::string> keep_paths, keep_names;
  for (const OutputFile& file : written) {
    keep_paths.insert(ascii::Lower(file.rel));
    keep_names.insert(ascii::Lower(BaseName(file.rel)));
  }
  std::set<std::string> stale_bases;
  const std::vector<std::string> modules = store_names::FormModuleNames(project_);
  for (size_t i = 0; i < modules.size(); ++i) {
    keep_names.insert(ascii::Lower(modules[i] + ".py"));
    keep_names.insert(ascii::Lower(modules[i] + "_cmd.py"));
    // Past the first form a form's module name is the one it would have anywhere but first.
    if (i > 0) continue;
    const std::string non_first = store_names::NonFirstModuleName(project_, i);
    if (non_first != modules[i]) stale_bases.insert(ascii::Lower(non_first));
  }
  if (!stale_main_module_.empty()) stale_bases.insert(ascii::Lower(stale_main_module_));
  static const std::regex kFormFile(R"(form\d+(_cmd|_web)?\.(py|html))", std::regex::icase);

  for (const std::string folder : {"", "events", "templates"}) {
    const std::string path = folder.empty() ? dir_ : JoinPath(dir_, folder);
    if (!fs.IsDir(path)) continue;
    auto entries = fs.List(path);
    if (!entries) continue;
    for (const FsEntry& entry : *entries) {
      if (entry.is_dir) continue;
      const std::string rel = folder.empty() ? entry.name : folder + "/" + entry.name;
      const std::string lower = ascii::Lower(entry.name);
      if (keep_paths.count(ascii::Lower(rel)) || keep_names.count(lower)) continue;
      // Handler files are the user's.
      if (lower.ends_with("_cmd.py")) continue;
      std::string base = lower;
      if (base.ends_with(".py")) {
        base.resize(base.size() - 3);
      } else if (base.ends_with(".html")) {
        base.resize(base.size() - 5);
      } else {
        continue;
      }
      if (base.ends_with("_web")) base.resize(base.size() - 4);
      if (!stale_bases.count(base) && !std::regex_match(entry.name, kFormFile)) continue;
      const std::string file = JoinPath(path, entry.name);
      auto text = fs.ReadFile(file);
      if (text && store_names::LooksGenerated(*text)) (void)fs.Remove(file);
    }
  }
}

Result<void> ProjectStore::Reload() {
  auto text = context_.fs->ReadFile(JoinPath(dir_, kProjectFile));
  if (!text) return Error(std::string(kNotProject));
  auto loaded = Load(*text);
  if (!loaded) return Error(loaded.error());
  project_ = std::move(*loaded);
  disk_hash_ = ContentHash(*text);
  SelectEntryForm();
  history_.clear();
  future_.clear();
  last_key_.clear();
  dirty_ = false;
  Notify();
  return Ok();
}

std::map<std::string, std::string> ProjectStore::BlankUserCode() {
  return codegen::BlankUserCode(project_, context_.lang);
}

std::map<std::string, std::string> ProjectStore::CaptureUserCode() {
  std::map<std::string, std::string> code = BlankUserCode();
  Fs& fs = *context_.fs;
  for (auto& [rel, text] : code) {
    for (const std::string& candidate : {rel, "events/" + rel}) {
      auto read = fs.ReadFile(JoinPath(dir_, candidate));
      if (read) {
        text = std::move(*read);
        break;
      }
    }
  }
  return code;
}

void ProjectStore::RestoreUserCode(const std::map<std::string, std::string>& code) {
  for (const auto& [rel, text] : code) {
    if (rel.size() > 3 && rel.ends_with(".py")) (void)context_.fs->WriteFile(JoinPath(dir_, rel), text);
  }
}

void ProjectStore::EnsureResourceDir() { (void)context_.fs->MakeDirs(JoinPath(dir_, kResourceDir)); }

Json ProjectStore::AddRecent(const Json& settings) const {
  Json config = settings.is_object() ? settings : Json::object();
  Json entry = Json::object();
  entry["name"] = Str(project_.json(), "name");
  entry["path"] = dir_;
  entry["lastOpened"] = context_.clock->NowMs();
  entry["icon"] = "ico.png";
  const Json& root = project_.json();
  if (root.contains("lesson") && root["lesson"].is_object()) {
    const Json& lesson = root["lesson"];
    Json brief = Json::object();
    for (const char* key : {"id", "index", "done"}) {
      if (lesson.contains(key)) brief[key] = lesson[key];
    }
    entry["lesson"] = std::move(brief);
  }
  int64_t max_recent = 12;
  if (config.contains("maxRecent") && config["maxRecent"].is_number() && config["maxRecent"].get<int64_t>() > 0) {
    max_recent = config["maxRecent"].get<int64_t>();
  }
  Json recent = Json::array();
  recent.push_back(std::move(entry));
  if (config.contains("recentProjects") && config["recentProjects"].is_array()) {
    for (const Json& old : config["recentProjects"]) {
      if (static_cast<int64_t>(recent.size()) >= max_recent) break;
      if (Str(old, "path") == dir_) continue;
      recent.push_back(old);
    }
  }
  while (static_cast<int64_t>(recent.size()) > max_recent) recent.erase(recent.end() - 1);
  config["recentProjects"] = std::move(recent);
  const std::string parent = DirName(dir_);
  config["lastProjectDir"] = parent.empty() ? dir_ : parent;
  return config;
}

}  // namespace kelo::project
