#pragma once

// Packaging on the machine: the secret scan of a project folder and moving its hits out, the
// icon files made from a PNG, writing and starting the build driver as the tracked child, and
// the direct publish_project command line.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"
#include "kelo/packaging/packager_args.hpp"

namespace kelo::packaging {

//! A file packaging will not bundle: its project-relative name, the reason, and whether the
//! name alone made it a hit (only those may be moved out automatically).
struct SecretHit {
  std::string rel;
  std::string reason;
  bool by_name = false;
};

//! Walks `root` (skipping BackUp, build, dist, __pycache__, .git, node_modules, .kelo): secret
//! file names, and the first 400 scanned text files whose content holds a key. Sorted by rel.
std::vector<SecretHit> ScanSecrets(const std::filesystem::path& root);

//! Moves each rel (through the safe join) into root/.kelo/_moved_{stamp}/{rel with "_"}; answers
//! the folder used. The first failure stops with "{rel}: {message}".
Result<std::string> MoveSecrets(const std::filesystem::path& root, const std::vector<std::string>& rels,
                                std::string_view stamp);

//! A file the packaging dialog offers to bundle: project-relative ("/" separators) and its size.
struct BundleFile {
  std::string rel;
  uintmax_t size = 0;
};

//! The bundle list of `root`, down to kBundleDepth folder levels: at each level folders first,
//! then files, each by name; links are not followed.
std::vector<BundleFile> ListBundleFiles(const std::filesystem::path& root);

//! The plan of publish_project: outdir (default "dist"), name ("MyApp"), tool ("nuitka" only
//! for exactly that), version ("1.0.0"), paths joined to dir, entry dir/main.py, the
//! Resources and assets folders when they exist, and for PyInstaller the version resource
//! written to dir/build/version_info.txt (added only when the write succeeded).
PackagerPlan DirectPublishPlan(const Json& args);

//! The icon the packager gets: a .png icon becomes _appicon.ico (and _appicon.py) in `dir`;
//! another icon is used as it is. Failures give the original icon.
std::string PrepareIcon(const std::filesystem::path& dir, const std::string& icon);

}  // namespace kelo::packaging
