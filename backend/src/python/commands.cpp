/*
 * Command handlers for the Python side of the host. Each one reads fields from a JSON argument
 * object, calls the interpreter, venv, package, installer or check functions, and returns the
 * result or the error as JSON. Only PipInstallCommand uses the command context, to start a tracked
 * pip run whose process id it returns. The installer download and install handlers check their
 * arguments and then answer with an error that names the package manager.
 */
#include "kelo/python/commands.hpp"

#include "kelo/common/text.hpp"
#include "kelo/python/ai_check.hpp"
#include "kelo/python/installers.hpp"
#include "kelo/python/interpreters.hpp"
#include "kelo/python/packages.hpp"
#include "kelo/python/venv.hpp"
#include "kelo/runner/runner.hpp"

namespace kelo::python {
namespace {

// Anything that is not an array, such as a missing or null field, gives an empty list, and each
// item is read as a string.
std::vector<std::string> Strings(const Json& list) {
  std::vector<std::string> out;
  if (!list.is_array()) return out;
  for (const auto& item : list) out.push_back(item.get<std::string>());
  return out;
}

// Reads a required string field, with no default.
std::string Str(const Json& args, const char* key) { return args[key].get<std::string>(); }

// Without a lang field, messages are produced in text::Lang::Zh.
text::Lang LangOf(const Json& args) {
  return args.contains("lang") ? text::ParseLang(Str(args, "lang")) : text::Lang::Zh;
}

std::string PythonFromPackageManager(const Json& args) { return text::T(LangOf(args), kPythonFromPackageManagerKey); }

}  // namespace

Result<Json> DetectPythonsCommand(host::CommandContext&, const Json& args) {
  Json records = Json::array();
  for (const auto& found : DetectPythons(Str(args, "preferred"), Strings(args["roots"]))) {
    records.push_back(found.ToJson());
  }
  return records;
}

Result<Json> CheckPythonCommand(host::CommandContext&, const Json& args) {
  auto checked = CheckInterpreter(Str(args, "path"), ProcessEnvironment(), LangOf(args));
  if (!checked) return Error(checked.error());
  return checked->ToJson();
}

Result<Json> CreateVenvCommand(host::CommandContext&, const Json& args) {
  auto created = CreateVenv(Str(args, "basePython"), Str(args, "parent"), Str(args, "name"));
  if (!created) return Error(created.error());
  return Json(created->string());
}

Result<Json> PipInstallCommand(host::CommandContext& ctx, const Json& args) {
  std::vector<std::string> extra;
  // extraArgs is optional. When present, its strings go between pip's own flags and the package
  // name.
  if (auto it = args.find("extraArgs"); it != args.end()) extra = Strings(*it);
  auto pip_args = PipInstallArguments(Str(args, "pkg"), extra);
  if (!pip_args) return Error(pip_args.error());
  auto pid = runner::StartTracked(ctx.state, ctx.events, Str(args, "python"), *pip_args,
                                  Str(args, "dir"));
  if (!pid) return Error(pid.error());
  return Json(*pid);
}

Result<Json> PipRetryPlanCommand(host::CommandContext&, const Json& args) {
  // The failure kind found in the log picks the retry steps and is returned alongside them.
  const std::string kind = ClassifyPipFailure(Str(args, "log"));
  Json steps = Json::array();
  for (const auto& step : PipRetrySteps(kind, Str(args, "pkg"))) {
    steps.push_back({{"label", step.label}, {"extraArgs", step.extra_args}});
  }
  return Json{{"kind", kind}, {"steps", std::move(steps)}};
}

Result<Json> PipCanInstallCommand(host::CommandContext&, const Json& args) {
  // An empty reason means pip may install into this interpreter.
  const std::string reason = PipInstallBlocker(Str(args, "python"));
  return Json{{"ok", reason.empty()}, {"reason", reason}};
}

Result<Json> HasPythonModuleCommand(host::CommandContext&, const Json& args) {
  return Json(HasPythonModule(Str(args, "python"), Str(args, "module")));
}

Result<Json> HasPyInstallerCommand(host::CommandContext&, const Json& args) {
  return Json(HasPythonModule(Str(args, "python"), "PyInstaller"));
}

// The installers are programs for another system. Here the arguments are still checked as
// there, and then the package manager is named instead: nothing is downloaded or run.
Result<Json> DownloadPythonInstallerCommand(host::CommandContext&, const Json& args) {
  // A malformed or unsupported version is reported first, and a valid one still ends in the
  // package-manager error.
  if (auto valid = CheckPythonVersion(Str(args, "version")); !valid) return Error(valid.error());
  return Error(PythonFromPackageManager(args));
}

Result<Json> InstallPythonInstallerCommand(host::CommandContext&, const Json& args) {
  // Only a file that has an installer's name and sits in the temp directory passes, and even then
  // nothing is run.
  auto checked = CheckDownloadedInstaller(Str(args, "path"), &IsPythonInstallerName,
                                          "这不是 Kelo 下载的安装包");
  if (!checked) return Error(checked.error());
  return Error(PythonFromPackageManager(args));
}

Result<Json> DownloadRustupInstallerCommand(host::CommandContext&, const Json&) {
  return Error(kRustFromPackageManager);
}

Result<Json> InstallRustupInstallerCommand(host::CommandContext&, const Json& args) {
  auto checked = CheckDownloadedInstaller(Str(args, "path"), &IsRustupInstallerName,
                                          "这不是 Kelo 下载的 rustup 安装包");
  if (!checked) return Error(checked.error());
  return Error(kRustFromPackageManager);
}

Result<Json> AiCheckCommand(host::CommandContext&, const Json& args) {
  auto checked = AiCheck(Str(args, "python"), Str(args, "dir"), Str(args, "script"));
  if (!checked) return Error(checked.error());
  return checked->ToJson();
}

}  // namespace kelo::python
