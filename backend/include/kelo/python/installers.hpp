#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "kelo/common/result.hpp"

namespace kelo::python {

//! A Python version the installer download accepts: "3.minor.patch" with minor 8 to 13.
Result<void> CheckPythonVersion(const std::string& version);

//! Names of the installers this program downloads: "kelo-python-{version}-amd64.exe" and
//! exactly "kelo-rustup-init.exe".
bool IsPythonInstallerName(std::string_view name);
bool IsRustupInstallerName(std::string_view name);

//! Whether `path` is an installer this program downloaded itself: it exists, `accepts` its file
//! name, and it lies directly in the temporary folder. `wrong_name` is the message for a name
//! that is not accepted.
Result<void> CheckDownloadedInstaller(const std::filesystem::path& path,
                                      bool (*accepts)(std::string_view name),
                                      const std::string& wrong_name);

//! Where Python and the Rust toolchain come from on systems whose package manager provides
//! them: the installer commands answer these instead of downloading and running anything.
//! The Python answer is shown on the environment page, in the user's language.
inline constexpr const char* kPythonFromPackageManagerKey = "env.pythonFromPackageManager";
inline constexpr const char* kRustFromPackageManager =
    "此系统上的 Rust 工具链由软件包管理器提供，不需要下载 rustup 安装程序。请用它安装，"
    "例如：sudo apt install rustc cargo";

}  // namespace kelo::python
