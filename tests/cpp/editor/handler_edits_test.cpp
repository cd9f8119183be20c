// Edits of handler files from the event panel. Each case is a file before and after, so a wrong
// boundary (a lost neighbour, a stray blank line, a decorator left behind) shows in the diff.
#include "kelo/editor/handler_edits.hpp"

#include <gtest/gtest.h>

namespace kelo::editor {
namespace {

// One removal case: RemoveFunction is run on before with fn as the name to remove, and its result
// must equal after exactly, so every newline and blank line counts.
struct RemoveCase {
  const char* what;
  const char* fn;
  const char* before;
  const char* after;
};

// Text outside the removed block must come through byte for byte, including CRLF endings; a name
// with no top-level def leaves the text as it was.
TEST(HandlerEdits, RemoveFunctionTakesTheWholeBlock) {
  const RemoveCase cases[] = {
      {"last function with the blank lines above it", "b",
       "import Fun\n\n\ndef a(event=None):\n    pass\n\n\ndef b(event=None):\n    return 1\n",
       "import Fun\n\n\ndef a(event=None):\n    pass\n"},
      {"middle function: the neighbours and the gap before the next stay", "a",
       "import Fun\n\n\ndef a(event=None):\n    pass\n\n\ndef b(event=None):\n    return 1\n",
       "import Fun\n\n\ndef b(event=None):\n    return 1\n"},
      {"blank lines and first-column comments inside the body go with it", "a",
       "x = 1\n\ndef a(event=None):\n    y = 1\n\n# still a's\n\n    return y\n\n# about b\ndef b():\n    pass\n",
       "x = 1\n\n# about b\ndef b():\n    pass\n"},
      {"decorators go with it", "a",
       "x = 1\n\n\n@cache\n@other(1)\ndef a():\n    pass\n\n\ny = 2\n",
       "x = 1\n\n\ny = 2\n"},
      {"a nested def of the same name and a method are not top-level definitions", "a",
       "class K:\n    def a(self):\n        pass\n\n\ndef b():\n    def a():\n        pass\n",
       "class K:\n    def a(self):\n        pass\n\n\ndef b():\n    def a():\n        pass\n"},
      {"a longer name that starts with the name is another function", "a",
       "def ab():\n    pass\n", "def ab():\n    pass\n"},
      {"every top-level copy goes", "a",
       "def a():\n    pass\n\n\ndef b():\n    pass\n\n\ndef a():\n    return 2\n",
       "def b():\n    pass\n"},
      {"async def and a multi-line signature", "a",
       "import Fun\n\n\nasync def a(x,\n      y):\n    await x\n\n\nz = 3\n",
       "import Fun\n\n\nz = 3\n"},
      {"CRLF lines stay CRLF", "a",
       "import Fun\r\n\r\n\r\ndef a():\r\n    pass\r\n\r\n\r\ndef b():\r\n    pass\r\n",
       "import Fun\r\n\r\n\r\ndef b():\r\n    pass\r\n"},
      {"missing function: text unchanged", "zz", "def a():\n    pass\n", "def a():\n    pass\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveFunction(c.before, c.fn), c.after) << c.what;
}

// DroppedHandlers compares the saved text with the edited text and reports only the names in the
// bound list whose top-level def is gone.
TEST(HandlerEdits, DroppedHandlersAreBoundNamesTheEditRemoved) {
  const char* saved = "def Button1_click(event=None):\n    pass\n\n\ndef helper():\n    pass\n\n\n"
                      "def form1_close(event=None):\n    pass\n";
  // helper survives and is not bound, while both bound handlers are gone; Other_click was never
  // defined, so it is not reported either.
  const char* edited = "def helper():\n    pass\n";
  // helper is not bound: deleting it is the user's business; the bound ones are reported in file order.
  EXPECT_EQ(DroppedHandlers(saved, edited, {"form1_close", "Button1_click", "Other_click"}),
            (std::vector<std::string>{"Button1_click", "form1_close"}));
  // A function moved into a class is no longer a top-level handler.
  EXPECT_EQ(DroppedHandlers(saved, "class K:\n    def Button1_click(self):\n        pass\n" + std::string(saved).substr(40),
                            {"Button1_click"}),
            std::vector<std::string>{"Button1_click"});
  // Identical texts drop nothing, even for a bound name.
  EXPECT_TRUE(DroppedHandlers(saved, saved, {"Button1_click"}).empty());
}

// Every character outside letters, digits and underscore is dropped, so quotes and brackets in a
// typed keysym cannot reach the generated code.
TEST(HandlerEdits, KeysymKeepsLettersDigitsAndUnderscore) {
  // The cases show that non-ASCII letters are dropped and that a result made only of underscores
  // becomes empty.
  const std::pair<const char*, const char*> cases[] = {
      {"F1", "F1"},          {" Return ", "Return"}, {"KP_Enter", "KP_Enter"}, {"a\"):import os#", "aimportos"},
      {"上", ""},            {"___", ""},            {"", ""},                 {"Prior-", "Prior"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CleanKeysym(in), out) << in;
}

// One insertion case: the handler text before, the position, the expected text, and whether the
// call reported a change.
struct InsertCase {
  const char* what;
  const char* before;
  InsertAt where;
  const char* after;
  bool changed;
};

TEST(HandlerEdits, InsertIntoHandlerPlacesLinesInsideTheFunction) {
  // The docstring and the call are inserted together; call[1] is also passed as the line whose
  // presence means the insert is already done.
  const std::vector<std::string> call = {"\"\"\"弹出窗体 Form2\"\"\"", "Fun.PopupUIDialog(uiName, \"Form2\")"};
  // The "already there" case holds only the call line without the docstring and is still
  // unchanged, so presence is judged by that one line alone.
  const InsertCase cases[] = {
      {"at the top, right after the def line, in the body's indentation",
       "def go(event=None):\n  \"\"\"stub\"\"\"\n  pass\n", InsertAt::Top,
       "def go(event=None):\n  \"\"\"弹出窗体 Form2\"\"\"\n  Fun.PopupUIDialog(uiName, \"Form2\")\n  \"\"\"stub\"\"\"\n  pass\n", true},
      {"after a signature that spans lines", "def go(a,\n       b=(1, 2)):  # note\n    pass\n", InsertAt::Top,
       "def go(a,\n       b=(1, 2)):  # note\n    \"\"\"弹出窗体 Form2\"\"\"\n    Fun.PopupUIDialog(uiName, \"Form2\")\n    pass\n", true},
      {"at the end, after the last line of the body, not after the gap", "def go(event=None):\n    x = 1\n\n    y = 2\n\n\nz = 0\n",
       InsertAt::End,
       "def go(event=None):\n    x = 1\n\n    y = 2\n    \"\"\"弹出窗体 Form2\"\"\"\n    Fun.PopupUIDialog(uiName, \"Form2\")\n\n\nz = 0\n", true},
      {"already there: unchanged", "def go(event=None):\n    Fun.PopupUIDialog(uiName, \"Form2\")\n", InsertAt::Top,
       "def go(event=None):\n    Fun.PopupUIDialog(uiName, \"Form2\")\n", false},
      {"missing: appended after the rest with two blank lines", "import Fun\n\n", InsertAt::End,
       "import Fun\n\n\ndef go(event=None):\n    \"\"\"弹出窗体 Form2\"\"\"\n    Fun.PopupUIDialog(uiName, \"Form2\")\n", true},
  };
  // Every case inserts into the handler "go"; when the file has no such def, a new one is written.
  for (const auto& c : cases) {
    auto done = InsertIntoHandler(c.before, "go", call, call[1], c.where);
    // A failed insert stops this case and prints its error.
    ASSERT_TRUE(done) << c.what << ": " << done.error();
    EXPECT_EQ(done->text, c.after) << c.what;
    EXPECT_EQ(done->changed, c.changed) << c.what;
  }
}

// A body written on the def line itself leaves nowhere to place indented lines, so the call
// reports an error instead of editing.
TEST(HandlerEdits, InsertIntoHandlerRefusesABodyOnTheDefLine) {
  // Adding an indented line under "def go(): pass" would make the file fail to load.
  auto done = InsertIntoHandler("def go(): pass\n", "go", {"x = 1"}, "x = 1", InsertAt::End);
  EXPECT_FALSE(done);
}

TEST(HandlerEdits, InsertIntoHandlerReportsTheDefLine) {
  auto done = InsertIntoHandler("import Fun\n\n\ndef go(event=None):\n    pass\n", "go", {"x = 1"}, "x = 1", InsertAt::End);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->line, 4);
  auto created = InsertIntoHandler("import Fun\n", "other", {"x = 1"}, "x = 1", InsertAt::End);
  ASSERT_TRUE(created);
  EXPECT_TRUE(created->created);
  EXPECT_EQ(created->line, 4);
}

}  // namespace
}  // namespace kelo::editor
