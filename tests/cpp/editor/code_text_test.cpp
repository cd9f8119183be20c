// The code view's text rules, run by the host on the page's behalf: indentation unit, full-width
// punctuation, snippet placement and definitions. Each case is a text in and a text (or a value)
// out, so a wrong boundary shows in the diff.
#include <gtest/gtest.h>

#include "kelo/editor/definitions.hpp"
#include "kelo/editor/indentation.hpp"
#include "kelo/editor/punctuation.hpp"
#include "kelo/editor/snippet_insert.hpp"

namespace kelo::editor {
namespace {

TEST(Indentation, TheUnitIsTheMostFrequentStepBetweenLevels) {
  const struct {
    const char* what;
    const char* text;
    int width;
    bool tabs;
  } cases[] = {
      {"no indented lines", "a = 1\nb = 2\n", 4, false},
      {"four spaces", "def f():\n    if x:\n        y()\n", 4, false},
      // Most lines sit at 4 and 6 here: counting raw widths would say 4.
      {"two spaces nested deeply", "def f():\n  if x:\n    if y:\n      z()\n      z()\n    w()\n  w()\n", 2, false},
      {"mostly four with some two", "def f():\n    a()\n    if x:\n      b()\ndef g():\n    c()\n", 4, false},
      {"a tie goes to the multiple of 4", "def f():\n  a()\ndef g():\n    b()\n", 4, false},
      {"odd steps fall back to 4", "def f():\n   a()\n", 4, false},
      {"eight-space steps are 4", "def f():\n        a()\n", 4, false},
      {"blank lines ignored", "def f():\n\n  a()\n\n  b()\n", 2, false},
      // Arguments aligned under a bracket and the text of a string are not indentation.
      {"continuation lines ignored",
       "def f():\n  call(a,\n       b)\n  s = '''\n        text\n    '''\n  if x:\n    y()\n", 2, false},
      {"comments ignored", "def f():\n  a()\n      # aside\n  b()\n", 2, false},
      {"tabs", "def f():\n\tif x:\n\t\ty()\n", 4, true},
  };
  for (const auto& c : cases) {
    const IndentStyle got = DetectIndent(c.text);
    EXPECT_EQ(got.width, c.width) << c.what;
    EXPECT_EQ(got.tabs, c.tabs) << c.what;
  }
  EXPECT_EQ(DetectIndent("def f():\n\tpass\n").Unit(), "\t");
  EXPECT_EQ(DetectIndent("def f():\n  pass\n").Unit(), "  ");
}

TEST(Punctuation, FixReplacesCodeAndLeavesStringsAndComments) {
  const std::pair<const char*, const char*> cases[] = {
      {"print（\"你好\"）", "print(\"你好\")"},
      {"x ＝ ［1，2］", "x = ［1,2］"},
      {"if a：\n    b（）", "if a:\n    b()"},
      {"s = \"（不动）\"  # 注释（也不动）", "s = \"（不动）\"  # 注释（也不动）"},
      {"t = '''多行\n（不动）'''；u（）", "t = '''多行\n（不动）''';u()"},
      // An unclosed one-quote string ends at its line.
      {"a = \"未闭合（\nb（1）", "a = \"未闭合（\nb(1)"},
      {"a = \"转义\\\"（\"（）", "a = \"转义\\\"（\"()"},
      // A full-width quote opens a string once it is fixed: the text after it is kept.
      {"print（“你好，世界”）", "print(\"你好，世界\")"},
      {"d = ｛“k”： 1｝", "d = {\"k\": 1}"},
      {"print（‘它’）", "print('它')"},
      // Closed by an ASCII quote of its kind, too.
      {"print（“你好，\"）", "print(\"你好，\")"},
      {"a\u3000= 1。real", "a = 1.real"},
      {"def f（）：\n    \"\"\"文档（保留）\n    第二行：也保留\"\"\"\n    return 1", "def f():\n    \"\"\"文档（保留）\n    第二行：也保留\"\"\"\n    return 1"},
      {"x = 1\r\ny ＝ 2\r\n", "x = 1\r\ny = 2\r\n"},
  };
  for (const auto& [source, fixed] : cases) EXPECT_EQ(FixPunctuation(source), fixed) << source;
}

TEST(Punctuation, HitsCarryLineUtf16ColumnAndTheAsciiForm) {
  const auto hits = ScanPunctuation("ok = 1\n😀 = print（x）  # （\n");
  ASSERT_EQ(hits.size(), 2u);
  // The emoji takes two UTF-16 units, as the editor counts columns.
  EXPECT_EQ(hits[0].line, 2);
  EXPECT_EQ(hits[0].col, 10);
  EXPECT_EQ(hits[0].ch, "（");
  EXPECT_EQ(hits[0].ascii, "(");
  EXPECT_EQ(hits[1].col, 12);
  EXPECT_EQ(hits[1].ascii, ")");
  EXPECT_TRUE(ScanPunctuation("s = '''\n（\n'''\n# ：\n").empty());
}

// A case: the file with "@@" where the cursor line is (the marker is removed), the snippet, and
// the file afterwards with "@@" where the cursor ends.
std::string Insert(std::string source, std::string_view snippet, std::string_view unit = "    ") {
  const size_t mark = source.find("@@");
  const int line = static_cast<int>(std::count(source.begin(), source.begin() + static_cast<long>(mark), '\n')) + 1;
  source.erase(mark, 2);
  const auto ins = SnippetInsertion(source, line, snippet, unit);
  if (!ins) return source;
  std::string out = source.substr(0, ins->from) + ins->insert + source.substr(ins->to);
  return out.insert(ins->cursor, "@@");
}

TEST(SnippetInsertion, DefinitionsGoAfterTheWholeFunctionCallsBelowTheCursor) {
  const struct {
    const char* what;
    const char* source;
    const char* snippet;
    const char* expected;
  } cases[] = {
      {"a call goes below the cursor line with its indentation", "def on_click(event=None):\n    x = 1@@\n    y = 2\n",
       "Fun.set_text(\"Label1\", \"新文字\")",
       "def on_click(event=None):\n    x = 1\n    Fun.set_text(\"Label1\", \"新文字\")@@\n    y = 2\n"},
      // At column 0 the call would end the function and break the file.
      {"below a def line the call goes into the body", "def on_click(event=None):@@\n    pass\n", "Fun.focus(\"Entry1\")",
       "def on_click(event=None):\n    Fun.focus(\"Entry1\")@@\n    pass\n"},
      {"below a def line with a docstring the call goes after the docstring",
       "def on_click(event=None):@@\n    \"\"\"Doc\n    more\"\"\"\n    pass\n", "x = 1",
       "def on_click(event=None):\n    \"\"\"Doc\n    more\"\"\"\n    x = 1@@\n    pass\n"},
      {"a one-line docstring too", "def f():@@\n    '''Doc.'''\n", "x = 1", "def f():\n    '''Doc.'''\n    x = 1@@\n"},
      {"on an empty line inside a body the call takes the body indentation", "def on_click(event=None):\n    if x:\n@@\n",
       "pass", "def on_click(event=None):\n    if x:\n        pass@@\n"},
      {"the file's unit below a block opener", "def f():\n  if x:@@\n    y()\n", "z()", "def f():\n  if x:\n    z()@@\n    y()\n"},
      {"a colon inside a string opens no block", "def f():\n    s = 'a:'@@\n", "z()", "def f():\n    s = 'a:'\n    z()@@\n"},
      // Blank and comment lines inside the function, even at column 0, do not end it.
      {"a def goes after the whole enclosing function, not after its first blank line",
       "def a():\n    x = 1@@\n\n# note at column 0\n    y = 2\n\n\ndef b():\n    pass\n", "def helper():\n    return 1",
       "def a():\n    x = 1\n\n# note at column 0\n    y = 2\n\n\ndef helper():\n    return 1@@\n\ndef b():\n    pass\n"},
      {"a def at the end of the file follows a blank line",
       "import Fun\n\ndef a():\n    x = 1@@\n    s = \"\"\"\ntext at column 0\n\"\"\"\n", "  def helper():\n      return 1\n",
       "import Fun\n\ndef a():\n    x = 1\n    s = \"\"\"\ntext at column 0\n\"\"\"\n\ndef helper():\n    return 1@@\n"},
      {"decorators and comments above the next function stay with it",
       "def a():\n    f(1,\n2)@@\n\n# the next one\n@wrap\ndef b():\n    pass\n", "import os",
       "def a():\n    f(1,\n2)\n\nimport os@@\n\n# the next one\n@wrap\ndef b():\n    pass\n"},
      {"a decorated snippet counts as a definition", "def a():\n    x = 1@@\n\ndef b():\n    pass\n",
       "# cached\n@cache\ndef c():\n    return 1", "def a():\n    x = 1\n\n# cached\n@cache\ndef c():\n    return 1@@\n\ndef b():\n    pass\n"},
      {"a method gets its sibling after it, at the method indentation",
       "class A:\n    def m(self):\n        pass@@\n\n    def n(self):\n        pass\n", "def extra(self):\n    return 2",
       "class A:\n    def m(self):\n        pass\n\n    def extra(self):\n        return 2@@\n\n    def n(self):\n        pass\n"},
      {"a def outside any function goes below the cursor line", "x = 1@@\ny = 2\n", "def f():\n    pass",
       "x = 1\ndef f():\n    pass@@\ny = 2\n"},
      {"only comments after the function: they stay below the new block", "def a():\n    x = 1@@\n# end\n",
       "def b():\n    pass", "def a():\n    x = 1\n\ndef b():\n    pass@@\n# end\n"},
      {"tab-indented file", "def f():\n\tif x:@@\n\t\ty()\n", "z()", "def f():\n\tif x:\n\t\tz()@@\n\t\ty()\n"},
      {"a blank snippet changes nothing", "x = 1@@\n", "  \n", "x = 1\n"},
  };
  for (const auto& c : cases) {
    const std::string_view unit = std::string_view(c.what) == "tab-indented file"         ? "\t"
                                  : std::string_view(c.what) == "the file's unit below a block opener" ? "  "
                                                                                                         : "    ";
    EXPECT_EQ(Insert(c.source, c.snippet, unit), c.expected) << c.what;
  }
}

TEST(Definitions, RuntimeNamesInTheRuntimeModuleOtherNamesInUserFilesFirst) {
  const std::vector<SourceFile> files = {
      {"Form1_ui.py", "def show(x):\n    pass\n", true},
      {"Fun.py", "import os\n\ndef show(name, visible=True):\n    \"\"\"显示或隐藏控件。\n    第二行\n    \"\"\"\n", true},
      {"kelo_fun_more.py", "def add_row(name, values):\n    \"\"\"表格末尾加一行。\"\"\"\n\ndef show(x):\n    pass\n", true},
      {"Form1_cmd.py",
       "import Fun\n\n'''\ndef hide():  (an example in a string defines nothing)\n'''\n\n"
       "async def show(x,\n               y):\n    # 自己的 show\n    pass\n\nclass Fun:\n    def set(self):\n        pass\n\ndef d(): pass\n",
       false},
  };
  const DefinitionIndex index = IndexDefinitions(files);
  ASSERT_TRUE(index.runtime.count("show"));
  EXPECT_EQ(index.runtime.at("show").file, "Fun.py");
  EXPECT_EQ(index.runtime.at("show").line, 3);
  EXPECT_EQ(index.runtime.at("show").doc, (std::vector<std::string>{"显示或隐藏控件。", "第二行"}));
  // The runtime's functions loaded on first use are the runtime's too; Fun.py's own come first.
  ASSERT_TRUE(index.runtime.count("add_row"));
  EXPECT_EQ(index.runtime.at("add_row").file, "kelo_fun_more.py");
  EXPECT_EQ(index.runtime.at("add_row").line, 1);
  ASSERT_TRUE(index.project.count("show"));
  EXPECT_EQ(index.project.at("show").file, "Form1_cmd.py");
  EXPECT_EQ(index.project.at("show").line, 7);
  EXPECT_EQ(index.project.at("show").def, "async def show(x,");
  EXPECT_EQ(index.project.at("show").doc, std::vector<std::string>{"自己的 show"});
  // A method is found; a class, a name in a string and a name only called are not.
  EXPECT_EQ(index.project.at("set").line, 13);
  // A name spelled inside the keyword is still found after it.
  EXPECT_EQ(index.project.count("d"), 1u);
  EXPECT_FALSE(index.project.count("hide"));
  EXPECT_FALSE(index.project.count("Fun"));
  EXPECT_FALSE(index.runtime.count("set"));
}

}  // namespace
}  // namespace kelo::editor
