// Rewriting one handler function and reading a file in windows: the code tools that models use.
#include <gtest/gtest.h>

#include "kelo/editor/function_body.hpp"

namespace kelo::editor {
namespace {

struct Case {
  const char* what;
  const char* before;
  const char* fn;
  const char* code;
  const char* after;
  int first;
  int last;
};

// Each case would catch a rewrite that eats neighbouring code, loses the docstring, changes the
// file's indentation style or puts a new function in the wrong place.
TEST(ReplaceFunctionBody, KeepsEverythingButTheBody) {
  const Case cases[] = {
      {"body replaced, the blank lines before the next function stay",
       "import Fun\n\ndef Button1_click(event=None):\n    pass\n\n\ndef other():\n    return 1\n", "Button1_click",
       "x = 1\nFun.set_text('Label1', x)",
       "import Fun\n\ndef Button1_click(event=None):\n    x = 1\n    Fun.set_text('Label1', x)\n\n\ndef other():\n    return 1\n",
       4, 5},
      {"a docstring on one line stays", "def f(event=None):\n    \"\"\"Says hi.\"\"\"\n    old()\n", "f", "new()",
       "def f(event=None):\n    \"\"\"Says hi.\"\"\"\n    new()\n", 3, 3},
      {"a docstring over several lines stays",
       "def f(event=None):\n    '''One\n    two\n    '''\n    old()\n    old2()\n", "f", "new()",
       "def f(event=None):\n    '''One\n    two\n    '''\n    new()\n", 5, 5},
      {"tabs stay tabs", "def f():\n\told()\n", "f", "a()\nif a:\n    b()", "def f():\n\ta()\n\tif a:\n\t    b()\n", 2, 4},
      {"a two-space file keeps two spaces", "def f():\n  old()\n", "f", "new()", "def f():\n  new()\n", 2, 2},
      {"a method keeps its class indentation", "class A:\n    def f(self):\n        old()\n    def g(self):\n        pass\n",
       "f", "new()", "class A:\n    def f(self):\n        new()\n    def g(self):\n        pass\n", 3, 3},
      {"the last definition is the one Python uses", "def f():\n    one()\n\ndef f():\n    two()\n", "f", "three()",
       "def f():\n    one()\n\ndef f():\n    three()\n", 5, 5},
      {"indented code is dedented, blank lines kept", "def f():\n    pass\n", "f", "\n        a()\n\n        b()   \n",
       "def f():\n    a()\n\n    b()\n", 2, 4},
      {"empty code becomes pass", "def f():\n    old()\n", "f", "  \n", "def f():\n    pass\n", 2, 2},
      {"a longer name is another function", "def f_2():\n    keep()\n", "f", "x()",
       "def f_2():\n    keep()\n\n\ndef f(event=None):\n    x()\n", 6, 6},
      {"a missing function goes to the end after two blank lines", "import Fun\n\n\n", "Button2_click", "go()",
       "import Fun\n\n\ndef Button2_click(event=None):\n    go()\n", 5, 5},
      // The whole old body goes: a first-column comment inside it must not leave its tail behind.
      {"a first-column comment inside the body does not end it", "def f():\n    a()\n# note\n    b()\n\n\nx = 1\n", "f",
       "c()", "def f():\n    c()\n\n\nx = 1\n", 2, 2},
      {"a signature over two lines stays whole", "def f(a,\n      b):\n    old()\n", "f", "new()",
       "def f(a,\n      b):\n    new()\n", 3, 3},
      {"an empty file gets the function alone", "", "f", "go()", "def f(event=None):\n    go()\n", 2, 2},
  };
  for (const Case& c : cases) {
    const FunctionEdit edit = ReplaceFunctionBody(c.before, c.fn, c.code);
    EXPECT_EQ(edit.text, c.after) << c.what;
    EXPECT_EQ(edit.first_line, c.first) << c.what;
    EXPECT_EQ(edit.last_line, c.last) << c.what;
  }
}

TEST(ReplaceFunctionBody, SignatureOnlyForNewFunctions) {
  EXPECT_EQ(ReplaceFunctionBody("", "cb", "x()", "*args").text, "def cb(*args):\n    x()\n");
  const FunctionEdit kept = ReplaceFunctionBody("def cb(event=None):\n    pass\n", "cb", "x()", "*args");
  EXPECT_EQ(kept.text, "def cb(event=None):\n    x()\n");
  EXPECT_FALSE(kept.created);
}

TEST(ReadCodeWindow, LinesCharactersAndOffsets) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "line" + std::to_string(i) + "\n";
  // 400 lines at most.
  CodeWindow window = ReadCodeWindow(text, 0, 1000000);
  EXPECT_EQ(window.total, 1000u);
  EXPECT_EQ(window.next, 400u);
  // The budget counts each line with its newline: "line10\n" … are 7 characters.
  window = ReadCodeWindow(text, 10, 70);
  EXPECT_EQ(window.from, 10u);
  EXPECT_EQ(window.next, 20u);
  EXPECT_EQ(window.lines.substr(0, 7), "line10\n");
  // An offset past the end gives an empty window at the end, not a failure.
  window = ReadCodeWindow(text, 5000, 1000);
  EXPECT_EQ(window.from, 1000u);
  EXPECT_EQ(window.next, 1000u);
  // Characters, not bytes: three Chinese characters and a newline are 4.
  window = ReadCodeWindow("你好吗\n你好吗\n", 0, 8);
  EXPECT_EQ(window.next, 2u);
  // A line longer than the budget is still read, so a reader can move past it.
  window = ReadCodeWindow(std::string(5000, 'x') + "\nshort\n", 0, 1000);
  EXPECT_EQ(window.next, 1u);
}

}  // namespace
}  // namespace kelo::editor
