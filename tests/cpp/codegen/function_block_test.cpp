// The block rules every reader of Python code shares. The faults these catch: a function cut
// short at a blank line, a first-column comment, the text of a triple-quoted string or the
// continuation of a call; a `def` inside a string taken for a function; a decorator left behind;
// the method taken for the function around a line of a function nested in it.
#include "kelo/codegen/function_block.hpp"

#include <gtest/gtest.h>

#include <tuple>

namespace kelo::codegen {
namespace {

// name, 1-based first line (decorators), def line, last line.
using Row = std::tuple<std::string, size_t, size_t, size_t>;

std::vector<Row> Blocks(std::string_view text) {
  const auto lines = SplitPythonLines(text);
  std::vector<Row> out;
  for (const PyBlock& b : PythonBlocks(lines, ScanPythonLines(lines))) {
    out.emplace_back(b.name, b.begin + 1, b.def_line + 1, b.end);
  }
  return out;
}

TEST(FunctionBlock, BlocksKeepTheirDecoratorsAndEndWhereTheFunctionEnds) {
  const struct {
    const char* what;
    const char* text;
    std::vector<Row> blocks;
  } cases[] = {
      {"decorators (one spread over lines), a signature over two lines, a docstring holding a def",
       "@decorate\n"
       "@route('/a',\n"
       "       methods=['GET'])\n"
       "def first(a,\n"
       "          b):\n"
       "    \"\"\"Doc\n"
       "def not_a_function():\n"
       "    \"\"\"\n"
       "    return a\n"
       "    # trailing comment, indented: still the function's\n"
       "\n"
       "# about what follows\n"
       "class Box:\n"
       "    async def open(self):\n"
       "        pass\n",
       {{"first", 1, 4, 10}, {"Box", 13, 13, 15}, {"open", 14, 14, 15}}},
      {"blank lines and a first-column comment between statements do not end it",
       "def a():\n    x = 1\n\n# note at column 0\n\n    y = 2\n\n\ndef b():\n    pass\n",
       {{"a", 1, 1, 6}, {"b", 9, 9, 10}}},
      {"string text and call arguments at column 0 continue the statement",
       "def a():\n    s = '''\ntext at column 0\ndef fake():\n'''\n    f(1,\n2)\nx = 1\n",
       {{"a", 1, 1, 7}}},
      {"a backslash joins the next line, a one-line body ends at its def",
       "def a(): return 1\ndef b():\n    x = 1 + \\\n2\n", {{"a", 1, 1, 1}, {"b", 2, 2, 4}}},
      {"tabs count to the next multiple of 8",
       "def a():\n\tif x:\n\t\ty()\n\tz()\n\ndef b():\n\tpass\n", {{"a", 1, 1, 4}, {"b", 6, 6, 7}}},
      {"a decorator still decorates across a blank line and a comment", "x = 1\n@wrap\n\n# c\ndef a():\n    pass\n",
       {{"a", 2, 5, 6}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Blocks(c.text), c.blocks) << c.what;
}

TEST(FunctionBlock, TheFunctionAroundALine) {
  const char* text =
      "def outer():\n"          // 1
      "    def inner():\n"      // 2
      "        pass\n"          // 3
      "    return inner\n"      // 4
      "\n"                      // 5
      "class K:\n"              // 6
      "    def m(self):\n"      // 7
      "        def local():\n"  // 8
      "            pass\n"      // 9
      "    x = 1\n";            // 10
  const auto lines = SplitPythonLines(text);
  const auto blocks = PythonBlocks(lines, ScanPythonLines(lines));
  const std::pair<size_t, const char*> cases[] = {
      {3, "outer"}, {4, "outer"}, {9, "m"}, {7, "m"}, {5, ""}, {10, ""}, {6, ""},
  };
  for (const auto& [line, name] : cases) {
    const auto fn = EnclosingFunction(blocks, line - 1);
    EXPECT_EQ(fn ? fn->name : "", name) << "line " << line;
  }
}

TEST(FunctionBlock, LineKindsFollowOpenStringsAndBrackets) {
  const char* text =
      "x = (1,\n"           // Code
      "  # in brackets\n"   // Continued
      "2)\n"                // Continued
      "s = 'a\\\n"          // Code, the one-quote string carried on by the backslash
      "b'\n"                // Continued
      "t = \"(\"  # (\n"    // Code: brackets in strings and comments count for nothing
      "# c\n"               // Comment
      "y = 1\n";            // Code
  const auto lines = SplitPythonLines(text);
  const auto scan = ScanPythonLines(lines);
  const PyLineKind want[] = {PyLineKind::Code,      PyLineKind::Continued, PyLineKind::Continued, PyLineKind::Code,
                             PyLineKind::Continued, PyLineKind::Code,      PyLineKind::Comment,   PyLineKind::Code,
                             PyLineKind::Blank};
  ASSERT_EQ(scan.size(), std::size(want));
  for (size_t i = 0; i < scan.size(); ++i) EXPECT_EQ(scan[i].kind, want[i]) << "line " << i + 1;
  EXPECT_EQ(scan[2].statement, 0u);
  EXPECT_EQ(scan[4].statement, 3u);
}

}  // namespace
}  // namespace kelo::codegen
