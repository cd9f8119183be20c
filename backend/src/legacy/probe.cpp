/*
 * Decides what kind of project a folder holds and returns a JSON record describing it.
 * ProbeProject checks, in order, for a project.kelo.json file, for an avg project's scene files
 * under Resources, and for the signs of a 1.x project. Only when those signs are found does
 * ScanForms read the Python sources, to tell a game project from one with designed or hand-written
 * forms. Every file is read through ReadText, so files that are not valid UTF-8 are treated as
 * absent. Directory errors end a listing quietly rather than failing the probe.
 */
#include "kelo/legacy/probe.hpp"

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "kelo/common/utf8.hpp"
#include "kelo/files/safe_path.hpp"
#include "kelo/legacy/legacy_forms.hpp"
#include "kelo/platform/files.hpp"

namespace kelo::legacy {
namespace {

namespace fs = std::filesystem;

// These shared runtime files are never taken as forms, and they are skipped in the hand-built form
// test.
constexpr std::string_view kRuntimeModules[] = {"EXUIControl.py", "WorkFlowFun.py", "GameFun.py", "Fun.py"};
constexpr std::string_view kSkippedFolders[] = {"dist", "build", "BackUp", "Wizard", "Resources", "__pycache__"};

// A file's text when it can be read as UTF-8; anything else counts as unreadable.
std::optional<std::string> ReadText(const fs::path& path) {
  auto bytes = platform::ReadFile(path);
  // A lossy conversion changes any invalid byte, so comparing its result with the original rejects
  // files that are not valid UTF-8.
  if (!bytes || Utf8Lossy(*bytes) != *bytes) return std::nullopt;
  return std::move(*bytes);
}

bool IsFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// The files directly in `dir` whose extension is exactly `ext`, sorted by path.
std::vector<fs::path> FilesWithExtension(const fs::path& dir, std::string_view ext) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;
    const std::string name = files::PathToUtf8(it->path().filename());
    // The name must have something before the dot, so a file called just .py is left out; the
    // extension match is case-sensitive.
    if (name.size() > ext.size() + 1 && name.ends_with("." + std::string(ext))) files.push_back(it->path());
  }
  // Sorting makes the scan order independent of the order in which the directory lists its
  // entries.
  std::sort(files.begin(), files.end());
  return files;
}

std::string Stem(const fs::path& path) { return files::PathToUtf8(path.stem()); }
std::string FileName(const fs::path& path) { return files::PathToUtf8(path.filename()); }

bool IsRuntimeModule(const std::string& name) {
  return std::find(std::begin(kRuntimeModules), std::end(kRuntimeModules), name) != std::end(kRuntimeModules);
}

// The signs of the 1.x generation, in order: a designed form, a hand-built form class using the
// old runtime, or the game runtime.
bool HasLegacySigns(const fs::path& dir) {
  const std::vector<fs::path> sources = FilesWithExtension(dir, "py");
  for (const fs::path& file : sources) {
    auto text = ReadText(file);
    if (text && text->find("self.UIJsonString") != std::string::npos) return true;
  }
  for (const fs::path& file : sources) {
    if (IsRuntimeModule(FileName(file))) continue;
    auto text = ReadText(file);
    if (!text) continue;
    // A hand-built form must place widgets, contain "class ", mention Fun.Register and mention
    // tkinter; all of these are plain substring tests.
    const bool places = text->find(".place(") != std::string::npos || text->find(".pack(") != std::string::npos ||
                        text->find(".grid(") != std::string::npos;
    if (places && text->find("class ") != std::string::npos && text->find("Fun.Register") != std::string::npos &&
        text->find("tkinter") != std::string::npos) {
      return true;
    }
  }
  return IsFile(dir / "GameFun.py");
}

struct DesignedForm {
  std::string stem;
  std::string ui_name;
  size_t widgets = 0;
};

// The part of a 1.x folder scan the probe needs: the designed forms in scan order without
// duplicates, the hand-written forms, and whether it is a game project.
struct FormScan {
  std::vector<DesignedForm> forms;
  std::vector<std::string> handwritten;
  bool game = false;
};

FormScan ScanForms(const fs::path& dir, const std::string& folder_name) {
  FormScan scan;
  for (const fs::path& file : FilesWithExtension(dir, "py")) {
    const std::string name = FileName(file);
    // Runtime modules and files whose names start with code_ui are skipped at the top level; in
    // subfolders only the code_ui rule applies.
    if (IsRuntimeModule(name) || name.rfind("code_ui", 0) == 0) continue;
    auto text = ReadText(file);
    if (!text) continue;
    if (text->find("self.UIJsonString") != std::string::npos) {
      auto literal = ExtractUiJsonString(*text);
      if (!literal) continue;
      // The JSON is parsed without exceptions, so text that is not JSON comes back discarded and
      // the file is ignored.
      Json description = Json::parse(*literal, nullptr, false);
      if (description.is_discarded()) continue;
      DesignedForm form;
      form.stem = Stem(file);
      // UIName falls back to the file stem when it is missing or not a string, and widgets stays 0
      // when there is no WidgetList array.
      form.ui_name = description.is_object() && description.contains("UIName") && description["UIName"].is_string()
                         ? description["UIName"].get<std::string>()
                         : form.stem;
      if (description.is_object() && description.contains("WidgetList") && description["WidgetList"].is_array()) {
        form.widgets = description["WidgetList"].size();
      }
      scan.forms.push_back(std::move(form));
    } else if (IsHandwrittenForm(Stem(file), *text)) {
      scan.handwritten.push_back(Stem(file));
    }
  }
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (!it->is_directory(kind)) continue;
    const std::string folder = FileName(it->path());
    if (std::find(std::begin(kSkippedFolders), std::end(kSkippedFolders), folder) != std::end(kSkippedFolders)) continue;
    for (const fs::path& file : FilesWithExtension(it->path(), "py")) {
      if (FileName(file).rfind("code_ui", 0) == 0) continue;
      auto text = ReadText(file);
      // Subfolders contribute hand-written forms only; a file there containing the designed-form
      // marker is skipped.
      if (!text || text->find("self.UIJsonString") != std::string::npos) continue;
      if (IsHandwrittenForm(Stem(file), *text)) scan.handwritten.push_back(Stem(file));
    }
  }
  // A folder with GameFun.py is a game only when it has no designed forms.
  scan.game = scan.forms.empty() && IsFile(dir / "GameFun.py");
  // The main form (named like the folder) first, then forms with more widgets, then by name.
  std::stable_sort(scan.forms.begin(), scan.forms.end(), [&](const DesignedForm& a, const DesignedForm& b) {
    const bool a_main = a.stem == folder_name, b_main = b.stem == folder_name;
    if (a_main != b_main) return a_main;
    if (a.widgets != b.widgets) return a.widgets > b.widgets;
    return a.stem < b.stem;
  });
  std::set<std::string> seen;
  std::vector<DesignedForm> unique;
  for (DesignedForm& form : scan.forms) {
    // The first form with each UIName is kept after the sort, so the main form wins, then the one
    // with more widgets. Two non-main forms named Login with 3 and 5 widgets leave only the
    // 5-widget one.
    if (seen.insert(form.ui_name).second) unique.push_back(std::move(form));
  }
  scan.forms = std::move(unique);
  return scan;
}

}  // namespace

Json ProbeProject(std::string_view dir_text) {
  const fs::path dir = files::PathFromUtf8(dir_text);
  std::string name = files::PathToUtf8(dir.filename());
  // A path ending in a separator has an empty filename, so /x/proj/ falls back to proj; the root
  // has neither name and gets the default name.
  if (name.empty()) name = files::PathToUtf8(dir.parent_path().filename());
  if (name.empty() || name == "/") name = "未命名";

  Json probe = Json::object();
  probe["path"] = std::string(dir_text);
  probe["name"] = name;
  probe["file"] = nullptr;
  probe["kind"] = "";
  probe["legacyForms"] = Json::array();
  // Every return goes through finish, which sets kind and copies the keys in a fixed order;
  // runtime appears only when the project file supplied one.
  auto finish = [&](std::string kind) {
    probe["kind"] = std::move(kind);
    // Key order of the record: path, name, file, kind, runtime, legacyForms.
    Json ordered = Json::object();
    for (const char* key : {"path", "name", "file", "kind", "runtime", "legacyForms"}) {
      if (probe.contains(key)) ordered[key] = probe[key];
    }
    return ordered;
  };

  std::error_code ec;
  const fs::path project_file = dir / "project.kelo.json";
  // has_project_file is true even for a project file that cannot be read or is not a regular file.
  // In that case the probe below answers an empty kind instead of looking further.
  const bool has_project_file = fs::exists(project_file, ec);
  if (IsFile(project_file)) {
    if (auto text = ReadText(project_file)) {
      probe["file"] = *text;
      Json parsed = Json::parse(*text, nullptr, false);
      if (parsed.is_object()) {
        if (parsed.contains("name") && parsed["name"].is_string() && !parsed["name"].get<std::string>().empty()) {
          probe["name"] = parsed["name"];
        }
        if (parsed.contains("runtime") && parsed["runtime"].is_string()) probe["runtime"] = parsed["runtime"];
      }
      // A readable project file makes the kind kelo even when its contents are not a JSON object,
      // and the raw text is returned in file.
      return finish("kelo");
    }
  }
  if (!fs::is_directory(dir, ec) || has_project_file) return finish("");

  if (fs::is_directory(dir / "Resources", ec)) {
    for (const fs::path& file : FilesWithExtension(dir / "Resources", "json")) {
      auto text = ReadText(file);
      // A single JSON file under Resources that mentions a scene_name key marks an avg project,
      // and this check comes before any 1.x test.
      if (text && text->find("\"scene_name\"") != std::string::npos) return finish("avg");
    }
  }
  if (!HasLegacySigns(dir)) return finish("");
  const FormScan scan = ScanForms(dir, name);
  if (scan.game) return finish("game");
  if (!scan.forms.empty()) {
    // Designed forms take precedence over hand-written ones, and the list holds UI names in the
    // order ScanForms left them.
    for (const DesignedForm& form : scan.forms) probe["legacyForms"].push_back(form.ui_name);
    return finish("legacy");
  }
  if (!scan.handwritten.empty()) {
    for (const std::string& stem : scan.handwritten) probe["legacyForms"].push_back(stem);
    return finish("legacy");
  }
  return finish("");
}

}  // namespace kelo::legacy
