/*
 * Checks for the installer commands: a typed Python version, the accepted installer file names,
 * and whether a downloaded installer lies in the temp directory.
 */
#include "kelo/python/installers.hpp"

#include <vector>

#include "kelo/common/names.hpp"

namespace kelo::python {

namespace fs = std::filesystem;

// Splitting on dots keeps empty parts. So "3.11" gives two parts and "3..9" an empty part, and
// both are refused. "3.11.9" passes, while "3.14.0" fails the 3.8–3.13 range.
Result<void> CheckPythonVersion(const std::string& typed) {
  const std::string version = names::TrimSpace(typed);
  std::vector<std::string> parts(1);
  for (char c : version) {
    if (c == '.') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  if (parts.size() != 3) return Error("版本号格式不正确：" + version + "（应形如 3.11.9）");
  std::vector<unsigned long> numbers;
  for (const auto& part : parts) {
    // At most nine digits keeps std::stoul within range of unsigned long.
    if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos) {
      return Error("版本号格式不正确：" + version);
    }
    numbers.push_back(std::stoul(part));
  }
  if (numbers[0] != 3 || numbers[1] < 8 || numbers[1] > 13) {
    return Error("只支持 Python 3.8 ~ 3.13：" + version);
  }
  return Ok();
}

bool IsPythonInstallerName(std::string_view name) {
  constexpr std::string_view kPrefix = "kelo-python-";
  constexpr std::string_view kSuffix = "-amd64.exe";
  // The strict > requires at least one character between the prefix and the suffix.
  return name.size() > kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) &&
         name.ends_with(kSuffix);
}

bool IsRustupInstallerName(std::string_view name) { return name == "kelo-rustup-init.exe"; }

Result<void> CheckDownloadedInstaller(const fs::path& path, bool (*accepts)(std::string_view),
                                      const std::string& wrong_name) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return Error("安装包不存在，请重新下载");
  if (!accepts(path.filename().string())) return Error(wrong_name);
  // Both folders are made canonical, so a link or a relative path to the temp directory still
  // compares equal.
  const fs::path folder = fs::weakly_canonical(fs::absolute(path, ec).parent_path(), ec);
  const fs::path temp = fs::weakly_canonical(fs::temp_directory_path(ec), ec);
  if (ec || folder != temp) return Error("安装包不在临时目录里，已拒绝执行");
  return Ok();
}

}  // namespace kelo::python
