#pragma once

#include "kelo/host/command.hpp"

namespace kelo::python {

//! detect_pythons {preferred, roots}: the interpreter records; never fails.
Result<Json> DetectPythonsCommand(host::CommandContext& ctx, const Json& args);
//! check_python {path}: the interpreter record of the one interpreter the user named, or why it
//! cannot be used.
Result<Json> CheckPythonCommand(host::CommandContext& ctx, const Json& args);
//! create_venv {basePython, parent, name}: the new (or reused) environment's interpreter.
Result<Json> CreateVenvCommand(host::CommandContext& ctx, const Json& args);
//! pip_install {python, pkg, dir, extraArgs?}: a tracked pip run; its exit code is the result.
Result<Json> PipInstallCommand(host::CommandContext& ctx, const Json& args);
//! pip_retry_plan {pkg, log}: the failure class of a pip error output and the retries for it.
Result<Json> PipRetryPlanCommand(host::CommandContext& ctx, const Json& args);
//! pip_can_install {python}: {ok, reason}; reason ("broken", "no-pip", "system") says why pip
//! cannot install there.
Result<Json> PipCanInstallCommand(host::CommandContext& ctx, const Json& args);
//! has_python_module {python, module}: bool.
Result<Json> HasPythonModuleCommand(host::CommandContext& ctx, const Json& args);
//! has_pyinstaller {python}: bool.
Result<Json> HasPyInstallerCommand(host::CommandContext& ctx, const Json& args);
//! download_python_installer {version}.
Result<Json> DownloadPythonInstallerCommand(host::CommandContext& ctx, const Json& args);
//! install_python_installer {path}.
Result<Json> InstallPythonInstallerCommand(host::CommandContext& ctx, const Json& args);
//! download_rustup_installer.
Result<Json> DownloadRustupInstallerCommand(host::CommandContext& ctx, const Json& args);
//! install_rustup_installer {path}.
Result<Json> InstallRustupInstallerCommand(host::CommandContext& ctx, const Json& args);
//! ai_check {python, dir, script}: {stdout, stderr, code, timedOut}.
Result<Json> AiCheckCommand(host::CommandContext& ctx, const Json& args);

}  // namespace kelo::python
