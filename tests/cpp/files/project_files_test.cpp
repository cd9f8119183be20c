/*
 * Checks the project file operations against real folders on disk: writing a project, comparing
 * file content, probing writability, listing, removing, renaming, copying trees, importing and
 * deleting assets, and folding name case. Each test builds its own layout in a TempDir, calls the
 * function under test, then reads the disk back. Results are compared with exact expected strings,
 * including the error texts the user sees. The helpers U and Listed turn paths and listing entries
 * into plain strings so whole results compare in one step.
 */
#include "kelo/files/project_files.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelo/files/disk_fs.hpp"
#include "temp_dir.hpp"

namespace kelo::files {
namespace {

namespace fs = std::filesystem;
using std::string_literals::operator""s;
using testing::TempDir;

// The functions under test take paths as strings, so every fs::path is converted before the call.
std::string U(const fs::path& path) { return path.string(); }

std::vector<std::string> Listed(const std::vector<DirEntry>& entries) {
  std::vector<std::string> out;
  // Folders become "rel/" and files become "rel:size" (a 2-byte b.py gives "b.py:2"), so one
  // vector comparison checks order, kind and size together.
  for (const DirEntry& e : entries) out.push_back(e.rel + (e.is_dir ? "/" : ":" + std::to_string(e.size)));
  return out;
}

TEST(WriteProject, WritesFilesCreatingFoldersAndLeavesNoTemporaryFiles) {
  TempDir dir;
  const fs::path base = dir / "proj";
  // The separators are mixed, so "a\\b/c.py" must land in folder a/b. main.py appears twice and
  // the later entry must win.
  const OutFile files[] = {{"main.py", "print(1)\n"}, {"a\\b/c.py", "x = '中'\r\n"}, {"main.py", "again"}};
  ASSERT_TRUE(WriteProject(U(base), files));
  EXPECT_EQ(dir.Read("proj/a/b/c.py"), "x = '中'\r\n");  // bytes as given, no line-ending change
  EXPECT_EQ(dir.Read("proj/main.py"), "again");
  size_t count = 0;
  // Exactly two regular files means the duplicate main.py left one file, and no temporary file
  // survived beside them.
  for (auto& e : fs::recursive_directory_iterator(base)) count += e.is_regular_file();
  EXPECT_EQ(count, 2u);
}

// Saving skips files whose text is already on disk; a wrong "same" would leave a stale file.
// The comparison reads in pieces, so the cases straddle a piece boundary.
TEST(DiskFs, HasContentOnlyForTheExactBytes) {
  TempDir dir;
  // 200000 bytes span several read pieces. The change at 150000 lies well past the first piece,
  // and the 65536-byte prefix and the one-byte-longer text differ only in length.
  const std::string big(200000, 'x');
  std::string late_change = big;
  late_change[150000] = 'y';
  dir.Write("big.txt", big);
  dir.Write("empty.txt", "");
  fs::create_directories(dir / "folder");
  DiskFs disk;
  const struct {
    const char* rel;
    std::string content;
    bool same;
  } cases[] = {
      {"big.txt", big, true},
      {"big.txt", late_change, false},
      {"big.txt", big.substr(0, 65536), false},
      {"big.txt", big + "x", false},
      {"empty.txt", "", true},
      {"empty.txt", "a", false},
      {"missing.txt", "", false},
      {"folder", "", false},
  };
  for (const auto& c : cases) {
    // The row's name and length identify a failing case without printing 200000 bytes.
    EXPECT_EQ(disk.HasContent(U(dir / c.rel), c.content), c.same) << c.rel << " " << c.content.size();
  }
}

// The write probe answers for the folder itself and leaves nothing behind in it; a folder that
// is gone or is a file takes no writes.
TEST(DiskFs, CanWriteProbesWithoutLeavingAFile) {
  TempDir dir;
  dir.Write("file.txt", "x");
  DiskFs disk;
  EXPECT_TRUE(disk.CanWrite(U(dir.path())));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1u) << "the probe file must be removed";
  EXPECT_FALSE(disk.CanWrite(U(dir / "gone")));
  EXPECT_FALSE(disk.CanWrite(U(dir / "file.txt")));
}

// Every escape from the project is refused with the path as the UI sent it, and nothing from
// the refused file onwards is written.
TEST(WriteProject, RefusesPathsThatLeaveTheProject) {
  TempDir dir;
  TempDir outside;
  fs::create_directories(dir / "proj");
  // A folder link inside the project points at another temporary folder, so "linked/x.py" escapes
  // only through the link.
  fs::create_directory_symlink(outside.path(), dir / "proj/linked");
  // The ""s literal keeps the embedded NUL byte; a plain literal would stop at "a".
  const std::string cases[] = {"..\\x.py", "a/../../x.py", "/etc/x.py", "C:\\x.py", "\\\\srv\\share\\x.py",
                               "a\0b.py"s, "linked/x.py"};
  for (const std::string& rel : cases) {
    // The bad path sits between two good ones to show that writing stops at the refused file.
    const OutFile files[] = {{"first.py", "1"}, {rel, "bad"}, {"after.py", "2"}};
    auto written = WriteProject(U(dir / "proj"), files);
    ASSERT_FALSE(written) << rel;
    // The error repeats rel exactly as passed, backslashes included.
    EXPECT_EQ(written.error(), "非法路径: " + rel);
    EXPECT_EQ(dir.Read("proj/first.py"), "1");
    EXPECT_EQ(dir.Read("proj/after.py"), "<missing>") << rel;
  }
  EXPECT_TRUE(fs::is_empty(outside.path()));
}

// The files before a failed one are in place, none after it, and no temporary file is left.
TEST(WriteProject, FailedWriteNamesTheFileInSlashFormAndStopsThere) {
  TempDir dir;
  // A file named "a" blocks creating the folder that "a\\b.py" needs, so the third file fails.
  dir.Write("proj/a", "a file where a folder is needed");
  dir.Write("proj/after.py", "old");
  const OutFile files[] = {{"first.py", "1"}, {"sub/second.py", "2"}, {"a\\b.py", "x"}, {"after.py", "new"}};
  auto written = WriteProject(U(dir / "proj"), files);
  ASSERT_FALSE(written);
  // rfind with position 0 is a prefix test: the message must begin with the slash-form name
  // followed by ": ".
  EXPECT_EQ(written.error().rfind("a/b.py: ", 0), 0u) << written.error();
  EXPECT_EQ(dir.Read("proj/first.py"), "1");
  EXPECT_EQ(dir.Read("proj/sub/second.py"), "2");
  EXPECT_EQ(dir.Read("proj/after.py"), "old");
  for (auto& e : fs::recursive_directory_iterator(dir / "proj")) {
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
}

TEST(ListDir, OrderSkipsAndPrefixes) {
  TempDir dir;
  dir.Write("b.py", "bb");
  dir.Write("A.py", "a");
  dir.Write("main.pyc", "");
  dir.Write("x.pyo", "");
  dir.Write(".hidden", "");
  dir.Write(".git/config", "");
  dir.Write("zeta/x", "");
  dir.Write("Resources/logo.png", "png");
  // These names are expected to be skipped, while "Build" below differs only in case.
  for (const char* skipped : {"build", "dist", "BackUp", "__pycache__", "node_modules"}) {
    fs::create_directories(dir / skipped);
  }
  fs::create_directories(dir / "Build");  // the skip list is case-sensitive
  fs::create_directory_symlink(dir / "zeta", dir / "link");  // a link counts as a file

  auto base = ListDir(U(dir.path()), "");
  ASSERT_TRUE(base) << base.error();
  // Folders come first, then files, each in byte order (uppercase before lowercase). Hidden
  // entries, .pyc, .pyo and the skipped folders are absent, and the link shows size 0.
  EXPECT_EQ(Listed(*base), (std::vector<std::string>{"Build/", "Resources/", "zeta/", "A.py:1", "b.py:2",
                                                     "link:0"}));
  // Surrounding spaces and a trailing backslash are tolerated, and each entry's rel keeps the
  // "Resources/" prefix.
  auto sub = ListDir(U(dir.path()), " Resources\\ ");
  ASSERT_TRUE(sub);
  EXPECT_EQ(Listed(*sub), (std::vector<std::string>{"Resources/logo.png:3"}));

  // Every one of these is refused, including "a/..", which would resolve back to the base.
  for (const char* bad : {"../x", "/etc", "a/..", "C:/Windows"}) {
    auto refused = ListDir(U(dir.path()), bad);
    ASSERT_FALSE(refused) << bad;
    EXPECT_EQ(refused.error(), "非法路径") << bad;
  }
  auto missing = ListDir(U(dir.path()), "nope");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "目录不存在");
  // A rel that names a file gets the same answer as a folder that is missing.
  EXPECT_EQ(ListDir(U(dir.path()), "b.py").error(), "目录不存在");
}

TEST(RemovePath, FilesFoldersLinksAndRefusals) {
  TempDir dir;
  TempDir outside;
  outside.Write("keep.txt", "keep");
  dir.Write("tree/a/b.txt", "x");
  dir.Write("file.txt", "x");
  fs::create_directory_symlink(outside.path(), dir / "link");

  // Removing a path that does not exist counts as success.
  EXPECT_TRUE(RemovePath(U(dir / "missing")));
  ASSERT_TRUE(RemovePath(U(dir / "tree")));
  EXPECT_FALSE(fs::exists(dir / "tree"));
  ASSERT_TRUE(RemovePath(U(dir / "file.txt")));
  EXPECT_FALSE(fs::exists(dir / "file.txt"));
  // Removing a link to a folder removes the link, never what it points to.
  ASSERT_TRUE(RemovePath(U(dir / "link")));
  EXPECT_EQ(outside.Read("keep.txt"), "keep");

  // A path holding ".." is refused even though it would resolve inside the folder.
  EXPECT_EQ(RemovePath(U(dir / "x/../file.txt")).error(), "非法路径");
  // The root refusal is checked on the predicate: removing "/" in a test is not an option.
  EXPECT_TRUE(IsDiskRoot("/"));
  // Repeated slashes still name the root; the empty string does not.
  EXPECT_TRUE(IsDiskRoot("//"));
  EXPECT_FALSE(IsDiskRoot("/tmp"));
  EXPECT_FALSE(IsDiskRoot("folder"));
  EXPECT_FALSE(IsDiskRoot(""));
}

TEST(RenamePath, ChecksInOrderAndChangesNothingOnRefusal) {
  TempDir dir;
  dir.Write("a.txt", "a");
  dir.Write("b.txt", "b");
  const std::string a = U(dir / "a.txt");
  // An existing target refuses the rename and leaves both files as they were.
  EXPECT_EQ(RenamePath(a, U(dir / "b.txt")).error(), "同名文件已存在");
  EXPECT_EQ(dir.Read("a.txt"), "a");
  EXPECT_EQ(dir.Read("b.txt"), "b");
  EXPECT_EQ(RenamePath(U(dir / "none.txt"), U(dir / "b.txt")).error(), "原文件不存在");  // before "exists"
  EXPECT_EQ(RenamePath(U(dir / "x/../a.txt"), U(dir / "c.txt")).error(), "非法路径");
  // ".." inside the new file name is refused, not only as a whole component.
  EXPECT_EQ(RenamePath(a, U(dir / "c..txt")).error(), "非法路径");
  EXPECT_EQ(RenamePath(a, U(dir / "no/such/c.txt")).error(), "目标目录不存在");
  // A parent that is a file is reported like a parent that is missing.
  EXPECT_EQ(RenamePath(a, U(dir / "b.txt/c.txt")).error(), "目标目录不存在");

  // Paths whose first components differ (here an absolute and a relative one) are different disks.
  const fs::path cwd = fs::current_path();
  // The working folder changes so that "rel/a.txt" resolves inside dir. It is restored before the
  // assertion, so a failure cannot leave it pointing into a folder about to be deleted.
  fs::current_path(dir.path());
  fs::create_directories("rel");
  auto cross = RenamePath(a, "rel/a.txt");
  fs::current_path(cwd);
  ASSERT_FALSE(cross);
  EXPECT_EQ(cross.error(), "不能跨磁盘重命名");

  fs::create_directories(dir / "sub");
  // Moving into an existing subfolder under a new name succeeds.
  ASSERT_TRUE(RenamePath(a, U(dir / "sub/moved.txt")));
  EXPECT_EQ(dir.Read("sub/moved.txt"), "a");
  EXPECT_FALSE(fs::exists(dir / "a.txt"));
}

TEST(CopyProjectTree, CopiesFilesSkipsLinksAndCountsBytes) {
  TempDir dir;
  dir.Write("src/main.py", "12345");
  dir.Write("src/Resources/a.bin", "abc");
  fs::create_symlink(dir / "src/main.py", dir / "src/link.py");
  auto copied = CopyProjectTree(U(dir / "src"), U(dir / "dst"));
  ASSERT_TRUE(copied) << copied.error();
  // 8 = 5 bytes of main.py + 3 bytes of a.bin; the link's target is not counted again.
  EXPECT_EQ(*copied, 8u);
  EXPECT_EQ(dir.Read("dst/Resources/a.bin"), "abc");
  // symlink_status is used so that even a dangling link in the copy would be seen.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "dst/link.py")));

  // A destination that already exists is refused.
  EXPECT_EQ(CopyProjectTree(U(dir / "src"), U(dir / "dst")).error(), "目标目录已存在");
  EXPECT_EQ(CopyProjectTree(U(dir / "nope"), U(dir / "d2")).error(), "源目录不存在");
  // A source that is a file is reported like a missing source.
  EXPECT_EQ(CopyProjectTree(U(dir / "src/main.py"), U(dir / "d2")).error(), "源目录不存在");
}

// A copy made inside its own source must finish, holding the source as it was.
TEST(CopyProjectTree, CopyIntoItselfTerminates) {
  TempDir dir;
  dir.Write("src/main.py", "1");
  auto copied = CopyProjectTree(U(dir / "src"), U(dir / "src/backup/copy"));
  ASSERT_TRUE(copied) << copied.error();
  EXPECT_EQ(dir.Read("src/backup/copy/main.py"), "1");
  // The copy must not contain a copy of itself.
  EXPECT_FALSE(fs::exists(dir / "src/backup/copy/backup/copy"));
}

TEST(ImportFiles, NumbersTakenNamesAndSkipsMissingSources) {
  TempDir dir;
  dir.Write("one/logo.png", "1");
  dir.Write("two/logo.png", "2");
  dir.Write("three/logo.png", "3");
  dir.Write("one/README", "r1");
  dir.Write("two/README", "r2");
  dir.Write("one/.env", "e1");
  dir.Write("two/.env", "e2");
  // missing.png is skipped silently: no error and no entry in the result.
  const std::vector<std::string> sources = {U(dir / "one/logo.png"), U(dir / "missing.png"), U(dir / "two/logo.png"),
                                            U(dir / "three/logo.png"), U(dir / "one/README"), U(dir / "two/README"),
                                            U(dir / "one/.env"), U(dir / "two/.env")};
  auto imported = ImportFiles(U(dir / "proj"), sources, ImportTarget::Resources);
  ASSERT_TRUE(imported) << imported.error();
  // Name clashes get a counter before the extension (logo_2.png, logo_3.png). Names without an
  // extension, and dot-names such as .env, take it at the end.
  EXPECT_EQ(*imported, (std::vector<std::string>{"Resources/logo.png", "Resources/logo_2.png",
                                                 "Resources/logo_3.png", "Resources/README", "Resources/README_2",
                                                 "Resources/.env", "Resources/.env_2"}));
  EXPECT_EQ(dir.Read("proj/Resources/logo_2.png"), "2");

  // With the Folder target the result rel has no Resources prefix. No logo.png exists there yet,
  // so it keeps its name.
  auto into = ImportFiles(U(dir / "proj"), std::vector<std::string>{U(dir / "one/logo.png")}, ImportTarget::Folder);
  ASSERT_TRUE(into);
  EXPECT_EQ(*into, (std::vector<std::string>{"logo.png"}));

  auto failed = ImportFiles(U(dir / "proj"), std::vector<std::string>{U(dir / "one")}, ImportTarget::Folder);
  ASSERT_FALSE(failed);
  // Importing a folder fails, and the message starts with the source's name.
  EXPECT_EQ(failed.error().rfind("one: ", 0), 0u) << failed.error();
}

TEST(Assets, ListAndDelete) {
  TempDir dir;
  // With no Resources folder the list is empty rather than an error.
  EXPECT_TRUE(ListAssets(U(dir.path()))->empty());
  dir.Write("Resources/b.png", "bb");
  dir.Write("Resources/A.png", "a");
  dir.Write("Resources/sub/c.png", "c");
  auto listed = ListAssets(U(dir.path()));
  ASSERT_TRUE(listed);
  const std::vector<AssetEntry>& assets = *listed;
  // Only two entries are listed, because sub/c.png in the subfolder is left out; sorting puts
  // A.png before b.png.
  ASSERT_EQ(assets.size(), 2u);
  EXPECT_EQ(assets[0].rel, "Resources/A.png");
  EXPECT_EQ(assets[1].name, "b.png");
  EXPECT_EQ(assets[1].size, 2u);

  // Empty, blank, parent, "Resources/..", root and "." names are all refused with the same text.
  for (const char* bad : {"", "  ", "../x.png", "Resources/..", "/", "."}) {
    auto refused = DeleteAsset(U(dir.path()), bad);
    ASSERT_FALSE(refused) << bad;
    EXPECT_EQ(refused.error(), "非法文件名") << bad;
  }
  ASSERT_TRUE(DeleteAsset(U(dir.path()), "Resources\\b.png"));
  EXPECT_FALSE(fs::exists(dir / "Resources/b.png"));
  ASSERT_TRUE(DeleteAsset(U(dir.path()), "elsewhere/A.png"));  // only the final name counts
  EXPECT_FALSE(fs::exists(dir / "Resources/A.png"));
  // Deleting an asset that is already gone succeeds.
  EXPECT_TRUE(DeleteAsset(U(dir.path()), "Resources/gone.png"));
  EXPECT_TRUE(fs::exists(dir / "Resources/sub/c.png"));
}

TEST(LowerName, FoldsUnicodeCase) {
  // Non-ASCII capitals fold too, and characters without case pass through unchanged.
  EXPECT_EQ(LowerName("ÄBC.PNG"), "äbc.png");
  EXPECT_EQ(LowerName("中文"), "中文");
}

}  // namespace
}  // namespace kelo::files
