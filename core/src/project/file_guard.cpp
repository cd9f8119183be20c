/*
 * Decides which project files and folders may be deleted or renamed, and builds the Chinese or
 * English text shown. ClassifyProjectPath normalizes the path and gives it a role: reserved
 * top-level folder, core file, UI file of a form, event file of a form, or plain. For form files
 * it also records the owning form, its id, whether it is the entry form, and every file path that
 * form generates. CheckDelete and CheckRename turn the role into a FileGuard, which holds a
 * refusal message, or else a confirmation text and the paths to remove. CheckNewName and
 * DatabaseFileName check and complete names the user types.
 */
#include "kelo/common/ascii.hpp"
#include "kelo/project/file_guard.hpp"

#include "kelo/codegen/module_names.hpp"
#include "kelo/common/names.hpp"

namespace kelo::project {
namespace {

// Backslashes become slashes, and trailing slashes and leading "./" are dropped; for example
// ".\\a\\b\\" becomes "a/b".
std::string Slashes(std::string_view rel) {
  std::string out(rel);
  for (char& ch : out) {
    if (ch == '\\') ch = '/';
  }
  while (!out.empty() && out.back() == '/') out.pop_back();
  while (out.starts_with("./")) out.erase(0, 2);
  return out;
}

std::string BaseName(std::string_view rel) {
  const size_t slash = rel.rfind('/');
  return std::string(slash == std::string_view::npos ? rel : rel.substr(slash + 1));
}

// Any language other than English gets the zh text.
std::string Pick(text::Lang lang, std::string zh, std::string en) { return lang == text::Lang::En ? en : zh; }

}  // namespace

FileOwner ClassifyProjectPath(const Json& project, std::string_view rel_in, bool is_dir) {
  FileOwner owner;
  const std::string rel = Slashes(rel_in);
  const std::string lower = ascii::Lower(rel);
  const bool top = rel.find('/') == std::string::npos;
  // Reserved folders match only at the top level and in any letter case.
  if (top && is_dir && (lower == "resources" || lower == "events" || lower == "backup")) {
    owner.role = FileRole::ReservedFolder;
    return owner;
  }
  // Any other folder is plain.
  if (is_dir) return owner;
  if (top && (lower == "project.kelo.json" || lower == ".kelo-ui.json")) {
    owner.role = FileRole::Core;
    return owner;
  }
  // Form files are matched by base name alone, so a file named after a form module counts in any
  // folder.
  const std::string base = ascii::Lower(BaseName(rel));
  // "events/" is 7 characters, so only direct children of events qualify.
  const bool in_events = lower.starts_with("events/") && lower.find('/', 7) == std::string::npos;
  const auto forms = codegen::AllFormNames(project);
  const Json& list = project.contains("forms") ? project["forms"] : Json::array();
  const std::string entry_id = project.value("entryFormId", std::string());
  // The module names are taken to line up by index with project["forms"], where the form id is
  // read.
  for (size_t i = 0; i < forms.size(); ++i) {
    const std::string module = ascii::Lower(forms[i].module);
    const std::string handler = module + "_cmd.py";
    FileRole role = FileRole::Plain;
    // For module "login": "login.py" and "events/login_cmd.py" are UI files, while
    // "src/login_cmd.py" is an event file.
    if (base == module + ".py" || base == module + ".html" || base == module + "_web.py" ||
        (in_events && base == handler)) {
      role = FileRole::FormUi;
    } else if (base == handler) {
      role = FileRole::FormEvent;
    }
    if (role == FileRole::Plain) continue;
    owner.role = role;
    owner.form_name = forms[i].name;
    owner.form_id = i < list.size() ? list[i].value("id", std::string()) : std::string();
    // When entryFormId is empty, the first form counts as the entry form.
    owner.entry_form = !owner.form_id.empty() && (owner.form_id == entry_id || (entry_id.empty() && i == 0));
    owner.artifacts = {forms[i].ui_rel, forms[i].cmd_rel, "templates/" + forms[i].module + ".html",
                       forms[i].module + "_web.py", "events/" + forms[i].module + "_cmd.py"};
    return owner;
  }
  return owner;
}

FileGuard CheckDelete(const Json& project, std::string_view rel_in, bool is_dir, text::Lang lang) {
  const std::string rel = Slashes(rel_in);
  const std::string name = BaseName(rel);
  const FileOwner owner = ClassifyProjectPath(project, rel, is_dir);
  FileGuard guard;
  if (owner.role == FileRole::Core) {
    guard.message = Pick(lang, "「" + name + "」是工程必需文件，不能删除", "\"" + name + "\" is required by the project and cannot be deleted");
    return guard;
  }
  if (owner.role == FileRole::FormUi) {
    const size_t forms = project.contains("forms") && project["forms"].is_array() ? project["forms"].size() : 0;
    // The last form cannot be deleted, since deleting a UI file removes its whole form.
    if (forms <= 1) {
      guard.message = Pick(lang, "工程只有一个界面，删掉就没界面可用了", "The project needs at least one form");
      return guard;
    }
    guard.allowed = true;
    std::string others;
    for (const auto& a : owner.artifacts) {
      // Lists the other generated files, compared case-insensitively with the one being deleted.
      if (ascii::Lower(a) != ascii::Lower(rel)) others += "· " + a + "\n";
    }
    guard.confirm = Pick(lang,
                         "「" + rel + "」是界面「" + owner.form_name + "」的界面代码" +
                             (owner.entry_form ? "（启动界面 / 工程主文件）" : "") + "。\n删除会一并删掉：\n" + others +
                             "并把界面「" + owner.form_name + "」从工程里移除（逻辑代码里的函数会丢）。",
                         "Delete \"" + rel + "\"? Its logic file is deleted too, and the form is removed.");
    // Every generated file goes, together with the form itself by id.
    guard.remove = owner.artifacts;
    guard.delete_form_id = owner.form_id;
    return guard;
  }
  // Each remaining role, reserved folders included, may be deleted after confirmation.
  guard.allowed = true;
  guard.remove = {rel};
  if (owner.role == FileRole::FormEvent) {
    guard.confirm = Pick(lang, "「" + rel + "」是这个界面的逻辑代码（写事件函数的地方）。\n删除后下次保存会重新生成一个空的逻辑文件。",
                         "Delete \"" + rel + "\"? This cannot be undone.");
  } else {
    guard.confirm = Pick(lang, "确定要删除「" + rel + "」吗？" + std::string(is_dir ? "\n文件夹里的内容会一起删掉，" : "\n") + "删除后无法恢复。",
                         "Delete \"" + rel + "\"?" + std::string(is_dir ? " Everything inside it goes too." : "") +
                             " This cannot be undone.");
  }
  return guard;
}

FileGuard CheckRename(const Json& project, std::string_view rel_in, bool is_dir, text::Lang lang) {
  const std::string rel = Slashes(rel_in);
  const std::string name = BaseName(rel);
  const FileOwner owner = ClassifyProjectPath(project, rel, is_dir);
  FileGuard guard;
  // Only plain paths may be renamed; form files must be renamed through their form.
  switch (owner.role) {
    case FileRole::Core:
      guard.message = Pick(lang, "「" + name + "」是工程必需文件，不能改名", "\"" + name + "\" is required by the project and cannot be renamed");
      return guard;
    case FileRole::FormUi:
    case FileRole::FormEvent:
      guard.message = Pick(lang, "「" + name + "」是界面「" + owner.form_name + "」的代码文件，请用属性面板的「重命名窗体」改",
                           "\"" + name + "\" belongs to the form \"" + owner.form_name + "\"; rename the form in the property panel");
      return guard;
    case FileRole::ReservedFolder:
      guard.message = Pick(lang, "「" + name + "」是工程固定目录，不能改名", "\"" + name + "\" is a fixed project folder and cannot be renamed");
      return guard;
    case FileRole::Plain:
      break;
  }
  guard.allowed = true;
  return guard;
}

Result<std::string> CheckNewName(std::string_view typed, std::string_view old_name, bool is_dir, text::Lang lang) {
  std::string name = names::TrimSpace(typed);
  // Empty input fails with an empty message.
  if (name.empty()) return Error("");
  const bool bad_char = name.find_first_of("\\/:*?\"<>|") != std::string::npos;
  // Also refuses "..", and names that start or end with a dot.
  if (bad_char || name.find("..") != std::string::npos || name.front() == '.' || name.back() == '.') {
    return Error(Pick(lang, "名字里不能有 \\ / : * ? \" < > | 这些字符", "Invalid characters in name"));
  }
  if (!is_dir && name.find('.') == std::string::npos) {
    const std::string old_base = BaseName(Slashes(old_name));
    const size_t dot = old_base.rfind('.');
    if (dot != std::string::npos && dot > 0) name += old_base.substr(dot);
  }
  return name;
}

Result<std::string> DatabaseFileName(std::string_view typed, text::Lang lang) {
  auto name = CheckNewName(typed, "", false, lang);
  if (!name) return name;
  const std::string lower = ascii::Lower(*name);
  // For example "data" becomes "data.db", while "x.SQLite" is left as it is.
  if (!lower.ends_with(".db") && !lower.ends_with(".sqlite")) *name += ".db";
  return name;
}

}  // namespace kelo::project
