/*
 * Keeps the checked-in widgets.built.json identical to the pretty-printed JSON of the builtin
 * catalog, then spot-checks fields the UI reads from that JSON. With KELO_WRITE_CATALOG set, the
 * first test rewrites the file before reading it back, so the comparison passes by construction.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "kelo/catalog/catalog.hpp"

namespace kelo::catalog {
namespace {

const char* const kBuiltPath = KELO_SOURCE_DIR "/data/catalog/widgets.built.json";

// The trailing newline matches the final line break the file is written with.
std::string Expected() { return DumpPretty(Catalog::Builtin().ToJson()) + "\n"; }

// The UI reads the built file; it must be what the builder makes of the current source.
// KELO_WRITE_CATALOG=1 rewrites it instead of checking.
TEST(BuiltCatalogFile, MatchesTheBuilder) {
  // Only the variable's presence is tested, so any value, even 0, triggers the rewrite.
  if (std::getenv("KELO_WRITE_CATALOG") != nullptr) {
    std::ofstream(kBuiltPath, std::ios::binary) << Expected();
  }
  std::ifstream in(kBuiltPath, std::ios::binary);
  ASSERT_TRUE(in) << kBuiltPath << " is missing";
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(text.str() == Expected())
      << "data/catalog/widgets.built.json is stale: run the catalog tests with "
         "KELO_WRITE_CATALOG=1 and commit the file";
}

TEST(BuiltCatalogFile, CarriesWhatTheUiNeeds) {
  Json built = Catalog::Builtin().ToJson();
  ASSERT_EQ(built["types"].size(), 73u);
  const Json& button = built["types"][1];
  EXPECT_EQ(button["type"], "Button");
  EXPECT_EQ(button["fitPad"], Json({{"x", 28}, {"y", 10}}));
  EXPECT_EQ(button["props"][0]["label"], Json({{"zh", "文本"}, {"en", "Text"}}));
  EXPECT_EQ(button["props"][0]["kind"], "text");
  EXPECT_EQ(button["helpTip"]["en"]["title"], "Button(Button)");
  const Json& size = built["types"][0]["props"][4];
  EXPECT_EQ(size["key"], "fontSize");
  // Comparing the dumped text shows the minimum is stored as a whole number, so it prints as 6 and
  // not 6.0.
  EXPECT_EQ(size["min"].dump(), "6");  // whole numbers without a fraction
  EXPECT_EQ(built["toolbox"][0]["sections"].size(), 4u);
  Json database;
  for (const Json& type : built["types"]) {
    if (type["type"] == "Database") database = type;
  }
  EXPECT_EQ(database["tagFrom"]["fallback"], "SQLITE");
  EXPECT_EQ(database["props"][0]["afterSet"]["byValue"]["ORACLE"], 1521);
  EXPECT_EQ(database["props"][1]["when"], Json({{"key", "dbType"}, {"in", {"SQLITE"}}}));
}

}  // namespace
}  // namespace kelo::catalog
