#include "kelo/common/paths.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelo::paths {
namespace {

using std::string_literals::operator""s;

struct RelCase {
  std::string input;
  DotDot rule;
  PathFault fault;
  std::string rel;  // normalised form when accepted
};

// One table for the whole lexical rule: a wrong row here is a path that escapes a project, or a
// legitimate project file that can no longer be written.
TEST(CheckRel, TableOfCases) {
  const RelCase cases[] = {
      {"main.py", DotDot::Anywhere, PathFault::None, "main.py"},
      {"a/b/c.py", DotDot::Anywhere, PathFault::None, "a/b/c.py"},
      {"a\\b\\c.py", DotDot::Anywhere, PathFault::None, "a/b/c.py"},
      {"Resources/", DotDot::Anywhere, PathFault::None, "Resources"},
      {"./a//b/./c", DotDot::Anywhere, PathFault::None, "a/b/c"},
      {"", DotDot::Anywhere, PathFault::None, ""},
      {".", DotDot::Anywhere, PathFault::None, ""},
      {"中文/图片.png", DotDot::Anywhere, PathFault::None, "中文/图片.png"},
      {"..\\x.py", DotDot::Anywhere, PathFault::Parent, ""},
      {"a/../../x", DotDot::Anywhere, PathFault::Parent, ""},
      {"a/..", DotDot::Anywhere, PathFault::Parent, ""},
      {"a..b.py", DotDot::Anywhere, PathFault::Parent, ""},
      {"a..b.py", DotDot::Segment, PathFault::None, "a..b.py"},
      {"...", DotDot::Segment, PathFault::None, "..."},
      {"a/../x", DotDot::Segment, PathFault::Parent, ""},
      {"a\\..\\x", DotDot::Segment, PathFault::Parent, ""},
      {"..", DotDot::Segment, PathFault::Parent, ""},
      {"/etc/passwd", DotDot::Anywhere, PathFault::Absolute, ""},
      {"\\Windows\\x", DotDot::Anywhere, PathFault::Absolute, ""},
      {"//server/share/x", DotDot::Anywhere, PathFault::Unc, ""},
      {"\\\\server\\share\\x", DotDot::Anywhere, PathFault::Unc, ""},
      {"\\\\?\\C:\\x", DotDot::Anywhere, PathFault::Unc, ""},
      {"C:\\Windows\\x", DotDot::Anywhere, PathFault::DriveLetter, ""},
      {"c:x.py", DotDot::Segment, PathFault::DriveLetter, ""},
      {"C:", DotDot::Anywhere, PathFault::DriveLetter, ""},
      {"a\0b"s, DotDot::Anywhere, PathFault::Nul, ""},
      {"a.py\0/../../x"s, DotDot::Segment, PathFault::Nul, ""},
  };
  for (const RelCase& c : cases) {
    RelPath got = CheckRel(c.input, c.rule);
    EXPECT_EQ(got.fault, c.fault) << "input: " << c.input << " got " << PathFaultName(got.fault);
    EXPECT_EQ(got.rel, c.rel) << "input: " << c.input;
    EXPECT_EQ(static_cast<bool>(got), c.fault == PathFault::None);
  }
}

TEST(HasDotDot, FindsItAnywhere) {
  EXPECT_TRUE(HasDotDot("/home/u/../x"));
  EXPECT_TRUE(HasDotDot("a..b"));
  EXPECT_FALSE(HasDotDot("/home/u/a.b/c"));
}

// The temporary-file name a write makes must be recognised again, and nothing else may be: a
// user's file taken for one would be deleted at the next open.
TEST(WriteTempOwner, RecognisesOnlyTheWritersNames) {
  EXPECT_EQ(WriteTempName("main.py", 1234, 56), "main.py.tmp1234-56");
  EXPECT_EQ(WriteTempOwner(WriteTempName("main.py", 1234, 56)), 1234);
  EXPECT_EQ(WriteTempOwner(WriteTempName("a.tmp1-2", 9, 0)), 9);
  for (const char* name : {"main.py", "notes.tmp", ".tmp12-3", "a.tmp-3", "a.tmp12-", "a.tmp12-x", "a.tmpx-1",
                           "a.tmp12_3", "a.tmp99999999999-1"}) {
    EXPECT_FALSE(WriteTempOwner(name)) << name;
  }
}

}  // namespace
}  // namespace kelo::paths
