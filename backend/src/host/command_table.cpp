// The one table of host commands: it drives dispatch, argument checks and the list that the UI's
// API module is checked against. Each command family adds its rows in its own section.
#include "kelo/backups/commands.hpp"
#include "kelo/code/commands.hpp"
#include "kelo/dbtool/commands.hpp"
#include "kelo/files/commands.hpp"
#include "kelo/host/command.hpp"
#include "kelo/host/host_commands.hpp"
#include "kelo/legacy/commands.hpp"
#include "kelo/net/commands.hpp"
#include "kelo/packaging/commands.hpp"
#include "kelo/panel/commands.hpp"
#include "kelo/projects/commands.hpp"
#include "kelo/resources/commands.hpp"
#include "kelo/python/commands.hpp"
#include "kelo/runner/commands.hpp"
#include "kelo/settings/commands.hpp"

namespace kelo::host {
namespace {

using enum ArgType;
// Short names for the two RunMode values used in the rows below.
constexpr RunMode kInline = RunMode::Inline;
constexpr RunMode kBackground = RunMode::Background;

// Builds the table once, on the first call, as a function-local static whose initialization C++
// runs exactly once even with concurrent callers; every later call returns the same vector, which
// lives until the program ends.
const std::vector<Command>& Table() {
  // Each row is the command name, its argument specs, its RunMode and its handler. A spec is {key,
  // type}, with a third value true marking the key optional; CheckArgs then checks the type only
  // when the key is present and not null. Keys are matched exactly as written, so "basePython" and
  // "base_python" would be different keys.
  static const std::vector<Command> table = {
      // -- settings
      {"load_config", {}, kInline, &settings::LoadConfigCommand},
      {"save_config", {{"cfg", Object}}, kInline, &settings::SaveConfigCommand},
      // -- host and window
      {"lan_ip", {}, kInline, &LanIpCommand},
      {"reveal_window", {}, kInline, &RevealWindowCommand},
      {"window_set_size", {{"width", Int}, {"height", Int}}, kInline, &WindowSetSizeCommand},
      {"window_set_min_size", {{"width", Int}, {"height", Int}}, kInline, &WindowSetMinSizeCommand},
      {"window_center", {}, kInline, &WindowCenterCommand},
      {"window_set_title", {{"title", String}}, kInline, &WindowSetTitleCommand},
      {"window_monitor", {}, kInline, &WindowMonitorCommand},
      {"startup_project", {}, kInline, &StartupProjectCommand},
      {"cli_path", {}, kInline, &CliPathCommand},
      {"window_guard_close", {{"on", Bool}}, kInline, &WindowGuardCloseCommand},
      {"window_close", {}, kInline, &WindowCloseCommand},
      // -- files
      {"pick_directory", {{"title", String}}, kBackground, &files::PickDirectoryCommand},
      {"pick_files", {{"title", String}, {"filters", Array, true}, {"multiple", Bool, true}}, kBackground,
       &files::PickFilesCommand},
      {"path_exists", {{"path", String}}, kInline, &files::PathExistsCommand},
      {"project_file_exists", {{"base", String}, {"rel", String}}, kInline, &files::ProjectFileExistsCommand},
      {"make_dir", {{"path", String}}, kInline, &files::MakeDirCommand},
      {"ensure_dir", {{"path", String}}, kInline, &files::MakeDirCommand},
      {"read_text", {{"path", String}}, kInline, &files::ReadTextCommand},
      {"write_text", {{"path", String}, {"content", String}}, kInline, &files::WriteTextCommand},
      {"read_file_bytes", {{"path", String}}, kInline, &files::ReadFileBytesCommand},
      {"write_file_bytes", {{"path", String}, {"data", Bytes}}, kInline, &files::WriteFileBytesCommand},
      {"write_project", {{"base", String}, {"files", Array}}, kInline, &files::WriteProjectCommand},
      {"list_dir", {{"base", String}, {"rel", String}}, kInline, &files::ListDirCommand},
      {"remove_path", {{"path", String}}, kInline, &files::RemovePathCommand},
      {"rename_path", {{"old", String}, {"new", String}}, kInline, &files::RenamePathCommand},
      {"copy_project_tree", {{"src", String}, {"dst", String}}, kBackground, &files::CopyProjectTreeCommand},
      {"import_assets", {{"dir", String}, {"files", StringArray}}, kInline, &files::ImportAssetsCommand},
      {"import_files_to", {{"dir", String}, {"files", StringArray}}, kInline, &files::ImportFilesToCommand},
      {"list_assets", {{"dir", String}}, kInline, &files::ListAssetsCommand},
      {"delete_asset", {{"dir", String}, {"rel", String}}, kInline, &files::DeleteAssetCommand},
      {"my_functions", {{"dir", String}, {"op", String}, {"name", String, true}, {"code", String, true}}, kInline,
       &files::MyFunctionsCommand},
      {"open_path", {{"path", String}}, kInline, &files::OpenPathCommand},
      {"open_in_explorer", {{"path", String}}, kInline, &files::OpenInExplorerCommand},
      {"open_url", {{"url", String}}, kInline, &files::OpenUrlCommand},
      // -- backups
      {"backup_project", {{"dir", String}, {"name", String}, {"keep", Int}}, kBackground,
       &backups::BackupProjectCommand},
      {"list_backups", {{"dir", String}}, kInline, &backups::ListBackupsCommand},
      {"restore_backup", {{"dir", String}, {"name", String}}, kBackground,
       &backups::RestoreBackupCommand},
      {"rename_backup", {{"dir", String}, {"old", String}, {"new", String}}, kInline,
       &backups::RenameBackupCommand},
      // -- runner
      {"run_project",
       {{"dir", String}, {"python", String}, {"entry", String}, {"args", StringArray}},
       kInline, &runner::RunProjectCommand},
      {"spawn_detached",
       {{"python", String}, {"dir", String}, {"script", String}, {"args", StringArray},
        {"log", String, true}},
       kInline, &runner::SpawnDetachedCommand},
      {"debug_run", {{"dir", String}, {"python", String}, {"breakpoints", Object, true}}, kInline, &runner::DebugRunCommand},
      {"debug_command", {{"cmd", String}}, kInline, &runner::DebugCommandCommand},
      {"stop_project", {}, kInline, &runner::StopProjectCommand},
      {"console_take",
       {{"stream", String}, {"text", String}, {"carry", Object, true}, {"dir", String, true},
        {"generated", StringArray, true}},
       kInline, &runner::ConsoleTakeCommand},
      {"explain_error",
       {{"lines", StringArray}, {"lang", String, true}, {"dir", String, true}, {"generated", StringArray, true}},
       kInline, &runner::ExplainErrorCommand},
      // -- code view text rules
      {"code_indent", {{"text", String}}, kBackground, &code::CodeIndentCommand},
      {"code_blocks", {{"text", String}}, kBackground, &code::CodeBlocksCommand},
      {"code_insert", {{"text", String}, {"line", Int}, {"snippet", String}, {"unit", String}}, kBackground,
       &code::CodeInsertCommand},
      {"code_definitions", {{"files", Array}}, kBackground, &code::CodeDefinitionsCommand},
      {"code_punctuation", {{"files", Array}, {"fix", Bool, true}}, kBackground, &code::CodePunctuationCommand},
      // -- python
      {"detect_pythons", {{"preferred", String}, {"roots", StringArray}}, kBackground,
       &python::DetectPythonsCommand},
      {"check_python", {{"path", String}, {"lang", String, true}}, kBackground, &python::CheckPythonCommand},
      {"create_venv", {{"basePython", String}, {"parent", String}, {"name", String}}, kInline,
       &python::CreateVenvCommand},
      {"pip_install",
       {{"python", String}, {"pkg", String}, {"dir", String}, {"extraArgs", StringArray, true}},
       kInline, &python::PipInstallCommand},
      {"pip_retry_plan", {{"pkg", String}, {"log", String}}, kInline,
       &python::PipRetryPlanCommand},
      {"pip_can_install", {{"python", String}}, kBackground, &python::PipCanInstallCommand},
      {"has_python_module", {{"python", String}, {"module", String}}, kBackground,
       &python::HasPythonModuleCommand},
      {"has_pyinstaller", {{"python", String}}, kBackground, &python::HasPyInstallerCommand},
      {"download_python_installer", {{"version", String}, {"lang", String, true}}, kBackground,
       &python::DownloadPythonInstallerCommand},
      {"install_python_installer", {{"path", String}, {"lang", String, true}}, kBackground,
       &python::InstallPythonInstallerCommand},
      {"download_rustup_installer", {}, kBackground, &python::DownloadRustupInstallerCommand},
      {"install_rustup_installer", {{"path", String}}, kBackground,
       &python::InstallRustupInstallerCommand},
      {"ai_check", {{"python", String}, {"dir", String}, {"script", String}}, kInline,
       &python::AiCheckCommand},
      // -- dbtool
      {"sqlite_exec", {{"python", String}, {"path", String}, {"sql", String}}, kInline,
       &dbtool::SqliteExecCommand},
      {"db_exec", {{"python", String}, {"conn", Object}, {"sql", String}}, kInline,
       &dbtool::DbExecCommand},
      {"db_test", {{"python", String}, {"conn", Object}}, kInline, &dbtool::DbTestCommand},
      {"db_databases", {{"python", String}, {"conn", Object}}, kInline,
       &dbtool::DbDatabasesCommand},
      {"db_columns", {{"python", String}, {"conn", Object}, {"table", String}}, kInline,
       &dbtool::DbColumnsCommand},
      {"db_drivers", {{"python", String}}, kInline, &dbtool::DbDriversCommand},
      {"db_install_drivers", {{"python", String}, {"packages", StringArray}}, kInline,
       &dbtool::DbInstallDriversCommand},
      // -- net
      {"http_get_text", {{"url", String}, {"timeout_ms", Int, true}, {"headers", Object, true}},
       kBackground, &net::HttpGetTextCommand},
      {"http_get_bytes", {{"url", String}, {"timeout_ms", Int, true}, {"headers", Object, true}},
       kBackground, &net::HttpGetBytesCommand},
      {"http_post_json",
       {{"url", String}, {"body", Any}, {"timeout_ms", Int, true}, {"headers", Object, true}},
       kBackground, &net::HttpPostJsonCommand},
      {"http_post_form",
       {{"url", String}, {"form", Object}, {"timeout_ms", Int, true}, {"headers", Object, true}},
       kBackground, &net::HttpPostFormCommand},
      {"ai_last_post_trace", {}, kInline, &net::AiLastPostTraceCommand},
      // -- project (probe, store commands)
      {"probe_project", {{"dir", String}}, kInline, &legacy::ProbeProjectCommand},
      {"project_open", {{"dir", String}, {"lang", String, true}, {"brief", Bool, true}}, kInline,
       &projects::ProjectOpenCommand},
      {"project_close", {}, kInline, &projects::ProjectCloseCommand},
      {"project_create",
       {{"name", String}, {"parent", String}, {"template", String}, {"runtime", String, true}, {"lang", String, true}},
       kInline, &projects::ProjectCreateCommand},
      {"store_op", {{"op", String}, {"args", Object, true}, {"lang", String, true}}, kInline,
       &projects::StoreOpCommand},
      {"store_state", {{"forms", StringArray, true}}, kInline, &projects::StoreStateCommand},
      {"project_command", {{"line", String}, {"lang", String, true}}, kInline, &projects::ProjectCommandCommand},
      // -- encrypted resources
      {"encrypt_resources", {{"rels", StringArray}}, kInline, &resources::EncryptResourcesCommand},
      {"decrypt_resources", {{"rels", StringArray}}, kInline, &resources::DecryptResourcesCommand},
      {"read_kel", {{"path", String}}, kInline, &resources::ReadKelCommand},
      // -- files panel
      {"files_guard", {{"rel", String}, {"isDir", Bool}, {"action", String}, {"lang", String, true}}, kInline,
       &panel::FilesGuardCommand},
      {"files_delete", {{"rel", String}, {"isDir", Bool}, {"lang", String, true}}, kInline,
       &panel::FilesDeleteCommand},
      {"files_check_name", {{"typed", String}, {"old", String}, {"isDir", Bool}, {"lang", String, true}}, kInline,
       &panel::FilesCheckNameCommand},
      {"new_folder", {{"base", String}, {"folder", String}, {"name", String}, {"lang", String, true}}, kInline,
       &panel::NewFolderCommand},
      {"new_file", {{"base", String}, {"folder", String}, {"name", String}, {"lang", String, true}}, kInline,
       &panel::NewFileCommand},
      {"new_database",
       {{"base", String}, {"folder", String}, {"name", String}, {"python", String}, {"lang", String, true}},
       kInline, &panel::NewDatabaseCommand},
      {"project_notes", {}, kInline, &panel::ProjectNotesCommand},
      {"clean_project", {{"base", String}, {"confirmBuild", Bool, true}}, kInline, &panel::CleanProjectCommand},
      // -- packaging
      {"publish_scan", {{"dir", String}}, kInline, &packaging::PublishScanCommand},
      {"publish_bundle_list", {{"dir", String}}, kBackground, &packaging::PublishBundleListCommand},
      {"publish_move_secrets", {{"dir", String}, {"rels", StringArray}}, kInline,
       &packaging::PublishMoveSecretsCommand},
      {"start_publish", {{"python", String}, {"options", Object}}, kInline, &packaging::StartPublishCommand},
      {"publish_progress", {{"progress", Object, true}, {"text", String}}, kInline,
       &packaging::PublishProgressCommand},
      {"publish_project",
       {{"dir", String}, {"python", String}, {"name", String, true}, {"onefile", Bool, true},
        {"noconsole", Bool, true}, {"icon", String, true}, {"outdir", String, true}, {"tool", String, true},
        {"version", String, true}, {"desc", String, true}, {"upx", Bool, true}, {"excludes", String, true},
        {"compiler", String, true}},
       kInline, &packaging::PublishProjectCommand},
  };
  // Names must stay unique because FindCommand takes the first match, though two names may share a
  // handler, as make_dir and ensure_dir do. A required Any key such as body still has to be
  // present and non-null, since CheckArgs treats null as missing.
  return table;
}

}  // namespace

// The span views the static vector, so it stays valid for the whole program.
std::span<const Command> CommandTable() { return Table(); }

}  // namespace kelo::host
