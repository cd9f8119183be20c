/*
 * Builds the argument list for running PyInstaller or Nuitka as a Python module, from one
 * PackagerPlan. PackagerArgs chooses Nuitka only when the tool is exactly "nuitka" and PyInstaller
 * for any other value. SplitModuleList turns a user's comma-separated module list into names, and
 * RelFolder gives the folder a carried file is placed in.
 */
#include "kelo/packaging/packager_args.hpp"

#include "kelo/common/names.hpp"

namespace kelo::packaging {

std::vector<std::string> PyInstallerArgs(const PackagerPlan& p) {
  // The list begins with "-m", so it follows a Python executable. Work and spec files go under
  // root/build.
  std::vector<std::string> a = {"-m", "PyInstaller", "--noconfirm", "--clean", "--distpath", p.outdir,
                                "--workpath", p.root + "/build/pyinstaller", "--specpath", p.root + "/build",
                                "--name", p.name, p.onefile ? "--onefile" : "--onedir",
                                p.noconsole ? "--noconsole" : "--console"};
  // Each flag and its value are pushed as two separate arguments.
  auto add = [&a](std::string flag, std::string value) {
    a.push_back(std::move(flag));
    a.push_back(std::move(value));
  };
  if (!p.icon.empty()) add("--icon", p.icon);
  for (const auto& path : p.extra_paths) add("--paths", path);
  if (!p.upx) a.push_back("--noupx");
  for (const auto& m : p.excludes) add("--exclude-module", m);
  for (const auto& m : p.form_modules) add("--hidden-import", m);
  // --add-data values join source and destination with the plan's data_sep.
  if (!p.res_dir.empty()) add("--add-data", p.res_dir + p.data_sep + p.res_name);
  // A carried file goes into its relative folder: "img/a.png" goes to "img", and a top-level file
  // goes to ".".
  for (const auto& c : p.carried) add("--add-data", c.file + p.data_sep + RelFolder(c.rel));
  if (!p.assets_dir.empty()) add("--add-data", p.assets_dir + p.data_sep + "assets");
  if (p.embedded_assets) add("--hidden-import", "_kelo_assets");
  if (!p.version_file.empty()) add("--version-file", p.version_file);
  // The entry script comes last, after every option.
  a.push_back(p.entry);
  return a;
}

std::vector<std::string> NuitkaArgs(const PackagerPlan& p) {
  std::vector<std::string> a = {"-m", "nuitka", "--assume-yes-for-downloads", "--standalone",
                                "--enable-plugin=tk-inter", "--output-dir=" + p.outdir,
                                "--output-filename=" + p.name + ".exe"};
  if (p.onefile) a.push_back("--onefile");
  a.push_back(p.noconsole ? "--windows-console-mode=disable" : "--windows-console-mode=force");
  // The msvc flag is added only for the compiler value "msvc".
  if (p.compiler == "msvc") a.push_back("--msvc=latest");
  if (!p.icon.empty()) a.push_back("--windows-icon-from-ico=" + p.icon);
  for (const auto& m : p.excludes) a.push_back("--nofollow-import-to=" + m);
  for (const auto& m : p.form_modules) a.push_back("--include-module=" + m);
  if (!p.res_dir.empty()) a.push_back("--include-data-dir=" + p.res_dir + "=" + p.res_name);
  if (!p.assets_dir.empty()) a.push_back("--include-data-dir=" + p.assets_dir + "=assets");
  // Unlike PyInstaller, Nuitka is given the full relative path as the destination, not only the
  // folder.
  for (const auto& c : p.carried) a.push_back("--include-data-file=" + c.file + "=" + c.rel);
  if (p.embedded_assets) a.push_back("--include-module=_kelo_assets");
  // Nuitka receives the version string itself, while PyInstaller uses version_file instead.
  if (!p.version.empty()) a.push_back("--product-version=" + p.version);
  a.push_back(p.entry);
  return a;
}

std::vector<std::string> PackagerArgs(const PackagerPlan& plan) {
  return plan.tool == "nuitka" ? NuitkaArgs(plan) : PyInstallerArgs(plan);
}

// Splits on ASCII commas and full-width commas, trims each piece and drops empty ones, so "a,
// b，c,," gives {"a","b","c"}.
std::vector<std::string> SplitModuleList(std::string_view text) {
  std::vector<std::string> out;
  std::string piece;
  auto flush = [&] {
    std::string trimmed = names::TrimSpace(piece);
    if (!trimmed.empty()) out.push_back(std::move(trimmed));
    piece.clear();
  };
  static constexpr std::string_view kWideComma = "，";
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ',') {
      flush();
      ++i;
    } else if (text.substr(i, kWideComma.size()) == kWideComma) {
      flush();
      i += kWideComma.size();
    } else {
      piece.push_back(text[i++]);
    }
  }
  flush();
  return out;
}

// Returns everything before the last slash, so "a/b/c.txt" gives "a/b"; a path without a slash
// gives ".".
std::string RelFolder(std::string_view rel) {
  const size_t slash = rel.rfind('/');
  return slash == std::string_view::npos ? "." : std::string(rel.substr(0, slash));
}

}  // namespace kelo::packaging
