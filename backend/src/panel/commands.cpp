/*
 * Host command handlers for the project panel: delete and rename guards, deletion, name checks,
 * creating folders, files, notes and SQLite databases, and cleaning build leftovers. Handlers that
 * need the open project take it through Current; the others work on a "base" folder given in the
 * arguments. Deletion re-runs the same CheckDelete guard that FilesGuardCommand reports, so the
 * preview shown to the user and the actual deletion agree on what is removed. LangOf picks the
 * language of user-facing messages.
 */
#include "kelo/panel/commands.hpp"

#include "kelo/dbtool/db_bridge.hpp"
#include "kelo/files/safe_path.hpp"
#include "kelo/panel/panel_ops.hpp"
#include "kelo/platform/files.hpp"
#include "kelo/project/file_guard.hpp"
#include "kelo/project/project_notes.hpp"
#include "kelo/projects/commands.hpp"

namespace kelo::panel {
namespace {

// Falls back to Zh when "lang" is missing or is not a string.
text::Lang LangOf(const Json& args) {
  return args.contains("lang") && args["lang"].is_string() ? text::ParseLang(args["lang"].get<std::string>())
                                                           : text::Lang::Zh;
}

// Returns a copy taken under the lock, so the caller keeps the project alive after the mutex is
// released.
std::shared_ptr<projects::OpenProject> Current(host::CommandContext& ctx) {
  std::lock_guard lock(ctx.state.project.mutex);
  return ctx.state.project.value;
}

// False when "isDir" is absent.
bool IsDir(const Json& args) { return args.value("isDir", false); }

Json GuardJson(const project::FileGuard& g) {
  return Json{{"allowed", g.allowed}, {"message", g.message}, {"confirm", g.confirm},
              {"remove", g.remove},   {"deleteFormId", g.delete_form_id}};
}

std::filesystem::path Base(const Json& args) { return files::PathFromUtf8(args["base"].get<std::string>()); }

}  // namespace

// Only reports what a delete or rename would do and changes nothing; any other action is an error.
Result<Json> FilesGuardCommand(host::CommandContext& ctx, const Json& args) {
  auto open = Current(ctx);
  if (!open || !open->store) return Error("没有打开的工程");
  const Json& doc = open->store->project().json();
  const std::string rel = args["rel"].get<std::string>();
  const std::string action = args["action"].get<std::string>();
  if (action == "delete") return GuardJson(project::CheckDelete(doc, rel, IsDir(args), LangOf(args)));
  if (action == "rename") return GuardJson(project::CheckRename(doc, rel, IsDir(args), LangOf(args)));
  return Error("未知操作: " + action);
}

Result<Json> FilesDeleteCommand(host::CommandContext& ctx, const Json& args) {
  auto open = Current(ctx);
  if (!open || !open->store) return Error("没有打开的工程");
  project::ProjectStore& store = *open->store;
  // The guard is computed again here rather than trusting an earlier preview, so a refused
  // deletion fails with the guard's message.
  const auto guard = project::CheckDelete(store.project().json(), args["rel"].get<std::string>(), IsDir(args), LangOf(args));
  if (!guard.allowed) return Error(guard.message);
  const std::filesystem::path base = files::PathFromUtf8(store.dir());
  Json removed = Json::array();
  // Every path in the guard's list goes through SafeJoin under the project folder, and an empty
  // rel is refused.
  for (const auto& rel : guard.remove) {
    auto joined = files::SafeJoin(base, rel);
    if (!joined || rel.empty()) return Error("非法路径");
    std::error_code ec;
    // symlink_status makes a dangling link count as existing, so the link itself is removed. Paths
    // that are already gone are skipped without error.
    if (!std::filesystem::exists(std::filesystem::symlink_status(joined.path, ec))) continue;
    std::filesystem::remove_all(joined.path, ec);
    // A form's other files are removed as far as possible; a single path's failure ends the action.
    if (ec && guard.delete_form_id.empty()) return Error(ec.message());
    if (!ec) removed.push_back(rel);
  }
  bool deleted_form = false;
  // The form is dropped from the store even if some of its files could not be removed.
  if (!guard.delete_form_id.empty()) deleted_form = store.DeleteForm(guard.delete_form_id);
  // The store revision is returned so the client can tell the project changed.
  return Json{{"removed", std::move(removed)}, {"deletedForm", deleted_form}, {"revision", store.revision()}};
}

Result<Json> FilesCheckNameCommand(host::CommandContext&, const Json& args) {
  auto name = project::CheckNewName(args["typed"].get<std::string>(), args["old"].get<std::string>(), IsDir(args),
                                    LangOf(args));
  if (!name) return Error(name.error());
  return Json(*name);
}

// A thin wrapper: the name check and the existence check happen in NewFolder.
Result<Json> NewFolderCommand(host::CommandContext&, const Json& args) {
  auto rel = NewFolder(Base(args), args["folder"].get<std::string>(), args["name"].get<std::string>(), LangOf(args));
  if (!rel) return Error(rel.error());
  return Json(*rel);
}

// A thin wrapper over NewFile, which creates an empty file.
Result<Json> NewFileCommand(host::CommandContext&, const Json& args) {
  auto rel = NewFile(Base(args), args["folder"].get<std::string>(), args["name"].get<std::string>(), LangOf(args));
  if (!rel) return Error(rel.error());
  return Json(*rel);
}

// Regenerates the notes file from the project JSON on every call, replacing the earlier copy, and
// returns its rel path.
Result<Json> ProjectNotesCommand(host::CommandContext& ctx, const Json&) {
  auto open = Current(ctx);
  if (!open || !open->store) return Error("没有打开的工程");
  const project::ProjectStore& store = *open->store;
  const std::string rel(project::kProjectNotesFile);
  auto written = platform::WriteFileAtomic(files::PathFromUtf8(store.dir()) / files::PathFromUtf8(rel),
                                           project::ProjectNotes(store.project().json()));
  if (!written) return Error(written.error());
  return Json(rel);
}

Result<Json> NewDatabaseCommand(host::CommandContext&, const Json& args) {
  const text::Lang lang = LangOf(args);
  auto name = project::DatabaseFileName(args["name"].get<std::string>(), lang);
  if (!name) return Error(name.error());
  std::string folder = args["folder"].get<std::string>();
  // Backslashes become slashes and trailing slashes are trimmed, so "data\db\" becomes "data/db"
  // and the rel becomes "data/db/" followed by the name.
  for (char& ch : folder) {
    if (ch == '\\') ch = '/';
  }
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  const std::string rel = folder.empty() ? *name : folder + "/" + *name;
  const std::filesystem::path base = Base(args);
  auto path = files::SafeJoin(base, rel);
  if (!path) return Error("非法路径");
  std::error_code ec;
  std::filesystem::create_directories(path.path.parent_path(), ec);
  if (ec) return Error(ec.message());
  const Json conn = {{"dbtype", "SQLITE"}, {"path", files::PathToUtf8(path.path)}};
  // Runs a table creation through the database bridge with the given Python, which brings the
  // SQLite file into being; IF NOT EXISTS keeps this harmless on an existing database.
  const Json result = dbtool::RunBridge(args["python"].get<std::string>(), "query",
                                        Json{{"conn", conn}, {"sql", "CREATE TABLE IF NOT EXISTS _kelo_meta (k TEXT)"}});
  if (!result.value("ok", false)) {
    const std::string error = result.value("error", std::string());
    // The bridge's own error is passed on when it gave one; otherwise a generic message in the
    // chosen language is used.
    return Error(error.empty() ? (lang == text::Lang::En ? "Failed to create database" : "建库失败") : error);
  }
  // db.py is written only if absent, so "dbPy" is false when a helper already exists.
  auto helper = WriteDbHelper(base, rel);
  if (!helper) return Error(helper.error());
  return Json{{"rel", rel}, {"name", *name}, {"dbPy", *helper}};
}

// Build output is removed only when it is known to be tool-made, unless "confirmBuild" is true.
Result<Json> CleanProjectCommand(host::CommandContext&, const Json& args) {
  const CleanReport report = CleanProject(Base(args), args.value("confirmBuild", false));
  return Json{{"removed", report.removed}, {"needsConfirm", report.needs_confirm}, {"errors", report.errors}};
}

}  // namespace kelo::panel
