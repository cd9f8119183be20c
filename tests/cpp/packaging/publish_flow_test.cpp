// Packaging through the host, with the stand-in packager (tests/packaging/standin_packager.py)
// installed from a wheel into a throw-away virtual environment: the secret scan stops a project
// holding ai.json until the file is moved out, the driver runs as the tracked child, the bar
// follows its output to 100, and the direct publish_project command line reaches the packager
// in the documented order.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "kelo/files/disk_fs.hpp"
#include "kelo/host/command.hpp"
#include "kelo/platform/system_time.hpp"
#include "kelo/project/project_store.hpp"
#include "kelo/runner/runner.hpp"
#include "runner/test_support.hpp"

namespace kelo::packaging {
namespace {

namespace fs = std::filesystem;
using kelo::testing::ReadText;
using kelo::testing::RecordingSink;
using kelo::testing::TempDir;

// Each test gets a fresh project root, host state and event sink. The virtual environment is built
// once in SetUpTestSuite and shared by every test in the suite.
class PublishFlow : public ::testing::Test {
 protected:
  // The setup script receives the environment path as its one argument. Its stdout and stderr go
  // to a log file, so a failed install prints that log in the assertion message.
  static void SetUpTestSuite() {
    venv_ = new TempDir();
    // Single quotes keep each temporary path one shell word even if it holds spaces.
    const std::string command = "/usr/bin/python3 " KELO_SOURCE_DIR "/tests/packaging/standin_packager.py '" +
                                (venv_->path() / "env").string() + "' > '" + (venv_->path() / "log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(venv_->path() / "log");
    // Every test passes this interpreter as "python", so the commands run the packager installed
    // in the shared environment.
    python_ = (venv_->path() / "env/bin/python").string();
  }
  // venv_ is a raw pointer owned by the suite. Deleting it here removes the temporary directory
  // and the environment after the last test.
  static void TearDownTestSuite() { delete venv_; }

  void SetUp() override {
    files::DiskFs disk;
    platform::SystemClock clock;
    platform::SystemRandom random;
    // The store returned by Create is dropped once it goes out of scope. The tests rely only on
    // the project files written to disk under root_.
    auto created = project::ProjectStore::Create("Demo", root_.path().string(), "login", "tk", {&disk, &clock, &random});
    ASSERT_TRUE(created) << created.error();
    // Create places the project in a subfolder named after it, so the tests work inside
    // root_/Demo.
    dir_ = (root_.path() / "Demo").string();
  }
  void TearDown() override {
    // Stops any child the host still tracks, then waits up to five seconds for runner threads.
    // This keeps runner threads from outliving state_ and events_, which are destroyed with the
    // fixture.
    runner::StopTracked(state_);
    runner::WaitForRunnerThreads(std::chrono::seconds(5));
  }

  Result<Json> Run(const char* name, Json args) { return host::RunCommand(ctx_, name, args); }

  static inline TempDir* venv_ = nullptr;
  static inline std::string python_;
  TempDir root_;
  std::string dir_;
  host::HostState state_;
  RecordingSink events_;
  // ctx_ holds references to state_ and events_. Members are initialised in declaration order, so
  // it must stay declared after both.
  host::CommandContext ctx_{state_, events_, nullptr, nullptr, {}};
};

TEST_F(PublishFlow, SecretScanStopsThenDriverBuildsToHundred) {
  // The secret file is written before project_open, so the first start_publish finds it in the
  // scan.
  kelo::testing::WriteText(fs::path(dir_) / "ai.json", R"({"apiKey": "sk-abcdefghijklmnopqrstuvwx"})");
  ASSERT_TRUE(Run("project_open", Json{{"dir", dir_}}));
  const Json options = {{"name", "演示"}, {"version", "2.1"}, {"console", false}, {"excludes", "a，b"}};

  // A blocked publish is still a successful command: it returns a "blocked" list instead of a pid.
  auto blocked = Run("start_publish", Json{{"python", python_}, {"options", options}});
  ASSERT_TRUE(blocked) << blocked.error();
  ASSERT_TRUE(blocked->contains("blocked"));
  EXPECT_EQ((*blocked)["blocked"], Json::parse(R"([{"rel":"ai.json","reason":"本机配置文件","byName":true}])"));
  EXPECT_EQ((*blocked)["movable"], true);
  // The whole reply is searched for the start of the key value, not just the blocked entry.
  EXPECT_EQ(blocked->dump().find("sk-abc"), std::string::npos) << "a hit never shows the value";
  // A blocked publish stops before the driver script is written.
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "_kelo_publish.py"));

  auto moved = Run("publish_move_secrets", Json{{"dir", dir_}, {"rels", {"ai.json"}}});
  ASSERT_TRUE(moved) << moved.error();
  const std::string folder = (*moved)["folder"];
  EXPECT_TRUE(folder.starts_with(".kelo/_moved_"));
  EXPECT_TRUE(fs::exists(fs::path(dir_) / folder / "ai.json"));

  // The same options as before. With the file moved out, this second call starts the driver and
  // returns a pid.
  auto started = Run("start_publish", Json{{"python", python_}, {"options", options}});
  ASSERT_TRUE(started) << started.error();
  ASSERT_TRUE(started->contains("pid")) << started->dump();
  // Without onefile, the output is dist/<name>/<name>. Here it has no extension, so 演示 appears
  // twice.
  EXPECT_EQ((*started)["output"], dir_ + "/dist/演示/演示");
  ASSERT_TRUE(events_.WaitForExit(std::chrono::seconds(120))) << events_.Output();
  EXPECT_EQ(events_.Exits(), std::vector<Json>{Json(0)}) << events_.Output();
  EXPECT_TRUE(fs::exists((*started)["output"].get<std::string>()));

  // the bar, fed the output in the pieces it arrived in, climbs and ends at 100
  Json progress = Json::object();
  // publish_progress keeps no state of its own. Each call gets the previous reply back as
  // "progress", with one output chunk in the order the events arrived.
  double last = 0;
  for (const auto& e : events_.Events()) {
    if (e.name != "run:output") continue;
    auto next = Run("publish_progress", Json{{"progress", progress}, {"text", e.payload["text"]}});
    ASSERT_TRUE(next);
    EXPECT_GE((*next)["percent"].get<double>(), last);
    last = (*next)["percent"];
    progress = *next;
  }
  EXPECT_EQ(progress["percent"], 100);
  EXPECT_EQ(progress["done"], true);

  const Json args = Json::parse(ReadText(fs::path(dir_) / "build/standin_args.json"));
  // The packager records its argv. Index 9 is the value after --name, and index 11 is --noconsole
  // because "console" was false. The last entry is the driver's entry script.
  EXPECT_EQ(args[9], "演示");
  EXPECT_EQ(args[11], "--noconsole");
  EXPECT_EQ(args[args.size() - 1], dir_ + "/_kelo_main.py");
  // Version "2.1" is padded to four parts in the version resource.
  EXPECT_NE(ReadText(fs::path(dir_) / "build/version_info.txt").find("filevers=(2, 1, 0, 0)"), std::string::npos);
}

// The dialog offers pip only where pip can install: a virtual environment with pip, not the
// system's own interpreter (its packages belong to the system), not an environment without pip.
TEST_F(PublishFlow, PipCanInstallSaysWhyNot) {
  const fs::path bare = root_.path() / "bare";
  // An environment made with --without-pip supplies the "no-pip" case.
  ASSERT_EQ(std::system(("/usr/bin/python3 -m venv --without-pip '" + bare.string() + "'").c_str()), 0);
  const struct {
    std::string python;
    bool ok;
    const char* reason;
  } cases[] = {
      {python_, true, ""},
      {"/usr/bin/python3", false, "system"},
      {(bare / "bin/python").string(), false, "no-pip"},
      {"/no/such/python", false, "broken"},
  };
  for (const auto& c : cases) {
    auto answer = Run("pip_can_install", Json{{"python", c.python}});
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ((*answer)["ok"], c.ok) << c.python;
    EXPECT_EQ((*answer)["reason"], c.reason) << c.python;
  }
}

// The bundle list goes two folder levels down, folders before files, skips sources, secrets,
// packaging files and earlier builds, and marks encrypted containers.
TEST_F(PublishFlow, BundleListOffersResources) {
  // Each file holds five bytes. The entries cover skipped folders (dist, build, BackUp,
  // __pycache__), a secret, a packaging file and a file three levels down.
  for (const char* rel : {"Resources/logo.png", "Resources/img/b.jpg", "Resources/img/deep/c.png", "Resources/a.png.kel",
                          "notes.txt", "shop.db", "ai.json", "_kelo_assets.py", "dist/Demo/x.png", "build/y.png",
                          "BackUp/z.png", "Resources/__pycache__/q.png"}) {
    kelo::testing::WriteText(fs::path(dir_) / rel, "12345");
  }
  auto list = Run("publish_bundle_list", Json{{"dir", dir_}});
  ASSERT_TRUE(list) << list.error();
  std::vector<std::string> rels;
  for (const Json& f : *list) rels.push_back(f["rel"]);
  // README.md and ico.png come with the template.
  const std::vector<std::string> expected = {"Resources/img/b.jpg", "Resources/a.png.kel", "Resources/logo.png",
                                             "README.md",           "ico.png",             "notes.txt",
                                             "shop.db"};
  // The order shows Resources' subfolder before its files, and the Resources folder before the
  // top-level files. Resources/img/deep/c.png is missing because it lies deeper than two levels.
  EXPECT_EQ(rels, expected);
  EXPECT_EQ((*list)[1]["encrypted"], true);
  EXPECT_EQ((*list)[2]["encrypted"], false);
  // Index 2 is Resources/logo.png; its size is the five bytes of "12345".
  EXPECT_EQ((*list)[2]["size"], 5);
}

TEST_F(PublishFlow, DirectCommandLine) {
  kelo::testing::WriteText(fs::path(dir_) / "Resources/x.png", "png");
  // publish_project takes the packager switches directly and skips the options dialog's
  // normalisation. The result is the started child.
  auto pid = Run("publish_project", Json{{"dir", dir_}, {"python", python_}, {"onefile", true}, {"noconsole", true},
                                         {"excludes", "pandas,cv2"}, {"upx", false}});
  ASSERT_TRUE(pid) << pid.error();
  ASSERT_TRUE(events_.WaitForExit(std::chrono::seconds(60))) << events_.Output();
  EXPECT_EQ(events_.Exits(), std::vector<Json>{Json(0)}) << events_.Output();
  const Json args = Json::parse(ReadText(fs::path(dir_) / "build/standin_args.json"));
  // The expected order covers output and work paths, then name, then the switches. Each excluded
  // module gets its own flag. After those come the data folder as source:dest, the version file,
  // and the entry script last.
  const std::vector<std::string> expected = {
      "--noconfirm", "--clean", "--distpath", dir_ + "/dist", "--workpath", dir_ + "/build/pyinstaller",
      "--specpath", dir_ + "/build", "--name", "MyApp", "--onefile", "--noconsole", "--noupx",
      "--exclude-module", "pandas", "--exclude-module", "cv2", "--add-data", dir_ + "/Resources:Resources",
      "--version-file", dir_ + "/build/version_info.txt", dir_ + "/main.py"};
  EXPECT_EQ(args.get<std::vector<std::string>>(), expected);
  // With onefile, the output is a single dist/MyApp rather than a folder holding the program.
  EXPECT_TRUE(fs::exists(fs::path(dir_) / "dist/MyApp"));
}

}  // namespace
}  // namespace kelo::packaging
