/*
 * Filesystem operations behind the panel commands: creating folders and files, writing a db.py
 * helper from an embedded template, and cleaning generated files. New names are first validated by
 * CheckNewName; Target then builds a normalized rel and refuses a path that already exists, and
 * the create functions return that rel. CleanProject removes __pycache__, build (only when every
 * entry is tool-made or the user confirmed) and the contents of .kelo except the entries kept for
 * the user. It gathers errors instead of stopping at the first one.
 */
#include "kelo/panel/panel_ops.hpp"

#include <fstream>
#include <set>
#include <system_error>

#include "kelo/codegen/python_emit.hpp"
#include "kelo/common/embedded.hpp"
#include "kelo/files/safe_path.hpp"
#include "kelo/platform/files.hpp"
#include "kelo/project/file_guard.hpp"

namespace kelo::panel {
namespace fs = std::filesystem;
namespace {

std::string Pick(text::Lang lang, std::string zh, std::string en) { return lang == text::Lang::En ? en : zh; }

// "a\b/" with "x" gives "a/b/x", and an empty folder gives just the name.
std::string ChildRel(std::string_view folder, const std::string& name) {
  std::string rel(folder);
  for (char& ch : rel) {
    if (ch == '\\') ch = '/';
  }
  while (!rel.empty() && rel.back() == '/') rel.pop_back();
  return rel.empty() ? name : rel + "/" + name;
}

// rel is set even when the call fails. symlink_status makes a dangling link count as an existing
// name.
Result<fs::path> Target(const fs::path& base, std::string_view folder, const std::string& name, std::string& rel,
                        text::Lang lang) {
  rel = ChildRel(folder, name);
  auto joined = files::SafeJoin(base, rel);
  if (!joined) return Error("非法路径");
  std::error_code ec;
  if (fs::exists(fs::symlink_status(joined.path, ec))) {
    return Error(Pick(lang, "「" + name + "」已经存在了", "\"" + name + "\" already exists"));
  }
  return joined.path;
}

// What the packagers and the build driver put into build/; anything else there is the user's.
bool ToolBuildEntry(const std::string& name) {
  // Besides these exact names, any ".spec" file counts as a packager's.
  static const std::set<std::string> kNames = {"pyinstaller", "PYD", "pure_env", "_kelo_res", "version_info.txt"};
  return kNames.count(name) > 0 || name.ends_with(".spec");
}

}  // namespace

// The name is checked as a directory with no old name; create_directories also makes any missing
// parent folders.
Result<std::string> NewFolder(const fs::path& base, std::string_view folder, std::string_view typed, text::Lang lang) {
  auto name = project::CheckNewName(typed, "", true, lang);
  if (!name) return Error(name.error());
  std::string rel;
  auto path = Target(base, folder, *name, rel, lang);
  if (!path) return Error(path.error());
  std::error_code ec;
  fs::create_directories(*path, ec);
  if (ec) return Error(ec.message());
  return rel;
}

// Creates an empty file through the atomic writer, after creating the parent folders.
Result<std::string> NewFile(const fs::path& base, std::string_view folder, std::string_view typed, text::Lang lang) {
  auto name = project::CheckNewName(typed, "", false, lang);
  if (!name) return Error(name.error());
  std::string rel;
  auto path = Target(base, folder, *name, rel, lang);
  if (!path) return Error(path.error());
  std::error_code ec;
  fs::create_directories(path->parent_path(), ec);
  auto written = platform::WriteFileAtomic(*path, "");
  if (!written) return Error(written.error());
  return rel;
}

// Replaces only the first occurrence of the quoted placeholder, quotes included, with the literal
// PyStr produces from db_rel.
Result<std::string> DbHelperText(std::string_view db_rel) {
  auto text = EmbeddedFile("runtime/kelo_db_helper.py");
  if (!text) return Error("缺少 db.py 模板");
  std::string out(*text);
  const std::string_view placeholder = "\"@KELO_DB_FILE@\"";
  const size_t at = out.find(placeholder);
  if (at == std::string::npos) return Error("db.py 模板里没有数据库位置");
  out.replace(at, placeholder.size(), codegen::PyStr(db_rel));
  return out;
}

// Returns false, not an error, when db.py already exists, including as a link, and true after
// writing it.
Result<bool> WriteDbHelper(const fs::path& base, std::string_view db_rel) {
  const fs::path target = base / "db.py";
  std::error_code ec;
  // db.py is the user's once written: a second database never replaces it.
  if (fs::exists(fs::symlink_status(target, ec))) return false;
  auto text = DbHelperText(db_rel);
  if (!text) return Error(text.error());
  auto written = platform::WriteFileAtomic(target, *text);
  if (!written) return Error(written.error());
  return true;
}

// Each successful top-level removal raises `removed` by one; a rel that SafeJoin refuses is
// skipped without an error entry.
CleanReport CleanProject(const fs::path& base, bool confirm_build) {
  CleanReport report;
  std::error_code ec;
  auto remove = [&](const std::string& rel) {
    auto joined = files::SafeJoin(base, rel);
    if (!joined) return;
    std::error_code err;
    fs::remove_all(joined.path, err);
    if (err) {
      report.errors.push_back(rel + ": " + err.message());
    } else {
      ++report.removed;
    }
  };
  // symlink_status keeps a link named __pycache__ or build from being treated as a folder, so link
  // targets are never cleaned.
  if (fs::is_directory(fs::symlink_status(base / "__pycache__", ec))) remove("__pycache__");
  if (fs::is_directory(fs::symlink_status(base / "build", ec))) {
    bool only_tool = true;
    // An empty build folder counts as tool-made and is removed without asking. A read error ends
    // the loop with the verdict so far.
    for (fs::directory_iterator it(base / "build", ec), end; !ec && it != end; it.increment(ec)) {
      if (!ToolBuildEntry(files::PathToUtf8(it->path().filename()))) only_tool = false;
    }
    if (only_tool || confirm_build) {
      remove("build");
    } else {
      report.needs_confirm.push_back("build");
    }
  }
  // .kelo adds at most one to `removed`, however many entries inside it were deleted.
  if (fs::is_directory(fs::symlink_status(base / ".kelo", ec))) {
    bool removed_any = false;
    bool kept = false;
    for (fs::directory_iterator it(base / ".kelo", ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = files::PathToUtf8(it->path().filename());
      // Moved-away files are the user's; the mark belongs to an editor that has the project open.
      if (name.starts_with("_moved_") || name == "editor.json") {
        kept = true;
        continue;
      }
      std::error_code err;
      fs::remove_all(it->path(), err);
      if (err) report.errors.push_back(".kelo/" + name + ": " + err.message());
      else removed_any = true;
    }
    // The folder itself is attempted only when nothing was kept; fs::remove deletes only an empty
    // folder, so it fails if any entry was left.
    if (!kept) {
      std::error_code err;
      fs::remove(base / ".kelo", err);
      removed_any = removed_any || !err;
    }
    if (removed_any) ++report.removed;
  }
  return report;
}

}  // namespace kelo::panel
