#include "kelo/common/memory_fs.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "kelo/common/paths.hpp"

namespace kelo {
namespace {

// The in-memory file system stands in for the disk in core tests; it must refuse and fail the
// way the disk does, or tests of the store would pass against behaviour the host never has.
TEST(MemoryFs, WriteProjectStopsAtTheFirstBadPathAndKeepsEarlierFiles) {
  MemoryFs fs;
  const OutFile files[] = {{"a/b/c.py", "1"}, {"..\\x.py", "2"}, {"d.py", "3"}};
  auto written = fs.WriteProject("/p", files);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "非法路径: ..\\x.py");
  EXPECT_EQ(*fs.ReadFile("/p/a/b/c.py"), "1");
  EXPECT_TRUE(fs.IsDir("/p/a/b"));
  EXPECT_FALSE(fs.Exists("/p/d.py"));
  EXPECT_FALSE(fs.Exists("/x.py"));
}

TEST(MemoryFs, FilesAndFoldersBehaveLikeTheDisk) {
  MemoryFs fs;
  ASSERT_TRUE(fs.WriteFile("/p/a.txt", "x"));
  EXPECT_FALSE(fs.WriteFile("/p/a.txt/b", "y"));  // a file is not a folder
  EXPECT_FALSE(fs.WriteFile("/p", "y"));          // a folder is not a file
  const OutFile clash[] = {{"a.txt\\b", "y"}};
  auto written = fs.WriteProject("/p", clash);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().rfind("a.txt/b: ", 0), 0u) << written.error();

  ASSERT_TRUE(fs.WriteFile("/p/sub/deep/c.txt", "cc"));
  auto listed = fs.List("/p");
  ASSERT_TRUE(listed);
  std::vector<std::string> names;
  for (const FsEntry& e : *listed) names.push_back(e.name + (e.is_dir ? "/" : ":" + std::to_string(e.size)));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt:1", "sub/"}));

  ASSERT_TRUE(fs.Remove("/p/sub"));
  EXPECT_FALSE(fs.Exists("/p/sub/deep/c.txt"));
  EXPECT_TRUE(fs.Exists("/p/a.txt"));
  EXPECT_TRUE(fs.Remove("/p/missing"));
  EXPECT_EQ(JoinPath("/p/", "\\a"), "/p/a");
  EXPECT_EQ(JoinPath("", "a"), "a");
}

// Links must behave as on disk, or a core test of the link check would pass against a fake
// that never follows them: reads and folders follow them, a write replaces a link in the last
// place, removing one removes the link, and the join reports where they lead.
TEST(MemoryFs, LinksBehaveLikeTheDisk) {
  MemoryFs fs;
  ASSERT_TRUE(fs.WriteFile("/out/secret.txt", "s"));
  ASSERT_TRUE(fs.WriteFile("/p/real/a.txt", "a"));
  fs.AddLink("/p/file", "/out/secret.txt");
  fs.AddLink("/p/dir", "../out");
  fs.AddLink("/p/alias", "real");
  fs.AddLink("/p/dangling", "/out/new.txt");
  fs.AddLink("/p/loop", "loop");

  EXPECT_EQ(*fs.ReadFile("/p/file"), "s");
  EXPECT_EQ(*fs.ReadFile("/p/dir/secret.txt"), "s");
  EXPECT_EQ(*fs.ReadFile("/p/alias/a.txt"), "a");
  EXPECT_TRUE(fs.IsDir("/p/dir"));
  EXPECT_FALSE(fs.Exists("/p/dangling"));
  EXPECT_FALSE(fs.Exists("/p/loop"));

  auto listed = fs.List("/p");
  ASSERT_TRUE(listed);
  std::vector<std::string> names;
  for (const FsEntry& e : *listed) {
    names.push_back(e.name + (e.is_link ? "@" : "") + (e.is_dir ? "/" : ":" + std::to_string(e.size)));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"alias@/", "dangling@:0", "dir@/", "file@:1", "loop@:0", "real/"}));

  struct Case {
    const char* path;
    bool inside;
  };
  for (const Case& c : {Case{"/p/real/a.txt", true}, Case{"/p/alias/new/x", true}, Case{"/p/file", false},
                        Case{"/p/dir/x", false}, Case{"/p/dangling", false}, Case{"/p/loop", false}}) {
    EXPECT_EQ(fs.ResolvesInside("/p", c.path), c.inside) << c.path;
  }
  EXPECT_FALSE(paths::JoinInside(fs, "/p", "dir/secret.txt"));
  EXPECT_EQ(paths::JoinInside(fs, "/p", "dir/secret.txt").fault, paths::PathFault::Outside);
  EXPECT_EQ(paths::JoinInside(fs, "/p", "alias\\a.txt").path, "/p/alias/a.txt");

  // The project write refuses the same links; a plain write replaces the link itself.
  const OutFile through[] = {{"dir/x.py", "1"}};
  EXPECT_EQ(fs.WriteProject("/p", through).error(), "非法路径: dir/x.py");
  ASSERT_TRUE(fs.WriteFile("/p/file", "mine"));
  EXPECT_EQ(*fs.ReadFile("/out/secret.txt"), "s");
  EXPECT_EQ(*fs.ReadFile("/p/file"), "mine");
  ASSERT_TRUE(fs.Remove("/p/dir"));
  EXPECT_TRUE(fs.IsDir("/out"));
  EXPECT_EQ(*fs.ReadFile("/out/secret.txt"), "s");
}

// Only temporary files of writes whose process has ended go, and only directly in the folder.
TEST(MemoryFs, RemovesStaleWriteTempsOnly) {
  MemoryFs fs;
  const std::string stale = "/p/" + paths::WriteTempName("main.py", 4242, 17);
  const std::string live = "/p/" + paths::WriteTempName("main.py", 77, 3);
  for (const std::string& path : {stale, live, std::string("/p/notes.tmp"), std::string("/p/a.tmp12-x"),
                                  "/p/sub/" + paths::WriteTempName("b.py", 4242, 1)}) {
    ASSERT_TRUE(fs.WriteFile(path, "x"));
  }
  fs.MarkLive(77);
  EXPECT_EQ(fs.RemoveStaleWriteTemps("/p"), 1);
  EXPECT_FALSE(fs.Exists(stale));
  EXPECT_TRUE(fs.Exists(live));
  EXPECT_TRUE(fs.Exists("/p/notes.tmp"));
  EXPECT_TRUE(fs.Exists("/p/a.tmp12-x"));
  EXPECT_TRUE(fs.Exists("/p/sub/b.py.tmp4242-1"));
}

}  // namespace
}  // namespace kelo
