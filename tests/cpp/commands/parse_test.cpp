// Reading command lines: tokens, command names, flags, and lines written by a model.
#include <gtest/gtest.h>

#include "kelo/commands/model_lines.hpp"
#include "kelo/commands/tokenize.hpp"

namespace kelo::commands {
namespace {

using Tokens = std::vector<std::string>;

// Double quotes honour backslash escapes but single quotes do not. A backslash outside quotes
// keeps a space inside the token, and quoted runs join the text around them, so a"b c"d is one
// token, ab cd. An empty quoted pair still gives an empty token, blank input gives none, and an
// unclosed quote runs to the end of the line.
TEST(Tokenize, QuotesEscapesAndEmptyTokens) {
  const std::pair<const char*, Tokens> cases[] = {
      {"widget add --type Button", {"widget", "add", "--type", "Button"}},
      {R"(--text "a b" --x '')", {"--text", "a b", "--x", ""}},
      {R"(--text "say \"hi\"")", {"--text", R"(say "hi")"}},
      {R"(--text 'no \escape')", {"--text", R"(no \escape)"}},
      {R"(two\ words next)", {"two words", "next"}},
      {R"(a"b c"d)", {"ab cd"}},
      {"  \t ", {}},
      {R"(--json '[{"cmd":"x"}]')", {"--json", R"([{"cmd":"x"}])"}},
      {R"("unclosed run)", {"unclosed run"}},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(Tokenize(line), expected) << line;
}

// The name is tried as three words joined by dots, then two, then one, so form nothing falls back
// to form with nothing as an argument. Common flags such as --lang and --dir written before the
// words move behind the name, and with no words left the name is help. Other flags, like --type,
// become the name itself.
TEST(ResolveName, ThreeTwoOrOneWords) {
  const std::pair<Tokens, std::pair<std::string, Tokens>> cases[] = {
      {{}, {"help", {}}},
      {{"widget", "var", "add", "--widget", "L1"}, {"widget.var.add", {"--widget", "L1"}}},
      {{"widget", "add", "Button"}, {"widget.add", {"Button"}}},
      {{"widget.add", "Button"}, {"widget.add", {"Button"}}},
      {{"widget", "--type", "x"}, {"widget", {"--type", "x"}}},
      {{"new", "Demo"}, {"new", {"Demo"}}},
      {{"form", "nothing"}, {"form", {"nothing"}}},
      // Common flags written in front of the command words.
      {{"--lang", "en", "help"}, {"help", {"--lang", "en"}}},
      {{"--dir", "P", "widget", "add", "--type", "Label"}, {"widget.add", {"--dir", "P", "--type", "Label"}}},
      {{"--dir=P", "--no-save", "form", "list"}, {"form.list", {"--dir=P", "--no-save"}}},
      {{"--lang", "en"}, {"help", {"--lang", "en"}}},
      {{"--type", "Label"}, {"--type", {"Label"}}},
  };
  for (const auto& [tokens, expected] : cases) {
    const ResolvedName resolved = ResolveName(tokens);
    EXPECT_EQ(resolved.name, expected.first);
    EXPECT_EQ(resolved.args, expected.second);
  }
}

// A repeated flag keeps every value in List and the last one in Text. A flag followed by another
// flag is a bare switch with no text or number. A value starting with a minus, like -5, is still
// taken as a value, and a lone -- ends flags so --later is positional.
TEST(ParsedArgs, FlagForms) {
  const ParsedArgs args = ParsedArgs::Parse(
      {"pos0", "--x", "-5", "--y=7", "--prop", "a=1", "--prop", "b=2", "--props", "--no-save", "--w", "--h",
       "0.5", "--size", "big", "--", "--later"});
  EXPECT_EQ(args.Number("x"), -5);
  EXPECT_EQ(args.Number("y"), 7);
  EXPECT_EQ(args.List("prop"), (Tokens{"a=1", "b=2"}));
  EXPECT_EQ(args.Text("prop"), "b=2");
  EXPECT_EQ(args.Bool("props"), true);
  EXPECT_FALSE(args.Text("props"));
  // --no-save records both names: save reads false and no-save reads true.
  EXPECT_EQ(args.Bool("save"), false) << "--no-save reads as save = false";
  EXPECT_TRUE(args.Has("save"));
  EXPECT_EQ(args.Bool("no-save"), true);
  EXPECT_FALSE(args.Number("w")) << "a bare flag has no number";
  EXPECT_EQ(args.Number("h"), 0.5);
  EXPECT_FALSE(args.Number("size"));
  EXPECT_EQ(args.positional(), (Tokens{"pos0", "--later"}));
  EXPECT_FALSE(args.Bool("missing"));
  // The value 0 makes the switch false, while no is only a non-empty text and reads true.
  EXPECT_EQ(ParsedArgs::Parse({"--on", "0"}).Bool("on"), false);
  EXPECT_EQ(ParsedArgs::Parse({"--on", "no"}).Bool("on"), true);
}

// Spaces around the number are ignored, empty text is 0, and hex and exponents are read. Trailing
// units, inf and values too large for a double give nothing.
TEST(ParseNumber, LikeABrowser) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"12", 12}, {" 1.5 ", 1.5}, {"", 0}, {"-0.25", -0.25}, {"1e3", 1000}, {"0x10", 16},
      {"12px", std::nullopt}, {"inf", std::nullopt}, {"1e999", std::nullopt}, {".", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseNumber(text), expected) << text;
}

// List numbers, bullets, prompts, a leading kelo or python -m KELO, and a label ending in a
// full-width colon are stripped. A line that leaves no command behind, like the note or a bare
// kelo, comes back unchanged.
TEST(ModelLines, DecorationIsStripped) {
  const std::pair<const char*, const char*> cases[] = {
      {"1. kelo widget add --type Button", "widget add --type Button"},
      {"2) widget list", "widget list"},
      {"- form add", "form add"},
      {"• theme skins", "theme skins"},
      {"$ kelo info", "info"},
      {"> /form list", "form list"},
      {"第一步：kelo widget add Label", "widget add Label"},
      {"Step 1: python -m KELO event list", "event list"},
      {"注意：先保存再运行", "注意：先保存再运行"},
      {"kelo", "kelo"},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(CleanModelLine(line), expected) << line;
}

// A shell tag accepts any text. Untagged or text blocks pass only when every line that is not
// blank or a comment reads as a command. Placeholders, a python tag, one foreign line, or a block
// of comments alone all refuse.
TEST(ModelLines, CommandBlocks) {
  EXPECT_TRUE(IsCommandBlock("Bash", "echo anything"));
  EXPECT_TRUE(IsCommandBlock("", "# add a button\nkelo widget add --type Button\n\nwidget list\n"));
  EXPECT_TRUE(IsCommandBlock("text", "1. form add --name Login"));
  EXPECT_FALSE(IsCommandBlock("", "widget add --type <type>"));
  EXPECT_FALSE(IsCommandBlock("", "widget add ..."));
  EXPECT_FALSE(IsCommandBlock("python", "print('hi')"));
  EXPECT_FALSE(IsCommandBlock("", "widget list\nls -la"));
  EXPECT_FALSE(IsCommandBlock("", "# only a comment"));
}

}  // namespace
}  // namespace kelo::commands
