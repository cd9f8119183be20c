#pragma once

// The packagers' command lines, in the exact order the build driver (runtime/_kelo_publish.py)
// and the direct publish_project command give them. The driver builds the same lines in Python;
// both are checked against one table of cases (tests/cases/packager_args.json).

#include <string>
#include <string_view>
#include <vector>

namespace kelo::packaging {

//! A data file carried beside the program: its path and its project-relative name.
struct CarriedFile {
  std::string file;
  std::string rel;
};

//! Everything a packager command line is made of, already resolved to paths.
struct PackagerPlan {
  std::string tool = "pyinstaller";  //!< "pyinstaller" or "nuitka"
  std::string root;                  //!< the project folder
  std::string outdir;
  std::string name;
  bool onefile = false;
  bool noconsole = false;
  std::string icon;                      //!< empty: none
  std::vector<std::string> extra_paths;  //!< module search paths (the compiled sources' folder)
  bool upx = true;
  std::vector<std::string> excludes;
  std::vector<std::string> form_modules;
  std::string res_dir;   //!< bundled resource folder, or empty
  std::string res_name;  //!< its name inside the program ("Resources")
  std::vector<CarriedFile> carried;
  std::string assets_dir;  //!< the project's assets folder when it exists and is not res_dir
  bool embedded_assets = false;
  std::string version_file;  //!< PyInstaller version resource, or empty
  std::string compiler = "mingw64";
  std::string version;
  std::string entry;
  std::string data_sep = ":";  //!< ";" on Windows
};

//! "-m PyInstaller …" up to and including the entry.
std::vector<std::string> PyInstallerArgs(const PackagerPlan& plan);
//! "-m nuitka …" up to and including the entry.
std::vector<std::string> NuitkaArgs(const PackagerPlan& plan);
//! The one the plan's tool names ("nuitka" exactly, else PyInstaller).
std::vector<std::string> PackagerArgs(const PackagerPlan& plan);

//! Module names of a comma list: split on "," and "，", trimmed, empty ones dropped.
std::vector<std::string> SplitModuleList(std::string_view text);

//! The folder part of a project-relative name ("." for a top-level file).
std::string RelFolder(std::string_view rel);

}  // namespace kelo::packaging
