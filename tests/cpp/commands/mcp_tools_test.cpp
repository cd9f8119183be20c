// Tool arguments of outside AI tools becoming command flags: the same flags a typed line gives,
// and clear refusals of names and values the command does not take.
#include <gtest/gtest.h>

#include "kelo/commands/mcp_tools.hpp"

namespace kelo::commands {
namespace {

const ProjectCommand& Row(std::string_view name) {
  const ProjectCommand* row = FindCommand(name);
  EXPECT_NE(row, nullptr) << name;
  return *row;
}

TEST(ToolArguments, BecomeTheFlagsOfATypedLine) {
  auto args = ToolArguments(Row("widget.add"), Json::parse(R"({"type":"Label","x":-5,"w":80.5,"prop":["a=1","b=2"],"text":null})"));
  ASSERT_TRUE(args);
  EXPECT_EQ(args->Text("type"), "Label");
  EXPECT_EQ(args->Number("x"), -5);
  EXPECT_EQ(args->Number("w"), 80.5);
  EXPECT_EQ(args->List("prop"), (std::vector<std::string>{"a=1", "b=2"}));
  EXPECT_FALSE(args->Has("text")) << "null means not given";

  // false is the --no- form, so that a flag defaulting to true can be turned off.
  args = ToolArguments(Row("form.set"), Json::parse(R"({"resizable":false,"topmost":true,"width":"640"})"));
  ASSERT_TRUE(args);
  EXPECT_EQ(args->Bool("resizable"), false);
  EXPECT_EQ(args->Bool("topmost"), true);
  EXPECT_EQ(args->Number("width"), 640);
}

TEST(ToolArguments, RefuseWhatTheCommandDoesNotTake) {
  const std::pair<const char*, const char*> cases[] = {
      {"widget.add", R"({"type":"Label","colour":"red"})"},  // not a flag of the command
      {"widget.add", R"({"type":["Label","Button"]})"},     // one value only
      {"widget.add", R"({"type":{"name":"Label"}})"},       // not a text
      {"form.set", R"({"resizable":"maybe"})"},             // not a boolean
      {"widget.add", R"({"dir":"/elsewhere"})"},            // the server's project, not the model's
      {"info", R"(["x"])"},                                 // not an object
  };
  for (const auto& [command, arguments] : cases) {
    auto args = ToolArguments(Row(command), Json::parse(arguments));
    ASSERT_FALSE(args) << arguments;
    EXPECT_EQ(args.failure().code, "BAD_ARG") << arguments;
  }
}

TEST(ToolList, OneToolPerOfferedCommand) {
  ToolOffer offer;
  EXPECT_EQ(CommandOfTool("widget_var_add", offer), FindCommand("widget.var.add"));
  EXPECT_EQ(CommandOfTool("run", offer), nullptr);
  offer.allow_run = true;
  EXPECT_EQ(CommandOfTool("run", offer), FindCommand("run"));
  EXPECT_EQ(CommandOfTool("new", offer), nullptr);
  EXPECT_EQ(CommandOfTool("avg_info", offer), nullptr);
  offer.runtime = "avg";
  EXPECT_EQ(CommandOfTool("avg_info", offer), FindCommand("avg.info"));

  const Json schema = CommandInputSchema(Row("var.add"));
  EXPECT_EQ(schema["properties"]["type"]["enum"], Json::parse(R"(["int","float","str","bool","list"])"));
  EXPECT_EQ(schema["additionalProperties"], false);
  EXPECT_FALSE(schema.contains("required"));
}

}  // namespace
}  // namespace kelo::commands
