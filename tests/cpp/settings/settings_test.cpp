/*
 * Tests for the settings store, each run against its own scratch folder that is cleared before and
 * after the test. A `Host` loads the folder's settings into its state and answers `load_config`
 * and `save_config` through `host::RunCommand`, as a running host would. The tests check what is
 * read on a clean or partly broken folder and the key order. They also check how a save splits the
 * `ai`, `art` and `video` members into their own owner-only files next to `config.json`, and what
 * a failed save leaves on disk and in memory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "kelo/host/command.hpp"
#include "kelo/platform/files.hpp"
#include "kelo/settings/settings_store.hpp"

namespace kelo::settings {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid and test name keep concurrent runs and separate tests from sharing a folder;
    // removing it first drops leftovers from an earlier aborted run.
    dir_ = fs::temp_directory_path() / ("kelo-settings-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / name) << text;
  }
  // `value()` throws when the read fails, so a missing file fails the test.
  std::string Read(const std::string& name) { return platform::ReadFile(dir_ / name).value(); }

  // One running host: its state, and the command answers it gives.
  struct Host {
    host::HostState state;
    host::NullEventSink events;
    host::CommandContext ctx;
    // `state` and `events` are declared before `ctx`, so both exist before `ctx` is built from
    // them; settings are loaded from `dir` only afterwards.
    explicit Host(const fs::path& dir) : ctx{state, events, nullptr, nullptr, dir} {
      state.settings.value = LoadSettings(dir);
    }
    Result<Json> Call(const char* name, const Json& args = Json::object()) {
      return host::RunCommand(ctx, name, args);
    }
  };

  fs::path dir_;
};

TEST_F(SettingsTest, CleanMachineGivesHostDefaultsWithoutMediaMembers) {
  Host host(dir_);
  Json cfg = host.Call("load_config").value();
  // The dump has no `ai`, `art` or `video` key, and it lists keys in the table order that the
  // key-order check below relies on.
  EXPECT_EQ(cfg.dump(),
            R"({"recentProjects":[],"pythonPath":"","language":"zh","theme":"light","maxRecent":12,)"
            R"("lastProjectDir":"","gridSize":8,"snapToGrid":true,"showGrid":true,"backupOnOpen":true,)"
            R"("backupCount":10})");
}

// One mistyped known key throws away the whole file, recent projects included; other files of
// the folder still apply.
TEST_F(SettingsTest, OneMistypedKeyGivesAllDefaults) {
  // `gridSize` is a string where a number is expected, which is the mistype that discards this
  // file.
  Write("config.json", R"({"recentProjects":[{"name":"A","path":"/p/A"}],"language":"en","gridSize":"8"})");
  Write("ai.json", R"({"model":"m1"})");
  Json cfg = LoadSettings(dir_);
  EXPECT_EQ(cfg["recentProjects"], Json::array());
  EXPECT_EQ(cfg["language"], "zh");
  EXPECT_EQ(cfg["ai"]["model"], "m1");
}

// Extra keys, recent trimming, media members moved to their own files, owner-only files.
TEST_F(SettingsTest, SaveAndRestartKeepsExtrasAndTrimsRecentEntries) {
  {
    Host host(dir_);
    Json cfg = host.Call("load_config").value();
    cfg["aiDockSide"] = "right";
    cfg["recentProjects"] = Json::array(
        {Json{{"name", "Demo"}, {"path", "/home/u/Demo"}, {"lastOpened", 17}, {"icon", "x.png"}}});
    cfg["ai"] = Json{{"apiKey", "sk-secret"}, {"model", "m"}, {"bogus", 1}};
    // The block ends here, so this host is gone before the files are inspected and a fresh one
    // reads them.
    ASSERT_TRUE(host.Call("save_config", Json{{"cfg", cfg}}).ok());
  }
  Json config_file = Json::parse(Read("config.json"));
  EXPECT_FALSE(config_file.contains("ai")) << "ai lives in ai.json only";
  // 24 characters are `{`, a newline, two spaces, `"recentProjects": [` and a newline, so the file
  // is indented output that starts with the first known key.
  EXPECT_EQ(Read("config.json").substr(0, 24), "{\n  \"recentProjects\": [\n");
  for (const char* name : {"config.json", "ai.json", "art.json", "video.json"}) {
    struct stat st{};
    ASSERT_EQ(::stat((dir_ / name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name << " may hold secrets";
  }
  Host restarted(dir_);
  Json cfg = restarted.Call("load_config").value();
  EXPECT_EQ(cfg["aiDockSide"], "right");
  // `lastOpened` and `icon` are dropped, and the entry is stored with `last_opened` set to 0.
  EXPECT_EQ(cfg["recentProjects"].dump(), R"([{"name":"Demo","path":"/home/u/Demo","last_opened":0}])");
  EXPECT_EQ(cfg["ai"]["apiKey"], "sk-secret");
  EXPECT_FALSE(cfg["ai"].contains("bogus"));
  EXPECT_EQ(cfg["art"]["provider"], "") << "written empty, read back as present";
  // Key order: known keys in table order, members, then extras.
  std::vector<std::string> keys;
  for (auto it = cfg.begin(); it != cfg.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys.back(), "aiDockSide");
  // There are 11 known keys in the defaults, at indices 0 to 10, so index 11 is the first member.
  EXPECT_EQ(keys[11], "ai");
}

TEST_F(SettingsTest, BrokenAiFileIsIgnoredThenOverwritten) {
  Write("config.json", R"({"language":"en","ai":{"model":"from-config"}})");
  Write("ai.json", "{ not json");
  Host host(dir_);
  Json cfg = host.Call("load_config").value();
  EXPECT_EQ(cfg["language"], "en");
  EXPECT_EQ(cfg["ai"]["model"], "from-config");
  ASSERT_TRUE(host.Call("save_config", Json{{"cfg", cfg}}).ok());
  EXPECT_EQ(Json::parse(Read("ai.json"))["model"], "from-config");
}

// A malformed record writes nothing; a failed write stops the sequence and leaves the slot.
TEST_F(SettingsTest, FailuresLeaveSlotAndLaterFilesUntouched) {
  Host host(dir_);
  Json bad = host.Call("load_config").value();
  bad["recentProjects"] = Json::array({Json{{"name", "NoPath"}}});
  auto r = host.Call("save_config", Json{{"cfg", bad}});
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("path"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "ai.json"));

  // A non-empty folder at the `art.json` path makes the write of that file fail.
  fs::create_directories(dir_ / "art.json" / "blocker");  // art.json cannot be replaced
  Json cfg = host.Call("load_config").value();
  cfg["language"] = "en";
  r = host.Call("save_config", Json{{"cfg", cfg}});
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(fs::exists(dir_ / "ai.json")) << "files before the failing one stay written";
  EXPECT_FALSE(fs::exists(dir_ / "video.json"));
  EXPECT_FALSE(fs::exists(dir_ / "config.json"));
  // Neither failed save changed the in-memory settings, so `load_config` still reports the default
  // language.
  EXPECT_EQ(host.Call("load_config").value()["language"], "zh") << "the slot keeps the old record";
}

}  // namespace
}  // namespace kelo::settings
