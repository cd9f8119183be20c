#include "kelo/editor/my_functions.hpp"

#include <gtest/gtest.h>

#include "kelo/common/memory_fs.hpp"

namespace kelo::editor {
namespace {

constexpr const char* kDir = "/p";
constexpr const char* kFile = "/p/.kelo/functions.json";

std::vector<std::string> Names(const std::vector<MyFunction>& list) {
  std::vector<std::string> out;
  for (const auto& f : list) out.push_back(f.name);
  return out;
}

// Saving keeps the order, replaces a name in its place, and writes the file as the two-space
// JSON list other tools read; removing takes one entry out.
TEST(MyFunctions, SaveReplacesByNameInPlaceAndRemoveTakesOneOut) {
  MemoryFs fs;
  ASSERT_TRUE(SaveMyFunction(fs, kDir, "greet", "def greet():\n    print(\"hi\")\n"));
  ASSERT_TRUE(SaveMyFunction(fs, kDir, "  sum ", "total = a + b"));
  auto list = SaveMyFunction(fs, kDir, "greet", "def greet():\n    print(\"你好\")\n");
  ASSERT_TRUE(list);
  EXPECT_EQ(Names(*list), (std::vector<std::string>{"greet", "sum"}));
  EXPECT_EQ(*fs.ReadFile(kFile),
            "[\n  {\n    \"name\": \"greet\",\n    \"code\": \"def greet():\\n    print(\\\"你好\\\")\\n\"\n  },\n"
            "  {\n    \"name\": \"sum\",\n    \"code\": \"total = a + b\"\n  }\n]\n");
  auto after = RemoveMyFunction(fs, kDir, "greet");
  ASSERT_TRUE(after);
  EXPECT_EQ(Names(*after), (std::vector<std::string>{"sum"}));
  EXPECT_EQ(Names(*ReadMyFunctions(fs, kDir)), (std::vector<std::string>{"sum"}));
}

// A hand-broken file is reported and never written over: saving must not lose what it holds.
TEST(MyFunctions, ABrokenFileIsReportedAndKept) {
  for (const std::string broken : {"[{\"name\": 1}]", "{\"name\": \"a\"}", "[{\"name\": \"a\", \"code\": \"x\"}"}) {
    MemoryFs fs;
    ASSERT_TRUE(fs.WriteFile(kFile, broken));
    auto saved = SaveMyFunction(fs, kDir, "b", "x = 1");
    ASSERT_FALSE(saved) << broken;
    EXPECT_NE(saved.error().find("functions.json"), std::string::npos);
    EXPECT_EQ(*fs.ReadFile(kFile), broken);
  }
}

TEST(MyFunctions, RefusesBlankNamesAndCodeAndReadsAMissingFileAsEmpty) {
  MemoryFs fs;
  EXPECT_FALSE(SaveMyFunction(fs, kDir, "  ", "x = 1"));
  EXPECT_FALSE(SaveMyFunction(fs, kDir, "a", " \n "));
  EXPECT_TRUE(ReadMyFunctions(fs, kDir)->empty());
  EXPECT_FALSE(fs.Exists(kFile));
}

}  // namespace
}  // namespace kelo::editor
