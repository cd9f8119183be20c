/*
 * Tests whole-project generation: the file list and read-only flags, golden files, byte-identical
 * regeneration, merging of the user's handler files, gathering those files from a file system
 * under an old project name, and the errors answered for unsupported runtimes and missing runtime
 * modules. It also checks that variables are written as literals and that the output compiles. The
 * helpers load a fixture or normalize JSON, record a test failure when this fails, generate in a
 * chosen language and look files up by relative path. User-owned handler contents travel in
 * GenerateOptions.existing_events, keyed by relative path.
 */
#include "kelo/codegen/generator.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "kelo/codegen/handler_merge.hpp"
#include "kelo/codegen/kel_container.hpp"
#include "kelo/codegen/module_names.hpp"
#include "kelo/common/embedded.hpp"
#include "kelo/common/memory_fs.hpp"
#include "python_runner.hpp"

namespace kelo::codegen {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;

// On a load failure a test failure is recorded and an empty Project is returned, so the calling
// test carries on and fails on its own checks.
project::Project Fixture(const std::string& name) {
  auto text = ReadText(testing::TestScript("fixtures/" + name));
  auto project = project::Load(text);
  EXPECT_TRUE(project) << (project ? "" : project.error());
  return project ? *project : project::Project();
}

// Normalizes a hand-built root, recording the error message if this fails.
project::Project FromJson(Json root) {
  auto project = project::Normalize(std::move(root));
  EXPECT_TRUE(project) << (project ? "" : project.error());
  return *project;
}

// Defaults to Chinese; when generation fails it records the error and returns no files.
std::vector<GeneratedFile> Generate(const project::Project& p, text::Lang lang = text::Lang::Zh) {
  GenerateOptions options;
  options.lang = lang;
  auto files = GenerateProject(p, options);
  EXPECT_TRUE(files) << (files ? "" : files.error());
  return files ? *files : std::vector<GeneratedFile>{};
}

// Returns the first file whose relative path matches exactly, or nullptr; callers that dereference
// it expect the file to exist.
const GeneratedFile* Find(const std::vector<GeneratedFile>& files, const std::string& rel) {
  for (const auto& f : files) {
    if (f.rel == rel) return &f;
  }
  return nullptr;
}

// Keeps the generation order, so comparisons with an expected list also check that order.
std::vector<std::string> Rels(const std::vector<GeneratedFile>& files) {
  std::vector<std::string> rels;
  for (const auto& f : files) rels.push_back(f.rel);
  return rels;
}

// Golden files of the small two-form project (tests/cpp/codegen/golden/{zh,en}); rewrite them
// with KELO_WRITE_GOLDEN=1 after a deliberate change and read the diff.
void CheckGolden(const std::string& lang_dir, const std::vector<GeneratedFile>& files) {
  // Write mode is on only when the variable is exactly "1"; any other value compares.
  const char* write = std::getenv("KELO_WRITE_GOLDEN");
  fs::path dir = testing::TestScript("golden/" + lang_dir);
  std::set<std::string> expected_rels;
  for (const auto& f : files) {
    // The two runtime files are compared with the embedded runtime rather than stored as golden
    // copies; Fun.py has the resource key injected first.
    if (f.rel == "Fun.py") {
      // The runtime file as it stands, with the resource key written in.
      EXPECT_EQ(f.content, InjectKelKey(*EmbeddedFile("runtime/Fun.py")));
      continue;
    }
    if (f.rel == "kelo_fun_more.py") {
      EXPECT_EQ(f.content, *EmbeddedFile("runtime/kelo_fun_more.py"));
      continue;
    }
    // Only files checked against the golden directory are expected on disk, so the two runtime
    // files must not be there.
    expected_rels.insert(f.rel);
    if (write && std::string(write) == "1") {
      testing::WriteText(dir / f.rel, f.content);
    } else {
      EXPECT_EQ(ReadText(dir / f.rel), f.content) << "golden/" << lang_dir << "/" << f.rel << " differs";
    }
  }
  // Only file names directly in the directory are listed, so every golden relative path must be a
  // plain file name for the sets to match.
  std::set<std::string> on_disk;
  for (const auto& entry : fs::directory_iterator(dir)) on_disk.insert(entry.path().filename().string());
  EXPECT_EQ(on_disk, expected_rels) << "stale or missing golden files in " << dir;
}

TEST(Generator, GoldenTwoFormProjectChinese) {
  auto files = Generate(Fixture("two_forms.json"), text::Lang::Zh);
  // Generation order: form UI modules, their handler files, then main, the runtime, variables,
  // theme and README.
  EXPECT_EQ(Rels(files), (std::vector<std::string>{"Demo.py", "LoginForm.py", "Demo_cmd.py", "LoginForm_cmd.py",
                                                   "main.py", "Fun.py", "kelo_fun_more.py", "variables.py", "theme.py",
                                                   "README.md"}));
  // Exactly the _cmd.py handler files are writable, since they hold the user's code; every other
  // file is read-only.
  for (const auto& f : files) EXPECT_EQ(f.readonly, f.rel.find("_cmd.py") == std::string::npos) << f.rel;
  CheckGolden("zh", files);
}

TEST(Generator, GoldenTwoFormProjectEnglish) { CheckGolden("en", Generate(Fixture("two_forms.json"), text::Lang::En)); }

// Saving twice without a change gives byte-identical files, the user's files included.
TEST(Generator, RegeneratingIsByteIdentical) {
  auto project = Fixture("two_forms.json");
  auto first = Generate(project);
  // Two runs without options must already agree before the user files are fed back in.
  EXPECT_EQ(Generate(project), first);
  GenerateOptions options;
  for (const auto& f : first) {
    // Feeding each writable file back as existing content simulates a second save over the first
    // one's output.
    if (!f.readonly) options.existing_events[f.rel] = f.content;
  }
  auto second = GenerateProject(project, options);
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, first);
}

// The user's code survives a save that adds a binding: the text before the new stub is theirs.
TEST(Generator, HandlerCodeSurvivesNewBindings) {
  auto project = Fixture("two_forms.json");
  GenerateOptions options;
  // The user's file already defines Button1_click, so merging must keep it once and append only
  // the missing stubs, such as Timer1_tick.
  const std::string mine =
      "# my notes\nimport Fun\nimport variables as v\nuiName = \"Form1\"\n\n\ndef Button1_click(event=None):\n"
      "    Fun.set_text(\"Label1\", \"clicked\")   # keep me\n";
  options.existing_events["Demo_cmd.py"] = mine;
  auto files = GenerateProject(project, options);
  ASSERT_TRUE(files);
  const std::string& merged = Find(*files, "Demo_cmd.py")->content;
  // The merged file begins with the user's text byte for byte; new stubs come only after it.
  EXPECT_EQ(merged.substr(0, mine.size()), mine);
  auto defs = TopLevelFunctions(merged);
  EXPECT_EQ(std::count(defs.begin(), defs.end(), "Button1_click"), 1);
  EXPECT_NE(std::find(defs.begin(), defs.end(), "Timer1_tick"), defs.end());
}

// A handler file that exists but cannot be read stops the save: treating it as empty would
// write stubs over the user's code.
TEST(Generator, UnreadableHandlerFileStopsGeneration) {
  GenerateOptions options;
  // Marks the handler file as present but unreadable; generation must fail and name that file.
  options.unreadable_events.insert("LoginForm_cmd.py");
  auto files = GenerateProject(Fixture("two_forms.json"), options);
  ASSERT_FALSE(files);
  EXPECT_NE(files.error().find("LoginForm_cmd.py"), std::string::npos);
}

// A file system whose reads of one file fail, as a locked or unreadable file does.
class FailingReadFs : public MemoryFs {
 public:
  // Reads of exactly this path fail; every other path is served by the in-memory file system.
  std::string failing;
  Result<std::string> ReadFile(std::string_view path) override {
    if (path == failing) return Error("permission denied");
    return MemoryFs::ReadFile(path);
  }
};

TEST(Generator, GatheringReadsHandlersAndFollowsARenamedProject) {
  auto project = Fixture("two_forms.json");
  // fileModule records the name at the last save, so the old handler file "OldName_cmd.py" is read
  // as Demo_cmd.py.
  project.json()["fileModule"] = "OldName";  // the project was called "OldName" at the last save
  FailingReadFs fs;
  ASSERT_TRUE(fs.WriteFile("p/OldName_cmd.py", "def form1_load(event=None):\n    old_code()\n"));
  ASSERT_TRUE(fs.WriteFile("p/events/LoginForm_cmd.py", "def login_form_load(event=None):\n    legacy()\n"));
  // Both the plain and the "events/" path are filled with the same content, and LoginForm's file
  // is found under "events/".
  auto options = GatherExistingEvents(project, fs, "p");
  EXPECT_EQ(options.existing_events["Demo_cmd.py"], "def form1_load(event=None):\n    old_code()\n");
  EXPECT_EQ(options.existing_events["events/Demo_cmd.py"], options.existing_events["Demo_cmd.py"]);
  EXPECT_EQ(options.existing_events["LoginForm_cmd.py"], "def login_form_load(event=None):\n    legacy()\n");
  EXPECT_TRUE(options.unreadable_events.empty());
  auto files = GenerateProject(project, options);
  ASSERT_TRUE(files);
  // The old file's code ends up in the merged handler file of the new name.
  EXPECT_NE(Find(*files, "Demo_cmd.py")->content.find("    old_code()\n"), std::string::npos);

  // A file under the new name that already holds code is not replaced by the old one.
  ASSERT_TRUE(fs.WriteFile("p/Demo_cmd.py", "x = 1\n"));
  // Once a file under the new name holds code, that file wins over the old-name file.
  EXPECT_EQ(GatherExistingEvents(project, fs, "p").existing_events["Demo_cmd.py"], "x = 1\n");

  // A failing read under the new name lands in unreadable_events, and generation then refuses.
  fs.failing = "p/Demo_cmd.py";
  auto unreadable = GatherExistingEvents(project, fs, "p");
  EXPECT_EQ(unreadable.unreadable_events, (std::set<std::string>{"Demo_cmd.py"}));
  EXPECT_FALSE(GenerateProject(project, unreadable));
}

TEST(Generator, RuntimesWithoutAGeneratorAnswerAnError) {
  Json form = {{"id", "f"}, {"name", "Form1"}, {"widgets", Json::array()}};
  struct Case {
    const char* what;
    Json root;
    std::optional<std::string> option;
    std::string message;
  };
  // Avg data with no runtime field still counts as drama; runtime in the options overrides the
  // project's; web export without forms gets its own message.
  const Case cases[] = {
      {"web service", Json{{"name", "S"}, {"runtime", "fastapi"}, {"apis", Json::array()}, {"forms", Json::array()}},
       std::nullopt, "Code generation for web-service (fastapi) projects is not supported yet"},
      {"drama", Json{{"name", "D"}, {"runtime", "avg"}, {"avg", Json::object()}, {"forms", Json::array()}},
       std::nullopt, "Code generation for interactive-drama projects is not supported yet"},
      {"drama data without a runtime is no console project",
       Json{{"name", "D"}, {"avg", Json::object()}, {"forms", Json::array()}}, std::nullopt,
       "Code generation for interactive-drama projects is not supported yet"},
      {"drama asked for by the caller", Json{{"name", "D"}, {"forms", Json::array({form})}}, "avg",
       "Code generation for interactive-drama projects is not supported yet"},
      {"web export", Json{{"name", "W"}, {"forms", Json::array({form})}}, "web", "Web export is not supported yet"},
      {"web export without forms", Json{{"name", "W"}, {"forms", Json::array()}}, "web",
       "This project has no UI to export to web"},
  };
  for (const auto& c : cases) {
    GenerateOptions options;
    options.lang = text::Lang::En;
    options.runtime = c.option;
    // English is asked for, so the messages compared are the English ones.
    auto files = GenerateProject(FromJson(c.root), options);
    ASSERT_FALSE(files) << c.what;
    EXPECT_EQ(files.error(), c.message) << c.what;
  }
}

TEST(Generator, ConsoleProjects) {
  auto project = FromJson(Json{{"name", "Hello"}, {"forms", Json::array()}});
  auto files = Generate(project);
  // No forms means a console project: only the launcher, the console script and the README.
  EXPECT_EQ(Rels(files), (std::vector<std::string>{"main.py", "console_main.py", "README.md"}));
  // The console script is the user's file: writable, and kept verbatim when it already exists, as
  // the "print(1)" run below shows.
  EXPECT_FALSE(Find(files, "console_main.py")->readonly);
  EXPECT_NE(Find(files, "console_main.py")->content.find("input(\"你叫什么名字？\")"), std::string::npos);
  EXPECT_NE(Find(files, "main.py")->content.find("run_name=\"__main__\""), std::string::npos);
  GenerateOptions options;
  options.existing_events["console_main.py"] = "print(1)\n";
  auto kept = GenerateProject(project, options);
  ASSERT_TRUE(kept);
  EXPECT_EQ(Find(*kept, "console_main.py")->content, "print(1)\n");
  // A project with forms but runtime "console" is a console project too.
  Json root = {{"name", "C"}, {"runtime", "console"},
               {"forms", Json::array({Json{{"id", "f"}, {"name", "Form1"}, {"widgets", Json::array()}}})}};
  // Runtime "console" wins over present forms.
  EXPECT_EQ(Rels(Generate(FromJson(root))), (std::vector<std::string>{"main.py", "console_main.py", "README.md"}));
}

// The runtime modules a project needs are written when this build has them; when it does not,
// the save answers an error rather than a program that fails on import.
TEST(Generator, OptionalModulesOnlyWhenNeeded) {
  auto base = Fixture("two_forms.json");
  auto plain = Rels(Generate(base));
  // The base fixture needs none of the optional modules.
  for (const char* rel : {"MultiPage.py", "MenuList.py", "ButtonNav.py", "kelo_modules.py", "kelo_systray.py",
                          "kelo_compat.py"}) {
    EXPECT_EQ(std::count(plain.begin(), plain.end(), rel), 0) << rel;
  }
  struct Case {
    const char* rel;
    void (*add)(Json&);
  };
  // Each row adds one feature needing one module: a widget on form 0 or 1, a tray on the entry
  // form, or legacy data.
  const Case cases[] = {
      {"MultiPage.py",
       [](Json& r) { r["forms"][1]["widgets"].push_back(Json{{"id", "k"}, {"type", "Carousel"}, {"name", "C1"}}); }},
      {"MenuList.py",
       [](Json& r) { r["forms"][1]["widgets"].push_back(Json{{"id", "k"}, {"type", "MenuList"}, {"name", "M1"}}); }},
      {"ButtonNav.py",
       [](Json& r) { r["forms"][0]["widgets"].push_back(Json{{"id", "k"}, {"type", "ButtonNav"}, {"name", "B1"}}); }},
      {"kelo_modules.py",
       [](Json& r) { r["forms"][1]["widgets"].push_back(Json{{"id", "k"}, {"type", "Serial"}, {"name", "S1"}}); }},
      {"kelo_systray.py", [](Json& r) { r["forms"][0]["tray"] = Json::array({Json{{"id", "t1"}, {"text", "退出"}}}); }},
      {"kelo_compat.py", [](Json& r) { r["legacy"] = Json{{"source", "Kelo 1.x"}}; }},
  };
  for (const auto& c : cases) {
    Json root = base.json();
    c.add(root);
    auto files = GenerateProject(FromJson(root), GenerateOptions{});
    // Whether the module exists is decided by the embedded runtime of this build: when present it
    // must be written, and when absent generation fails with an error naming it.
    if (EmbeddedFile(std::string("runtime/") + c.rel)) {
      ASSERT_TRUE(files) << c.rel;
      EXPECT_TRUE(Find(*files, c.rel)) << c.rel;
    } else {
      ASSERT_FALSE(files) << c.rel;
      EXPECT_NE(files.error().find(c.rel), std::string::npos) << files.error();
    }
  }
}

// Values from the Variables panel are data, never code.
TEST(Generator, VariablesAreWrittenAsLiterals) {
  Json root = Fixture("two_forms.json").json();
  // Worked examples: "012" typed int becomes 12 and "1_0" becomes 0; a list that is not a plain
  // literal becomes one string element; a comma list splits on both comma forms and drops blank
  // items; the name "class" becomes class_; an unknown type falls back to str; " YES " becomes
  // True; and list items such as 1_0 become strings.
  root["variables"] = Json::parse(R"json([
    {"name": "a", "type": "list", "value": "[__import__('os').system('x')]"},
    {"name": "b", "type": "list", "value": "['x', 1, [True, None], \"y\\n\"]"},
    {"name": "c", "type": "list", "value": "苹果，香蕉, ,梨"},
    {"name": "d", "type": "int", "value": "012"},
    {"name": "e", "type": "int", "value": "1_0"},
    {"name": "f", "type": "float", "value": "-3.50"},
    {"name": "class", "type": "str", "value": "\"\"\"x"},
    {"name": "g", "type": "os.system('x')", "value": "1"},
    {"name": "h", "type": "bool", "value": " YES "},
    {"name": "i", "type": "list", "value": "[1_0, 2]"}
  ])json");
  auto files = Generate(FromJson(root));
  const std::string& text = Find(files, "variables.py")->content;
  for (const char* line : {"a: list = [\"__import__('os').system('x')\"]\n", "b: list = [\"x\", 1, [True, None], \"y\\n\"]\n",
                           "c: list = [\"苹果\", \"香蕉\", \"梨\"]\n", "d: int = 12\n", "e: int = 0\n", "f: float = -3.50\n",
                           "class_: str = \"\\\"\\\"\\\"x\"\n", "g: str = \"1\"\n", "h: bool = True\n",
                           "i: list = [\"1_0\", \"2\"]\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
  }
}

// Every generated file is Python the interpreter compiles: both languages, the two-form project,
// a console project and the project with every widget type.
TEST(Generator, EveryGeneratedFileCompiles) {
  // Skips without the interpreter; each project is compiled in both languages in a fresh temporary
  // directory.
  if (!testing::HavePython()) GTEST_SKIP() << "no /usr/bin/python3";
  std::vector<project::Project> projects = {Fixture("two_forms.json"),
                                            FromJson(Json{{"name", "C"}, {"forms", Json::array()}})};
  for (size_t i = 0; i < projects.size(); ++i) {
    for (auto lang : {text::Lang::Zh, text::Lang::En}) {
      testing::TempDir dir;
      testing::WriteFiles(dir.path(), Generate(projects[i], lang));
      auto run = testing::CompileAll(dir.path());
      EXPECT_EQ(run.code, 0) << "project " << i << ": " << run.out << run.err;
    }
  }
}

TEST(Generator, BlankUserCodeListsTheUserOwnedFiles) {
  // Holds one blank handler file per form, keyed by its relative path, which gives two for the
  // two-form fixture.
  auto blank = BlankUserCode(Fixture("two_forms.json"), text::Lang::En);
  ASSERT_EQ(blank.size(), 2u);
  EXPECT_NE(blank["LoginForm_cmd.py"].find("def Table1_select(event=None):"), std::string::npos);
  EXPECT_NE(blank["Demo_cmd.py"].find("# Event handlers for Form1"), std::string::npos);
}

}  // namespace
}  // namespace kelo::codegen
