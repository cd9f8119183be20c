// What a folder is: current projects, drama folders, 1.x projects and their forms, game projects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "kelo/legacy/legacy_forms.hpp"
#include "kelo/legacy/probe.hpp"

namespace kelo::legacy {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder under the system temp directory, and the folder is removed
// afterwards, so no project files carry over from one test to the next.
class ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix gives each test a separate root; the same number drawn twice would make
    // two tests share a folder.
    root_ = fs::temp_directory_path() / ("kelo_probe_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Parent directories are created first so that nested paths such as "Shop/tools/Report.py" can
  // be written in one call; binary mode writes the text bytes exactly as given.
  fs::path Write(const std::string& rel, const std::string& text) {
    fs::path path = root_ / rel;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  Json Probe(const std::string& folder) { return ProbeProject((root_ / folder).string()); }

  // A designed 1.x form file whose window description names `ui_name` and has `widgets` controls.
  static std::string DesignedForm(const std::string& ui_name, int widgets) {
    std::string list;
    // Builds a comma-separated list of empty objects: 3 widgets give "{},{},{}".
    for (int i = 0; i < widgets; ++i) list += std::string(i ? "," : "") + "{}";
    // The JSON sits inside a single-quoted Python literal, and ui_name is pasted in unescaped, so
    // a name must not contain a quote or a backslash.
    return "import tkinter\nclass F:\n    def __init__(self):\n        self.UIJsonString = '{\"UIName\": \"" + ui_name +
           "\", \"WidgetList\": [" + list + "], \"WindowSize\": [800, 500]}'\n";
  }

  fs::path root_;
};

TEST_F(ProbeTest, CurrentProjects) {
  Write("A/project.kelo.json", R"({"name": "", "runtime": "", "forms": []})");
  Json a = Probe("A");
  EXPECT_EQ(a["kind"], "kelo");
  EXPECT_EQ(a["name"], "A");
  EXPECT_EQ(a["runtime"], "");
  // "file" holds the raw file text, not a parsed copy.
  EXPECT_EQ(a["file"], R"({"name": "", "runtime": "", "forms": []})");
  std::vector<std::string> keys;
  for (const auto& [key, value] : a.items()) keys.push_back(key);
  // The key order is checked too, so the probe result keeps the order in which its keys were
  // added.
  EXPECT_EQ(keys, (std::vector<std::string>{"path", "name", "file", "kind", "runtime", "legacyForms"}));

  Write("B/project.kelo.json", "{not json");
  Json b = Probe("B");
  EXPECT_EQ(b["kind"], "kelo");
  EXPECT_TRUE(b["file"].is_string());
  // Text that does not parse still counts as a current project, but no runtime is reported.
  EXPECT_FALSE(b.contains("runtime"));

  Write("C/project.kelo.json", R"({"name": "Shop"})");
  EXPECT_EQ(Probe("C")["name"], "Shop");
  EXPECT_EQ(Probe("Missing")["kind"], "");
  // With an empty path, the fixed fallback name is used.
  EXPECT_EQ(ProbeProject("")["name"], "未命名");
}

TEST_F(ProbeTest, DramaFolders) {
  Write("D/Resources/story.json", R"([{"scene_name": "开场"}])");
  EXPECT_EQ(Probe("D")["kind"], "avg");
  Write("E/Resources/story.JSON", R"([{"scene_name": "开场"}])");
  EXPECT_EQ(Probe("E")["kind"], "") << "only the exact extension json is looked at";
}

// The expected list puts the form named after the folder first and lists Main once, though two
// files declare it. It also leaves out the forms under tools and BackUp.
TEST_F(ProbeTest, LegacyFormsInScanOrder) {
  Write("Shop/Shop.py", DesignedForm("Shop", 10));
  Write("Shop/Order.py", DesignedForm("Order", 20));
  Write("Shop/Big.py", DesignedForm("Main", 30));
  Write("Shop/Copy.py", DesignedForm("Main", 5));
  Write("Shop/tools/Report.py", DesignedForm("Report", 3));
  Write("Shop/BackUp/Old.py", DesignedForm("Old", 3));
  Json shop = Probe("Shop");
  EXPECT_EQ(shop["kind"], "legacy");
  EXPECT_EQ(shop["file"], nullptr);
  EXPECT_EQ(shop["legacyForms"], (Json{"Shop", "Main", "Order"}));
}

TEST_F(ProbeTest, HandwrittenFormsAndGames) {
  // Login_cmd is not counted even though its class matches its file name. Extra counts from a
  // subfolder, with a space before the colon.
  Write("H/Login.py", "import tkinter\nimport Fun\nclass Login(Fun.Register):\n    def build(self):\n        self.b.place(x=1)\n");
  Write("H/Login_cmd.py", "class Login_cmd: pass\n");
  Write("H/sub/Extra.py", "class Extra :\n    pass\n");
  EXPECT_EQ(Probe("H")["legacyForms"], (Json{"Login", "Extra"}));

  // A GameFun.py beside a class file marks a game project.
  Write("G/GameFun.py", "# game runtime\n");
  Write("G/Hero.py", "class Hero(object): pass\n");
  EXPECT_EQ(Probe("G")["kind"], "game");

  // A Python file with no class gives no kind at all.
  Write("N/helper.py", "def f():\n    return 1\n");
  EXPECT_EQ(Probe("N")["kind"], "");
}

TEST(LegacyForms, UiJsonStringLiterals) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {R"(self.UIJsonString = '''{"UIName": "A", "WindowSize": [800, 500]}''')",
       R"({"UIName": "A", "WindowSize": [800, 500]})"},
      {R"(self.UIJsonString = '\u4e2d\'\\x')", "中'\\x"},
      {R"(self.UIJsonString = "a\u12zzb")", "ab"},
      {R"(self.UIJsonString = "\x41\t")", "A\t"},
      {R"(self.UIJsonString = """say "hi" """)", R"(say "hi" )"},
      {"self.UIJsonString = 'unclosed\nself.UIJsonString = \"ok\"", "ok"},
      {"self.UIJsonString = 'ends with \\", std::nullopt},
      {"no literal here", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ExtractUiJsonString(text), expected) << text;
}

TEST(LegacyForms, HandwrittenTest) {
  EXPECT_TRUE(IsHandwrittenForm("Login", "class Login(Fun.Register):"));
  // An ideographic space counts as the separator after "class".
  EXPECT_TRUE(IsHandwrittenForm("登录", "class\u3000登录:"));
  EXPECT_FALSE(IsHandwrittenForm("Login", "class LoginForm:"));
  EXPECT_FALSE(IsHandwrittenForm("Login_cmd", "class Login_cmd:"));
  // "subclass Main" matches, so the word "class" is found even inside a longer word.
  EXPECT_TRUE(IsHandwrittenForm("Main", "subclass Main"));
}

}  // namespace
}  // namespace kelo::legacy
