#include "kelo/files/safe_path.hpp"

#include <gtest/gtest.h>

#include "temp_dir.hpp"

namespace kelo::files {
namespace {

namespace fs = std::filesystem;
using paths::PathFault;
using testing::TempDir;

TEST(SafeJoin, JoinsPlainPathsAndPassesLexicalFaultsThrough) {
  TempDir dir;
  JoinedPath ok = SafeJoin(dir.path(), "a\\b/c.py");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok.path, dir.path() / "a/b/c.py");
  EXPECT_EQ(SafeJoin(dir.path(), "").path, dir.path());
  EXPECT_EQ(SafeJoin(dir.path(), "../x").fault, PathFault::Parent);
  EXPECT_EQ(SafeJoin(dir.path(), "C:/x").fault, PathFault::DriveLetter);
  EXPECT_EQ(SafeJoin(dir.path(), "\\\\srv\\x").fault, PathFault::Unc);
}

// A link inside the project that points outside must not carry a write out of the project.
TEST(SafeJoin, RefusesLinksThatLeadOutside) {
  TempDir project;
  TempDir outside;
  fs::create_directory_symlink(outside.path(), project / "Resources");
  fs::create_symlink(outside / "victim.txt", project / "dangling.txt");  // target missing yet
  outside.Write("present.txt", "x");
  fs::create_symlink(outside / "present.txt", project / "present.txt");

  EXPECT_EQ(SafeJoin(project.path(), "Resources/x.png").fault, PathFault::Outside);
  EXPECT_EQ(SafeJoin(project.path(), "Resources").fault, PathFault::Outside);
  EXPECT_EQ(SafeJoin(project.path(), "dangling.txt").fault, PathFault::Outside);
  EXPECT_EQ(SafeJoin(project.path(), "present.txt").fault, PathFault::Outside);
}

TEST(SafeJoin, AcceptsLinksThatStayInside) {
  TempDir project;
  project.Write("real/a.txt", "a");
  fs::create_directory_symlink(project / "real", project / "alias");
  fs::create_symlink("a.txt", project / "real/rel-link.txt");
  EXPECT_TRUE(SafeJoin(project.path(), "alias/a.txt"));
  EXPECT_TRUE(SafeJoin(project.path(), "real/rel-link.txt"));
  EXPECT_TRUE(SafeJoin(project.path(), "new/deep/file.txt"));
  // A base given with a trailing separator or through a link of its own is the same folder.
  EXPECT_TRUE(SafeJoin(project.path() / "", "x.txt"));
  EXPECT_TRUE(SafeJoin(project / "alias", "a.txt"));
}

}  // namespace
}  // namespace kelo::files
