/*
 * Filesystem work behind publishing: scanning a tree for secrets, moving flagged files into a
 * stamped folder, listing bundle files, building a packager plan from loose arguments, and turning
 * a PNG icon into an .ico. Both tree walks recurse depth first, skip symlinks and sort entries so
 * their output order is repeatable. A directory that cannot be read simply ends that branch
 * instead of failing the walk. The scan shares one counter across the whole recursion, so the cap
 * on content reads applies to the tree as a whole.
 */
#include "kelo/packaging/publish.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "kelo/files/safe_path.hpp"
#include "kelo/packaging/bundle_files.hpp"
#include "kelo/packaging/publish_files.hpp"
#include "kelo/packaging/publish_options.hpp"
#include "kelo/packaging/secret_files.hpp"
#include "kelo/platform/files.hpp"

namespace kelo::packaging {
namespace fs = std::filesystem;
namespace {

// A scanned text is read up to this size: configuration files are small, and the scan must
// not load a large data file whole.
constexpr size_t kScanBytes = 1 << 20;

// Reads at most kScanBytes; gcount gives the bytes actually read, so a 300-byte file yields a
// 300-character string, and a file that cannot be opened yields an empty one.
std::string ReadHead(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text(kScanBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

// `scanned` is passed by reference through every level, so kMaxScannedTexts caps reads across the
// whole tree. Sorting by path makes which texts fall under the cap deterministic.
void Walk(const fs::path& folder, const std::string& prefix, int& scanned, std::vector<SecretHit>& hits) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
  for (const auto& entry : entries) {
    const std::string name = files::PathToUtf8(entry.path().filename());
    const std::string rel = prefix.empty() ? name : prefix + "/" + name;
    std::error_code kind;
    // Symlinks are skipped before is_directory, which would follow the link, so links to outside
    // folders or back into the tree are never walked.
    if (entry.is_symlink(kind)) continue;
    if (entry.is_directory(kind)) {
      if (!IsSkippedScanFolder(name)) Walk(entry.path(), rel, scanned, hits);
      continue;
    }
    // Name matches are recorded without being read and do not count toward the read cap; their
    // by_name flag is what makes them movable.
    if (IsSecretFileName(name)) {
      hits.push_back({rel, "本机配置文件", true});
    } else if (IsScannedTextName(name) && scanned < kMaxScannedTexts) {
      ++scanned;
      std::string reason = SecretInText(ReadHead(entry.path()));
      if (!reason.empty()) hits.push_back({rel, std::move(reason), false});
    }
  }
}

// Depth starts at 0 at the root, and no folder deeper than kBundleDepth is entered. Subfolders are
// recursed before this level's files are added, so deeper files come first in the output.
void WalkBundle(const fs::path& folder, const std::string& prefix, int depth, std::vector<BundleFile>& out) {
  std::error_code ec;
  std::vector<fs::directory_entry> dirs, files_here;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->is_symlink(kind)) continue;
    (it->is_directory(kind) ? dirs : files_here).push_back(*it);
  }
  auto by_name = [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); };
  std::sort(dirs.begin(), dirs.end(), by_name);
  std::sort(files_here.begin(), files_here.end(), by_name);
  for (const auto& entry : dirs) {
    const std::string name = files::PathToUtf8(entry.path().filename());
    if (depth < kBundleDepth && !IsBundleSkippedFolder(name)) {
      WalkBundle(entry.path(), prefix.empty() ? name : prefix + "/" + name, depth + 1, out);
    }
  }
  for (const auto& entry : files_here) {
    const std::string name = files::PathToUtf8(entry.path().filename());
    if (!IsBundleFileName(name)) continue;
    std::error_code size_ec;
    // A file whose size cannot be read is still listed, with size 0.
    const uintmax_t size = entry.file_size(size_ec);
    out.push_back({prefix.empty() ? name : prefix + "/" + name, size_ec ? 0 : size});
  }
}

// A missing value, a non-string value or an empty string all give the fallback, so an empty
// "outdir" still becomes "dist".
std::string Str(const Json& args, std::string_view key, std::string_view fallback) {
  auto it = args.find(key);
  if (it == args.end() || !it->is_string() || it->get<std::string>().empty()) return std::string(fallback);
  return it->get<std::string>();
}

// A value that is not a boolean is ignored in favour of the fallback.
bool Flag(const Json& args, std::string_view key, bool fallback) {
  auto it = args.find(key);
  return it != args.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Keeps "/x" and drive paths such as "C:\x" or "C:/x" as they are; anything else is joined, so dir
// "/p" and "dist" give "/p/dist". "C:x" is joined, because its third character is not a separator.
std::string Joined(const std::string& dir, const std::string& path) {
  if (path.starts_with("/") || (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/'))) return path;
  return dir + "/" + path;
}

}  // namespace

std::vector<SecretHit> ScanSecrets(const fs::path& root) {
  std::vector<SecretHit> hits;
  int scanned = 0;
  Walk(root, "", scanned, hits);
  // Walk orders entries folder by folder; sorting by the rel string gives one global order, which
  // is what makes hits[0] the first rel for callers.
  std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.rel < b.rel; });
  return hits;
}

// Files go to .kelo/_moved_<stamp> under root, and each rel must pass SafeJoin and be non-empty.
// The first failure stops the loop, so files already moved stay moved and the folder name is not
// returned. On success the returned folder path is relative to root.
Result<std::string> MoveSecrets(const fs::path& root, const std::vector<std::string>& rels, std::string_view stamp) {
  const std::string folder_rel = ".kelo/_moved_" + std::string(stamp);
  auto folder = files::SafeJoin(root, folder_rel);
  if (!folder) return Error("非法路径: " + folder_rel);
  std::error_code ec;
  fs::create_directories(folder.path, ec);
  if (ec) return Error(folder_rel + ": " + ec.message());
  for (const auto& rel : rels) {
    auto source = files::SafeJoin(root, rel);
    if (!source || rel.empty()) return Error("非法路径: " + rel);
    fs::rename(source.path, folder.path / files::PathFromUtf8(MovedName(rel)), ec);
    if (ec) return Error(rel + ": " + ec.message());
  }
  return folder_rel;
}

std::vector<BundleFile> ListBundleFiles(const fs::path& root) {
  std::vector<BundleFile> out;
  WalkBundle(root, "", 0, out);
  return out;
}

// Any tool other than "nuitka" becomes "pyinstaller", and the entry is always main.py in dir.
// data_sep is set only on Windows; elsewhere it keeps the struct's default.
PackagerPlan DirectPublishPlan(const Json& args) {
  const std::string dir = args["dir"].get<std::string>();
  PackagerPlan plan;
  plan.tool = Str(args, "tool", "pyinstaller") == "nuitka" ? "nuitka" : "pyinstaller";
  plan.root = dir;
  plan.outdir = Joined(dir, Str(args, "outdir", "dist"));
  plan.name = Str(args, "name", "MyApp");
  plan.onefile = Flag(args, "onefile", false);
  plan.noconsole = Flag(args, "noconsole", false);
  const std::string icon = Str(args, "icon", "");
  if (!icon.empty()) plan.icon = Joined(dir, icon);
  plan.upx = Flag(args, "upx", true);
  plan.excludes = SplitModuleList(Str(args, "excludes", ""));
  plan.compiler = Str(args, "compiler", "mingw64");
  plan.version = Str(args, "version", "1.0.0");
  plan.entry = dir + "/main.py";
#ifdef _WIN32
  plan.data_sep = ";";
#endif
  std::error_code ec;
  // Resources and assets are added only when they are directories; an error from the check counts
  // as absent.
  if (fs::is_directory(files::PathFromUtf8(dir + "/Resources"), ec)) {
    plan.res_dir = dir + "/Resources";
    plan.res_name = "Resources";
  }
  if (fs::is_directory(files::PathFromUtf8(dir + "/assets"), ec)) plan.assets_dir = dir + "/assets";
  // The version file is only for PyInstaller. A failed write leaves version_file unset instead of
  // failing the plan.
  if (plan.tool == "pyinstaller") {
    const std::string file = dir + "/build/version_info.txt";
    auto written = platform::WriteFileAtomic(files::PathFromUtf8(file),
                                             VersionInfoText(plan.name, plan.version, Str(args, "desc", "")));
    if (written) plan.version_file = file;
  }
  return plan;
}

// Only names ending in ".png", in any case (for example "Logo.PNG"), are converted, and every
// failure returns the original icon so publishing can go on with it. On success it writes
// _appicon.ico and _appicon.py into dir and returns the .ico path. The .py write's result is not
// checked.
std::string PrepareIcon(const fs::path& dir, const std::string& icon) {
  if (icon.size() < 4) return icon;
  std::string ext = icon.substr(icon.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext != ".png") return icon;
  const fs::path source = files::PathFromUtf8(Joined(files::PathToUtf8(dir), icon));
  auto png = platform::ReadFile(source);
  if (!png) return icon;
  auto ico = PngToIco(*png);
  if (!ico) return icon;
  if (!platform::WriteFileAtomic(dir / "_appicon.ico", *ico)) return icon;
  (void)platform::WriteFileAtomic(dir / "_appicon.py", AppIconModule(*png));
  return files::PathToUtf8(dir / "_appicon.ico");
}

}  // namespace kelo::packaging
