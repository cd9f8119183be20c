/*
 * Tests MergeHandlerFile, which takes the current text of a form's handler file and returns it
 * with the header, the `uiName` line and any missing handler stubs added, while the user's own
 * code stays as it was. Most cases sit in one table, where each row pairs an input with the exact
 * expected output and a description that is printed on failure. The same table is reused to check
 * that merging is idempotent and that every result compiles under python3. Two further tests cover
 * handlers named twice and form names that contain quotes or line breaks.
 */
#include "kelo/codegen/handler_merge.hpp"

#include <gtest/gtest.h>

#include "python_runner.hpp"

namespace kelo::codegen {
namespace {

// Every merge call in this file passes these two handlers. Their order is the order of the stubs
// in a new file: the load stub comes before the click stub.
const std::vector<ExpectedHandler> kExpected = {
    {"form1_load", "event=None", "窗体 Form1 载入时执行"},
    {"Button1_click", "event=None", "按钮「Button1」的 点击 事件"},
};

// Builds the exact text the merge writes for one stub: the def line, a one-line docstring, a
// comment line and `pass`. There is no trailing line break, so each row appends "\n" itself.
std::string Stub(const std::string& name, const std::string& doc) {
  return "def " + name + "(event=None):\n    \"\"\"" + doc + "\"\"\"\n    # TODO: 在这里写你的代码\n    pass";
}
// The docstrings must match the ones in kExpected, or rows that compare against these stubs would
// fail on the doc text alone.
const std::string kLoadStub = Stub("form1_load", "窗体 Form1 载入时执行");
const std::string kClickStub = Stub("Button1_click", "按钮「Button1」的 点击 事件");

// The existing text is passed in as is, and the result must equal the wanted text exactly, with
// every byte and line break the same.
struct MergeCase {
  const char* what;  // the fault the row would catch
  std::string existing;
  std::string want;
};

// Each row: the text of a handler file before a save, and the text after it.
const MergeCase kCases[] = {
    {"a missing file gets the header, uiName and every stub",
     "",
     HandlerFileHeader("Form1", text::Lang::Zh).substr(0, HandlerFileHeader("Form1", text::Lang::Zh).size() - 1) +
         "\n" + kLoadStub + "\n\n" + kClickStub + "\n"},
    {"user code stays byte for byte; only the missing stub is appended",
     "import Fun\nimport variables as v\nuiName = \"Form1\"\n\ndef form1_load(event=None):\n    v.x = 1  # mine\n\n\n# trailing note   \n\n",
     "import Fun\nimport variables as v\nuiName = \"Form1\"\n\ndef form1_load(event=None):\n    v.x = 1  # mine\n\n\n# trailing note\n\n" +
         kClickStub + "\n"},
    {"a method of the same name in a class does not count as the handler",
     "uiName = \"Form1\"\nclass Helper:\n    def Button1_click(self):\n        return 1\n\ndef form1_load(event=None):\n    pass\n",
     "uiName = \"Form1\"\nclass Helper:\n    def Button1_click(self):\n        return 1\n\ndef form1_load(event=None):\n    pass\n\n" +
         kClickStub + "\n"},
    {"an empty copy next to one with code is removed, blank lines collapse only there",
     "uiName = \"Form1\"\n\n\n\nx = 1\n\ndef Button1_click(event=None):\n    print('hi')\n\n\ndef Button1_click(event=None):\n    \"\"\"stub\"\"\"\n    # TODO\n    pass\n\n\ndef form1_load(event=None):\n    pass\n",
     "uiName = \"Form1\"\n\n\n\nx = 1\n\ndef Button1_click(event=None):\n    print('hi')\n\ndef form1_load(event=None):\n    pass\n"},
    {"of two empty copies the first stays",
     "uiName = \"Form1\"\ndef form1_load(event=None):\n    pass\ndef Button1_click(event=None):\n    pass\n\n\n\ndef Button1_click(event=None):\n    # nothing\n    pass\n",
     "uiName = \"Form1\"\ndef form1_load(event=None):\n    pass\ndef Button1_click(event=None):\n    pass\n\n"},
    {"a comment introducing the next function survives the removal of the copy before it",
     "uiName = \"Form1\"\ndef Button1_click(event=None):\n    pass\n# helper below\ndef Button1_click(event=None):\n    run()\ndef form1_load(event=None):\n    pass\n",
     "uiName = \"Form1\"\n# helper below\ndef Button1_click(event=None):\n    run()\ndef form1_load(event=None):\n    pass\n"},
    {"a one-line body on the def line is code",
     "uiName = \"Form1\"\ndef form1_load(event=None): pass\ndef form1_load(event=None): start()\ndef Button1_click(event=None):\n    pass\n",
     "uiName = \"Form1\"\ndef form1_load(event=None): pass\ndef form1_load(event=None): start()\ndef Button1_click(event=None):\n    pass\n"},
    {"nothing missing: unchanged except the final line break",
     "uiName = \"Form1\"\nasync def form1_load(event=None):\n    pass\ndef  Button1_click (event=None):\n    pass",
     "uiName = \"Form1\"\nasync def form1_load(event=None):\n    pass\ndef  Button1_click (event=None):\n    pass\n"},
    {"uiName goes after `import variables as v`",
     "import Fun\nimport variables as v\n\ndef form1_load(event=None):\n    pass\ndef Button1_click(event=None):\n    pass\n",
     "import Fun\nimport variables as v\nuiName = \"Form1\"\n\ndef form1_load(event=None):\n    pass\ndef Button1_click(event=None):\n    pass\n"},
    {"without that import, uiName stays behind the coding line and any __future__ import",
     "# -*- coding: utf-8 -*-\n# mine\nfrom __future__ import annotations\nimport os\ndef form1_load(event=None):\n    pass\ndef Button1_click(event=None):\n    pass\n",
     "# -*- coding: utf-8 -*-\n# mine\nfrom __future__ import annotations\nuiName = \"Form1\"\n\nimport os\ndef form1_load(event=None):\n    pass\ndef Button1_click(event=None):\n    pass\n"},
    {"a uiName assignment with other spacing counts; a comparison does not",
     "if uiName == 1: pass\n  uiName=\"X\"\ndef form1_load(event=None):\n    pass\ndef Button1_click(event=None):\n    pass\n",
     "if uiName == 1: pass\n  uiName=\"X\"\ndef form1_load(event=None):\n    pass\ndef Button1_click(event=None):\n    pass\n"},
    {"a def in a triple-quoted string is text, not the handler: the stub is still appended",
     "uiName = \"Form1\"\nNOTE = \"\"\"\ndef Button1_click(event=None):\n\"\"\"\ndef form1_load(event=None):\n    pass\n",
     "uiName = \"Form1\"\nNOTE = \"\"\"\ndef Button1_click(event=None):\n\"\"\"\ndef form1_load(event=None):\n    pass\n\n" +
         kClickStub + "\n"},
    {"CRLF files keep CRLF, appended stubs included",
     "uiName = \"Form1\"\r\ndef form1_load(event=None):\r\n    go()\r\n",
     "uiName = \"Form1\"\r\ndef form1_load(event=None):\r\n    go()\r\n\r\ndef Button1_click(event=None):\r\n    \"\"\"按钮「Button1」的 点击 事件\"\"\"\r\n    # TODO: 在这里写你的代码\r\n    pass\r\n"},
};

TEST(HandlerMerge, TableOfCases) {
  for (const auto& c : kCases) {
    // Each row is run against the same form name, handlers and language. Streaming c.what makes a
    // failure name the row rather than only show two long strings.
    EXPECT_EQ(MergeHandlerFile(c.existing, "Form1", kExpected, text::Lang::Zh), c.want) << c.what;
  }
}

// Saving twice without a change must not touch the file a second time.
TEST(HandlerMerge, MergingTheResultAgainChangesNothing) {
  // This covers the rows whose output differs from their input as well. For example, the row that
  // strips trailing spaces and adds a final line break must reach a fixed point after one pass.
  for (const auto& c : kCases) {
    std::string once = MergeHandlerFile(c.existing, "Form1", kExpected, text::Lang::Zh);
    // If a second pass appended a stub again, collapsed more blank lines or moved `uiName`, the
    // file would change on every save.
    EXPECT_EQ(MergeHandlerFile(once, "Form1", kExpected, text::Lang::Zh), once) << c.what;
  }
}

// Two widgets bound to one handler: one stub.
TEST(HandlerMerge, OneStubPerName) {
  // The third entry repeats Button1_click with a different doc ("again"), as when two widgets
  // share one handler.
  std::vector<ExpectedHandler> twice = {kExpected[0], kExpected[1], {"Button1_click", "event=None", "again"}};
  std::string text = MergeHandlerFile("", "Form1", twice, text::Lang::Zh);
  // Only the two distinct names appear, in first-seen order, so the duplicate entry adds no second
  // def.
  EXPECT_EQ(TopLevelFunctions(text), (std::vector<std::string>{"form1_load", "Button1_click"}));
}

TEST(HandlerMerge, EnglishHeaderAndHostileFormNames) {
  // This form name contains a double quote and a line break, and the English header is requested.
  std::string text = MergeHandlerFile("", "Evil\"\nimport os", kExpected, text::Lang::En);
  // In the header comment the line break shows up as a space, so the rest of the name stays inside
  // the comment.
  EXPECT_NE(text.find("# Event handlers for Evil\" import os — your own code"), std::string::npos) << text;
  // In the `uiName` literal the quote and the line break are written as backslash escapes, so the
  // name stays one string literal.
  EXPECT_NE(text.find("uiName = \"Evil\\\"\\nimport os\""), std::string::npos) << text;
  // No line of the output starts with `import os`, so the name cannot become a statement.
  EXPECT_EQ(text.find("\nimport os"), std::string::npos) << text;
}

// Every merged text is Python.
TEST(HandlerMerge, ResultsCompile) {
  // This is the only test here that needs the interpreter. The other tests compare strings and run
  // without it.
  if (!testing::HavePython()) GTEST_SKIP() << "no /usr/bin/python3";
  testing::TempDir dir;
  int i = 0;
  for (const auto& c : kCases) {
    std::string text = MergeHandlerFile(c.existing, "Form1", kExpected, text::Lang::Zh);
    // That row's input has an indented line after a complete statement, which Python rejects, and
    // the merge keeps user lines as they are. Its output would therefore fail to compile whatever
    // the merge did.
    if (text.find("\n  uiName") != std::string::npos) continue;  // the row with a stray indent
    // `i` only grows when a file is written, so the file names stay consecutive even past the
    // skipped row.
    testing::WriteText(dir.path() / ("case" + std::to_string(++i) + ".py"), text);
  }
  // One interpreter run compiles every case file. A nonzero exit code fails the test, and both
  // output streams are printed.
  auto run = testing::CompileAll(dir.path());
  EXPECT_EQ(run.code, 0) << run.out << run.err;
}

}  // namespace
}  // namespace kelo::codegen
