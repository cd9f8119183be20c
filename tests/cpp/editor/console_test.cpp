#include "kelo/editor/console.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelo::editor {
namespace {

struct Piece {
  const char* stream;
  std::string text;
};

// Lines as "cls|text" so that a table can show classes and texts at once.
std::vector<std::string> Feed(const std::vector<Piece>& pieces, std::string* open = nullptr) {
  ConsoleCarry carry;
  std::vector<std::string> out;
  for (const Piece& p : pieces) {
    for (const ConsoleLine& line : TakeConsoleInput(carry, p.stream, p.text).lines) {
      out.push_back(line.cls + "|" + line.text);
    }
  }
  if (open) *open = carry.open;
  return out;
}

// Chunks need not end at line breaks; every way of splitting must give the same lines, with CR
// alone a line break, CR LF one break even when the two arrive in different chunks, the open line
// kept as the input prompt, and the class chosen for each standard-error line by itself.
TEST(ConsoleInput, ChunksBecomeClassedLines) {
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<std::string> lines;
    std::string open;
  } cases[] = {
      {"open line joins the next chunk", {{"stdout", "abc"}, {"stdout", "def\n"}}, {"|abcdef"}, ""},
      {"CR LF split across chunks is one break", {{"stdout", "a\r"}, {"stdout", "\nb\n"}}, {"|a", "|b"}, ""},
      {"CR then text is a break", {{"stdout", "a\r"}, {"stdout", "b\n"}}, {"|a", "|b"}, ""},
      {"progress bar with CRs gives separate lines",
       {{"stdout", "10%\r20%\r"}, {"stdout", "30%\r\n"}},
       {"|10%", "|20%", "|30%"},
       ""},
      {"blank lines survive", {{"stdout", "a\n\n\nb\n"}}, {"|a", "|", "|", "|b"}, ""},
      {"prompt stays open", {{"stdout", "名字？"}}, {}, "名字？"},
      {"typed answer joins the prompt", {{"stdout", "名字？"}, {"stdin", "小明"}}, {"|名字？小明"}, ""},
      {"typed line without a prompt", {{"stdin", "hello"}}, {"stdin|hello"}, ""},
      {"stderr classed per line, not per chunk",
       {{"stderr", "Warning: old api\nTraceback (most recent call last):\nWARNING[E501]: long\n"}},
       {"warn|Warning: old api", "err|Traceback (most recent call last):", "warn|WARNING[E501]: long"},
       ""},
      {"escape sequences leave stderr",
       {{"stderr", "\x1b[31mred\x1b[0m \x1b]0;title\x07x [1;33my[0m\x1b\n"}},
       {"err|red x y"},
       ""},
      {"other stream closes the open line", {{"stdout", "half"}, {"stderr", "oops\n"}}, {"|half", "err|oops"}, ""},
      {"exit closes the open line", {{"stdout", "last"}, {"close", ""}}, {"|last"}, ""},
      {"pip progress collapses into group lines",
       {{"stdout", "Collecting flask\nDownloading flask.whl\n   ━━━━━━ 1.2/3.4 MB\n"}},
       {"group|Collecting flask", "group|Downloading flask.whl", "group|   ━━━━━━ 1.2/3.4 MB"},
       ""},
  };
  for (const Case& c : cases) {
    std::string open;
    EXPECT_EQ(Feed(c.pieces, &open), c.lines) << c.name;
    EXPECT_EQ(open, c.open) << c.name;
  }
}

// Only a well-formed stop record leaves the console; everything else that looks like one stays
// as output, so a program cannot make lines vanish by printing the marker with junk.
TEST(ConsoleInput, StopRecordsAreTakenOutOnlyWhenWellFormed) {
  const std::string marker(kDebugMarker);
  struct Case {
    std::string line;
    bool stop;
  } cases[] = {
      {marker + R"({"t": "stop", "file": "a.py", "line": 3, "func": "f", "vars": {"x": "1"}})", true},
      {marker + R"(   {"t":"stop","file":null,"line":7,"func":"<module>","vars":{}})", true},
      {marker + R"({"t": "stop", "file": "a.py", "line": "3"})", false},  // line not a number
      {marker + R"({"t": "step", "line": 3})", false},
      {marker + R"({"t": "stop", "line": 3)", false},  // broken JSON
      {marker + R"(["stop", 3])", false},
      {"say " + marker + R"({"t": "stop", "line": 3})", false},  // not at the start
  };
  for (const Case& c : cases) {
    ConsoleCarry carry;
    ConsoleIntake in = TakeConsoleInput(carry, "stdout", c.line + "\n");
    EXPECT_EQ(in.stops.size(), c.stop ? 1u : 0u) << c.line;
    EXPECT_EQ(in.lines.size(), c.stop ? 0u : 1u) << c.line;
    if (!c.stop) {
      EXPECT_EQ(in.lines[0].text, c.line);
    }
  }
  ConsoleCarry carry;
  auto in = TakeConsoleInput(carry, "stdout", marker + R"({"t": "stop", "file": null, "line": 7, "func": "g",)");
  EXPECT_TRUE(in.stops.empty());  // not closed yet
  in = TakeConsoleInput(carry, "stdout", R"( "vars": {"b": "2", "a": "1"}})" "\nafter\n");
  ASSERT_EQ(in.stops.size(), 1u);
  EXPECT_EQ(DebugStopJson(in.stops[0]).dump(), R"({"file":null,"line":7,"func":"g","vars":{"b":"2","a":"1"}})");
  ASSERT_EQ(in.lines.size(), 1u);
  EXPECT_EQ(in.lines[0].text, "after");
}

TEST(ConsoleBuffer, KeepsTheLast800LinesAndOneLinePerProgressKind) {
  ConsoleBuffer buffer;
  buffer.Reset({"开始运行…", "sys", {}});
  std::string text;
  for (int i = 1; i <= 900; ++i) text += "line " + std::to_string(i) + "\n";
  buffer.Take("stdout", text);
  ASSERT_EQ(buffer.lines().size(), kConsoleMaxLines);
  EXPECT_EQ(buffer.lines().front().text, "line 101");
  EXPECT_EQ(buffer.lines().back().text, "line 900");

  buffer.Clear();
  buffer.Take("stdout", "Collecting a\nok [Kelo] ready\nCollecting b\n");
  ASSERT_EQ(buffer.lines().size(), 2u);
  EXPECT_EQ(buffer.lines()[0].text, "Collecting b");  // updated in place
  EXPECT_EQ(buffer.lines()[1].text, "ok [Kelo] ready");
  EXPECT_EQ(buffer.kelo_lines().size(), 1u);
  buffer.Take("stdout", "你叫什么名字？");
  EXPECT_TRUE(buffer.waiting());
  buffer.Take("stdin", "小明");
  EXPECT_FALSE(buffer.waiting());
  EXPECT_EQ(buffer.lines().back().text, "你叫什么名字？小明");
}

// Links open project files only: never a path outside the folder (however it is spelled), nor
// the support modules and generated files a learner must not edit.
TEST(TraceLinks, PointOnlyAtUserFilesInsideTheProject) {
  const std::set<std::string> generated = {"Form1.py"};
  struct Case {
    std::string line;
    std::string rel;  // "" for no link
    int number;
  } cases[] = {
      {R"(  File "/home/u/Proj/Form1_cmd.py", line 12, in Button1_onCommand)", "Form1_cmd.py", 12},
      {R"(  File "/HOME/u/proj/lib/Tools.py", line 3)", "lib/Tools.py", 3},
      {R"(  File "C:\Users\u\proj\x.py", line 3)", "", 0},
      {R"(  File "/home/u/proj/../other/x.py", line 3)", "", 0},
      {R"(  File "/home/u/projector/x.py", line 3)", "", 0},
      {R"(  File "/home/u/proj/form1.py", line 5)", "", 0},
      {R"(  File "/home/u/proj/main.py", line 5)", "", 0},
      {R"(  File "/home/u/proj/Fun.py", line 5)", "", 0},
      {R"(  File "/home/u/proj/kelo_fun_more.py", line 5)", "", 0},
      {R"(  File "/home/u/proj/_kelo_helper.py", line 5)", "", 0},
      {R"(  File "/home/u/proj/.kelo/kelo_debug.py", line 5)", "", 0},
      {R"(  File "/home/u/proj/notes.txt", line 5)", "", 0},
      {R"(  File "/usr/lib/python3.11/runpy.py", line 291, in run_path)", "", 0},
      {R"(File "/home/u/proj/a.py", line x)", "", 0},
  };
  for (const Case& c : cases) {
    auto link = ParseTraceLink(c.line, "/home/u/proj", generated);
    if (c.rel.empty()) {
      EXPECT_FALSE(link) << c.line;
    } else {
      ASSERT_TRUE(link) << c.line;
      EXPECT_EQ(link->rel, c.rel);
      EXPECT_EQ(link->line, c.number);
    }
  }
}

}  // namespace
}  // namespace kelo::editor
