/*
 * Tests the helpers that write values into generated Python: string literals, docstrings, decimal
 * texts, numbers from the document, identifier checks and comment text. Most tests compare exact
 * output strings. Two also write a script, run it under python3 and check that the interpreter
 * reads each literal back as intended.
 */
#include "kelo/codegen/python_emit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kelo/common/utf8.hpp"
#include "python_runner.hpp"

namespace kelo::codegen {
namespace {

using testing::RunPython;
using testing::TempDir;
using testing::WriteText;

// Writes each byte as two lowercase hex digits, high half first, so "A" (0x41) becomes "41". The
// expected value then reaches the Python script with no escaping that could itself be wrong.
std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Texts that have broken generated code before: quotes, backslashes, line breaks of every kind,
// triple quotes, NUL, invalid UTF-8.
const std::string kHostileTexts[] = {
    "",
    "plain",
    "他说：\"你好\"",
    "C:\\new\\table",
    "ends with backslash \\",
    "line1\nline2\r\nline3\rline4",
    "tab\there",
    "\"\"\" triple \"\"\"",
    "''' single triple '''",
    "nul\0byte",
    "\x01\x1f\x7f controls",
    "u2028\xe2\x80\xa8u2029\xe2\x80\xa9nel\xc2\x85",
    "bad utf8 \xff\xfe end",
    "emoji 😀 and 中文",
    "{braces} %s %(x)s",
    "\\x41 \\u0041 \\N{BULLET}",
};

// The literal must read back, in Python itself, as exactly the text (invalid UTF-8 as U+FFFD).
TEST(PythonEmit, StringLiteralsReadBackExactlyInPython) {
  if (!testing::HavePython()) GTEST_SKIP() << "no /usr/bin/python3";
  // The script holds a list of (literal under test, hex of the expected UTF-8) pairs and checks
  // every pair.
  std::string script = "# -*- coding: utf-8 -*-\ncases = [\n";
  for (const auto& text : kHostileTexts) {
    std::string literal = PyStr(text);
    // A literal must fit on one line, even for texts with line breaks, because each one is placed
    // inside a single tuple line.
    EXPECT_EQ(literal.find('\n'), std::string::npos) << literal;
    // The expected side goes through Utf8Lossy, so invalid bytes are compared as U+FFFD, as PyStr
    // is expected to produce.
    script += "    (" + literal + ", \"" + Hex(Utf8Lossy(text)) + "\"),\n";
  }
  // The first mismatch raises and gives a nonzero exit code. Printing the count at the end proves
  // that the loop reached every case.
  script += "]\nfor i, (text, hexed) in enumerate(cases):\n"
            "    assert text == bytes.fromhex(hexed).decode('utf-8'), (i, text)\nprint(len(cases))\n";
  TempDir dir;
  WriteText(dir.path() / "check.py", script);
  auto run = RunPython({"check.py"}, dir.path());
  EXPECT_EQ(run.code, 0) << run.err;
  // The count must equal the number of texts, 16, so an empty or cut-short list cannot pass.
  EXPECT_EQ(run.out, std::to_string(std::size(kHostileTexts)) + "\n");
}

TEST(PythonEmit, StringLiteralForms) {
  // Quote, backslash and line feed become their backslash escapes.
  EXPECT_EQ(PyStr("a\"b\\c\nd"), "\"a\\\"b\\\\c\\nd\"");
  // Non-ASCII text is written as itself, not as escapes.
  EXPECT_EQ(PyStr("中文"), "\"中文\"");
  // The length argument is needed, or the string would end at the NUL. NUL is written as \x00.
  EXPECT_EQ(PyStr(std::string("\0", 1)), "\"\\x00\"");
  EXPECT_EQ(PyStr("\xe2\x80\xa8"), "\"\\u2028\"");
}

// The docstring must parse and carry the description on one line: a `"""` or a final `"` in a
// text would otherwise end the string early.
TEST(PythonEmit, DocstringsParseAndKeepTheText) {
  struct Case {
    std::string text;
    std::string literal;
  };
  // The rows show four rules. Every kind of line break becomes a space, and a backslash is
  // doubled. A text ending in a quote gets a space before the closing triple quote. An inner
  // triple quote has each quote escaped.
  const Case cases[] = {
      {"窗体 Form1 载入时执行", "\"\"\"窗体 Form1 载入时执行\"\"\""},
      {"two\nlines\r\nhere", "\"\"\"two lines here\"\"\""},
      {"path C:\\dir", "\"\"\"path C:\\\\dir\"\"\""},
      {"Menu item \"Open\" clicked", "\"\"\"Menu item \"Open\" clicked\"\"\""},
      {"ends \"quoted\"", "\"\"\"ends \"quoted\" \"\"\""},
      {"has \"\"\" inside", "\"\"\"has \\\"\\\"\\\" inside\"\"\""},
  };
  std::string script;
  for (const auto& c : cases) {
    EXPECT_EQ(PyDocstring(c.text), c.literal) << c.text;
    // Each case becomes a small function whose docstring is printed with repr, so the read-back
    // text can be searched in the output.
    script += "def f():\n    " + PyDocstring(c.text) + "\nprint(repr(f.__doc__))\n";
  }
  // The exact-string checks above still run without python3. Only the parse check is skipped.
  if (!testing::HavePython()) return;
  TempDir dir;
  WriteText(dir.path() / "doc.py", script);
  auto run = RunPython({"doc.py"}, dir.path());
  ASSERT_EQ(run.code, 0) << run.err;
  // The escaped triple quote must read back as three plain quotes, and the trailing space added
  // before the closing quotes is kept.
  EXPECT_NE(run.out.find("'has \"\"\" inside'"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("'ends \"quoted\" '"), std::string::npos) << run.out;
}

// "012" is a syntax error as a Python integer and "1_0" is Python-only syntax: neither may
// reach the output as typed.
TEST(PythonEmit, DecimalTextsAreWrittenCanonically) {
  // Without `exponent`, only plain integers and decimals with digits on both sides of the point
  // are accepted. With it, a leading "+", a bare "." on one side and an exponent are accepted too,
  // and the output is normalized: ".5" becomes 0.5, "5." becomes 5.0, and "-1.5E-03" becomes
  // -1.5e-3. Leading zeros of the integer part go ("012" becomes 12), trailing fraction zeros
  // stay, and surrounding spaces are trimmed. Full-width digits and underscores are rejected
  // either way.
  struct Case {
    const char* text;
    bool exponent;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"12", false, "12"},        {"012", false, "12"},       {"000", false, "0"},
      {"-007", false, "-7"},      {"00.50", false, "0.50"},   {" 7 ", false, "7"},
      {"1_0", false, std::nullopt}, {"1_0", true, std::nullopt}, {"", false, std::nullopt},
      {"-", false, std::nullopt}, {"1.", false, std::nullopt}, {".5", false, std::nullopt},
      {"1e3", false, std::nullopt}, {"+5", false, std::nullopt}, {"0x10", true, std::nullopt},
      {"１２", false, std::nullopt}, {"abc", true, std::nullopt}, {"1e3", true, "1e3"},
      {"+5", true, "5"},          {".5", true, "0.5"},        {"5.", true, "5.0"},
      {"012e05", true, "12e5"},   {"-1.5E-03", true, "-1.5e-3"}, {"e5", true, std::nullopt},
      {"1e", true, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PyDecimal(c.text, c.exponent), c.want) << c.text << " " << c.exponent;
}

TEST(PythonEmit, NumbersFromTheDocument) {
  // Whole values carry no decimal point, negative zero is written as "0", very large values use
  // exponent form, and NaN and infinity both become "0".
  EXPECT_EQ(PyNumber(12.0), "12");
  EXPECT_EQ(PyNumber(-0.0), "0");
  EXPECT_EQ(PyNumber(0.1), "0.1");
  EXPECT_EQ(PyNumber(1e21), "1e+21");
  EXPECT_EQ(PyNumber(std::numeric_limits<double>::quiet_NaN()), "0");
  EXPECT_EQ(PyNumber(std::numeric_limits<double>::infinity()), "0");
}

TEST(PythonEmit, IdentifiersAreChecked) {
  // These names are refused on top of the keywords, as the cases with Fun, form and root show.
  const std::string_view reserved[] = {"tk", "Fun", "ev", "root", "form"};
  struct Case {
    const char* name;
    bool ok;
  };
  // The soft keyword `match` is allowed, but hard keywords are not. Non-ASCII letters pass, while
  // the ligature, invalid UTF-8 and emoji fail.
  const Case cases[] = {
      {"Button1_click", true}, {"_x", true},       {"登录", true},     {"Crème", true},
      {"class", false},       {"None", false},    {"async", false},   {"match", true},
      {"Fun", false},         {"form", false},    {"root", false},    {"1abc", false},
      {"a b", false},         {"a.b", false},     {"", false},        {"os.system('x')", false},
      {"ﬁle", false},         {"a\xff", false},   {"x😀", false},
  };
  // Only ok() is checked here, not what an accepted identifier is turned into.
  for (const auto& c : cases) EXPECT_EQ(PyIdent(c.name, reserved).ok(), c.ok) << c.name;
  EXPECT_TRUE(IsPyKeyword("lambda"));
  EXPECT_FALSE(IsPyKeyword("print"));
  EXPECT_TRUE(IsPyBuiltin("print"));
  EXPECT_TRUE(IsPyStdlibModule("random"));
  // The stdlib lookup is case-sensitive, which matches "Random" staying unchanged in the
  // module-name table.
  EXPECT_FALSE(IsPyStdlibModule("Random"));
}

// A line break inside a comment would turn the rest of the text into code.
TEST(PythonEmit, CommentTextStaysOnOneLine) {
  // CR and LF each become a space, not one space per pair of characters.
  EXPECT_EQ(PyCommentText("a\nb\rc"), "a b c");
  // U+2028 and NEL are also replaced, since they count as line breaks.
  EXPECT_EQ(PyCommentText("x\xe2\x80\xa8y\xc2\x85z"), "x y z");
  EXPECT_EQ(PyCommentText("tab\tkept"), "tab\tkept");
  // NUL also becomes a space, while a tab is left as it is.
  EXPECT_EQ(PyCommentText(std::string("nul\0!", 5)), "nul !");
}

}  // namespace
}  // namespace kelo::codegen
