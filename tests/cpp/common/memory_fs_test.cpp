#include "kelo/common/memory_fs.hpp"

#include <gtest/gtest.h>

#include <algorithm>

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

}  // namespace
}  // namespace kelo
